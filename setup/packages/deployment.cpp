#include "setup/packages/deployment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "common/foldertree.h"
#include "platform/files.h"
#include "platform/links.h"
#include "platform/names.h"
#include "platform/paths.h"

namespace packages {

namespace {

constexpr char kStagingFolder[] = ".zeb-import";

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool renamePath(const QString& from, const QString& to) {
  return std::rename(native(from).constData(), native(to).constData()) == 0;
}

bool exists(const QString& path) {
  struct stat st {};
  return ::lstat(native(path).constData(), &st) == 0;
}

// The folder `relative` below `root` as it is spelt on disk, when it and
// every folder on the way to it is a real folder (no link); empty otherwise.
QString realFolderBelow(const QString& root, const QString& relative) {
  const QString base = platform::resolveCase(root);
  if (base.isEmpty() || !platform::isRealFolder(base)) return QString();
  if (relative.isEmpty()) return base;
  const QString found = platform::resolveCase(platform::joinPath(base, relative));
  return !found.isEmpty() && platform::isRealFolder(found) && platform::noLinkBelow(base, found) ? found : QString();
}

// The deepest folder that holds both folders (each ending with '/').
QString commonFolder(const QString& a, const QString& b) {
  int end = 0;
  for (int i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
    if (a[i] == QLatin1Char('/')) end = i + 1;
  }
  return a.left(end);
}

// The plain files lying directly in the folder, in name order.
QStringList plainFiles(const QString& folder) {
  QStringList out;
  for (const QString& name : platform::listFolder(folder, QStringLiteral("*"), platform::EntryKind::Files)) {
    struct stat st {};
    const QString path = platform::joinPath(folder, name);
    if (::lstat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) out << name;
  }
  return out;
}

// Moves the file, or copies it when it lies on another file system.
bool moveFile(const QString& from, const QString& to) {
  if (renamePath(from, to)) return true;
  if (errno != EXDEV) return false;
  return platform::copyFileReplacing(from, to) == platform::kFileOk;
}

// A deployed file is plain data: read and write for its owner, read for
// everyone else.
void plainPermissions(const QString& path) {
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                  QFile::ReadGroup | QFile::ReadOther);
}

void removeTree(const QString& folder) {
  if (!exists(folder)) return;
  common::FolderTree tree;
  tree.deleteTree(folder, false, false);
}

}  // namespace

Deployment::~Deployment() { discard(); }

bool Deployment::prepare(const std::vector<DeployItem>& items, QString* error) {
  discard();
  items_ = items;
  staged_.assign(items.size(), QString());
  for (size_t i = 0; i < items_.size(); ++i) {
    const DeployItem& item = items_[i];
    const QString parent = platform::parentFolder(item.target);
    bool parentKnown = !realFolderBelow(item.root, parent).isEmpty();
    for (size_t j = 0; j < i && !parentKnown; ++j) {
      parentKnown = QString::compare(platform::withTrailingSeparator(items_[j].target), parent, Qt::CaseInsensitive) == 0;
    }
    for (size_t j = 0; j < i; ++j) {
      if (items_[j].root == item.root && QString::compare(items_[j].target, item.target, Qt::CaseInsensitive) == 0) {
        *error = QStringLiteral("two items go to %1").arg(item.root + item.target);
        discard();
        return false;
      }
    }
    if (!parentKnown) {
      *error = QStringLiteral("the folder %1 does not exist").arg(item.root + parent);
      discard();
      return false;
    }
    const QString stagingRoot = item.root + QLatin1String(kStagingFolder);
    if (std::find(stagingRoots_.begin(), stagingRoots_.end(), stagingRoot) == stagingRoots_.end()) {
      removeTree(stagingRoot);
      if (!QDir().mkdir(stagingRoot)) {
        *error = QStringLiteral("cannot make %1").arg(stagingRoot);
        discard();
        return false;
      }
      stagingRoots_.push_back(stagingRoot);
    }
    const QString staging = stagingRoot + QLatin1Char('/') + QString::number(i + 1);
    if (!QDir().mkdir(staging)) {
      *error = QStringLiteral("cannot make %1").arg(staging);
      discard();
      return false;
    }
    staged_[i] = staging;
    for (const QString& name : plainFiles(item.source)) {
      const QString to = staging + QLatin1Char('/') + name;
      if (!moveFile(platform::joinPath(item.source, name), to)) {
        *error = QStringLiteral("cannot copy %1").arg(platform::joinPath(item.source, name));
        discard();
        return false;
      }
      plainPermissions(to);
    }
  }
  return true;
}

QString Deployment::recycleTarget(const DeployItem& item) {
  const QString base = item.recycle + item.target;
  QString candidate = base;
  for (int n = 1; exists(candidate) || !platform::resolveCase(candidate).isEmpty(); ++n) {
    candidate = base + QStringLiteral("(%1)").arg(n);
  }
  return candidate;
}

bool Deployment::commitItem(size_t index, QString* error) {
  const DeployItem& item = items_[index];
  const QString parent = platform::parentFolder(item.target);
  const QString realParent = realFolderBelow(item.root, parent);
  if (realParent.isEmpty()) {
    *error = QStringLiteral("the folder %1 does not exist").arg(item.root + parent);
    return false;
  }
  const QString wanted = platform::joinPath(realParent, platform::lastComponent(item.target));
  const QString existing = platform::resolveCase(wanted);
  const QString staging = staged_[index];

  if (!existing.isEmpty() && item.overwrite) {
    // Only an item's own folder is moved aside, never a file or a link.
    if (!platform::isRealFolder(existing)) {
      *error = QStringLiteral("%1 is taken").arg(platform::withoutTrailingSeparator(existing));
      return false;
    }
    const QString recycled = recycleTarget(item);
    const QString recycleParent = platform::parentFolder(recycled);
    if (!platform::noLinkBelow(commonFolder(item.root, item.recycle), recycleParent)) {
      *error = QStringLiteral("the recycle folder %1 is not a plain folder").arg(recycleParent);
      return false;
    }
    // Folders made for the recycled copy are noted so that an undo removes them.
    QStringList made;
    for (QString p = platform::withoutTrailingSeparator(recycleParent); !p.isEmpty() && !exists(p);
         p = platform::withoutTrailingSeparator(platform::parentFolder(p))) {
      made.prepend(p);
    }
    for (const QString& folder : made) {
      if (!QDir().mkdir(folder)) {
        *error = QStringLiteral("cannot make %1").arg(folder);
        return false;
      }
      done_.push_back({StepKind::kMadeFolder, folder, QString()});
    }
    if (!renamePath(platform::withoutTrailingSeparator(existing), recycled)) {
      *error = QStringLiteral("cannot move %1 to %2").arg(existing, recycled);
      return false;
    }
    done_.push_back({StepKind::kRecycled, platform::withoutTrailingSeparator(existing), recycled});
  } else if (!existing.isEmpty()) {
    const QString folder = platform::withoutTrailingSeparator(existing);
    if (!platform::isRealFolder(folder) || !plainFiles(folder).isEmpty()) {
      *error = QStringLiteral("%1 is taken").arg(folder);
      return false;
    }
    for (const QString& name : plainFiles(staging)) {
      const QString to = folder + QLatin1Char('/') + name;
      if (exists(to) || !renamePath(staging + QLatin1Char('/') + name, to)) {
        *error = QStringLiteral("cannot write %1").arg(to);
        return false;
      }
      done_.push_back({StepKind::kMovedFile, staging + QLatin1Char('/') + name, to});
    }
    return true;
  }

  const QString to = wanted;
  if (exists(to) || !renamePath(staging, to)) {
    *error = QStringLiteral("cannot write %1").arg(to);
    return false;
  }
  done_.push_back({StepKind::kPlaced, staging, to});
  return true;
}

bool Deployment::commit(const std::function<void(int)>& before, QString* error) {
  done_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    if (before) before(static_cast<int>(i));
    if (!commitItem(i, error)) {
      rollback();
      discard();
      return false;
    }
  }
  done_.clear();
  discard();
  return true;
}

void Deployment::rollback() {
  for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
    switch (it->kind) {
      case StepKind::kPlaced:
      case StepKind::kMovedFile:
      case StepKind::kRecycled:
        renamePath(it->to, it->from);
        break;
      case StepKind::kMadeFolder:
        QDir().rmdir(it->from);
        break;
    }
  }
  done_.clear();
}

void Deployment::discard() {
  for (const QString& root : stagingRoots_) removeTree(root);
  stagingRoots_.clear();
  staged_.clear();
  items_.clear();
}

}  // namespace packages
