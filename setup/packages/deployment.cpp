#include "setup/packages/deployment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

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
#include "setup/packages/export_worker.h"

namespace packages {

using workspace::MessageText;
namespace msg = workspace::msg;

namespace {

constexpr char kStagingFolder[] = ".zeb-import";

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool rename_path(const QString& from, const QString& to) {
  return std::rename(native(from).constData(), native(to).constData()) == 0;
}

bool exists(const QString& path) {
  struct stat st {};
  return ::lstat(native(path).constData(), &st) == 0;
}

// The folder `relative` below `root` as it is spelt on disk, when it and
// every folder on the way to it is a real folder (no link); empty otherwise.
QString real_folder_below(const QString& root, const QString& relative) {
  const QString base = platform::resolve_case(root);
  if (base.isEmpty() || !platform::is_real_folder(base)) return QString();
  if (relative.isEmpty()) return base;
  const QString found = platform::resolve_case(platform::join_path(base, relative));
  return !found.isEmpty() && platform::is_real_folder(found) && platform::no_link_below(base, found) ? found
                                                                                                     : QString();
}

// The folders on the way from `root` to `relative` that do not exist yet,
// outermost first, each below the spelling on disk of the part that
// exists. False when a part that exists is not a real folder (a file, a
// link) or the root is none.
bool missing_folders(const QString& root, const QString& relative, QStringList* missing) {
  missing->clear();
  QString at = platform::resolve_case(root);
  if (at.isEmpty() || !platform::is_real_folder(at)) return false;
  for (const QString& part :
       platform::without_trailing_separator(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    const QString next = platform::join_path(at, part);
    const QString found = missing->isEmpty() ? platform::resolve_case(next) : QString();
    if (!found.isEmpty() && !platform::is_real_folder(found)) return false;
    if (found.isEmpty()) missing->append(next);
    at = found.isEmpty() ? next : found;
  }
  return true;
}

// The deepest folder that holds both folders (each ending with '/').
QString common_folder(const QString& a, const QString& b) {
  int end = 0;
  for (int i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
    if (a[i] == QLatin1Char('/')) end = i + 1;
  }
  return a.left(end);
}

// The plain files lying directly in the folder, in name order.
QStringList plain_files(const QString& folder) {
  QStringList out;
  for (const QString& name : platform::list_folder(folder, QStringLiteral("*"), platform::EntryKind::kFiles)) {
    struct stat st {};
    const QString path = platform::join_path(folder, name);
    if (::lstat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) out << name;
  }
  return out;
}

// Moves the file, or copies it when it lies on another file system; 0 or
// a platform::FileError.
int move_file(const QString& from, const QString& to) {
  if (rename_path(from, to)) return platform::kFileOk;
  if (errno != EXDEV) return platform::file_error_from_errno(errno);
  return platform::copy_file_replacing(from, to);
}

// Makes the folder; false with the reason ("cannot make FOLDER: Disk full").
bool make_folder(const QString& folder, MessageText* error) {
  if (::mkdir(native(folder).constData(), 0777) == 0) return true;
  *error = MessageText{msg::kDeployCannotMake, {folder, file_error_text(platform::file_error_from_errno(errno))}};
  return false;
}

// A deployed file is plain data: read and write for its owner, read for
// everyone else.
void plain_permissions(const QString& path) {
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                  QFile::ReadGroup | QFile::ReadOther);
}

void remove_tree(const QString& folder) {
  if (!exists(folder)) return;
  common::FolderTree tree;
  tree.delete_tree(folder, false, false);
}

}  // namespace

Deployment::~Deployment() { discard(); }

bool Deployment::prepare(const std::vector<DeployItem>& items, MessageText* error,
                         const std::function<void(int)>& staged) {
  discard();
  items_ = items;
  staged_.assign(items.size(), QString());
  // The items before the one at hand: their places (root and target) and
  // their targets as folders, letters without regard to case.
  QSet<QString> places;
  QSet<QString> targetFolders;
  for (size_t i = 0; i < items_.size(); ++i) {
    const DeployItem& item = items_[i];
    const QString parent = platform::parent_folder(item.target);
    const bool parentKnown =
        targetFolders.contains(parent.toCaseFolded()) || !real_folder_below(item.root, parent).isEmpty();
    const QString place = item.root + QLatin1Char('\n') + item.target.toCaseFolded();
    if (places.contains(place)) {
      *error = MessageText{msg::kDeployTwoItemsToOnePlace, {item.root + item.target}};
      discard();
      return false;
    }
    places.insert(place);
    targetFolders.insert(platform::with_trailing_separator(item.target).toCaseFolded());
    // A parent folder the workspace lacks ("Automatic Templates/" in a new
    // workspace) is made when the item goes in.
    QStringList missing;
    if (!parentKnown && !missing_folders(item.root, parent, &missing)) {
      *error = MessageText{msg::kDeployFolderNotPlain, {item.root + parent}};
      discard();
      return false;
    }
    const QString stagingRoot = item.root + QLatin1String(kStagingFolder);
    if (std::find(stagingRoots_.begin(), stagingRoots_.end(), stagingRoot) == stagingRoots_.end()) {
      remove_tree(stagingRoot);
      if (!make_folder(stagingRoot, error)) {
        discard();
        return false;
      }
      stagingRoots_.push_back(stagingRoot);
    }
    const QString staging = stagingRoot + QLatin1Char('/') + QString::number(i + 1);
    if (!make_folder(staging, error)) {
      discard();
      return false;
    }
    staged_[i] = staging;
    for (const QString& name : plain_files(item.source)) {
      const QString to = staging + QLatin1Char('/') + name;
      if (const int moved = move_file(platform::join_path(item.source, name), to)) {
        *error = MessageText{msg::kDeployCannotWriteInto, {name, item.root + item.target, file_error_text(moved)}};
        discard();
        return false;
      }
      plain_permissions(to);
    }
    if (staged) staged(static_cast<int>(i));
  }
  return true;
}

platform::FolderIndex& Deployment::folder_index(const QString& folder) {
  auto it = folders_.find(folder);
  if (it == folders_.end()) it = folders_.emplace(folder, platform::FolderIndex(folder)).first;
  return it->second;
}

QString Deployment::recycle_target(const DeployItem& item) {
  const QString base = item.recycle + item.target;
  const QString parent = platform::parent_folder(base);
  const QString realParent = platform::resolve_case(parent);
  // A recycle folder that is not there yet holds nothing.
  platform::FolderIndex none;
  const platform::FolderIndex& names = realParent.isEmpty() ? none : folder_index(realParent);
  QString candidate = base;
  for (int n = 1; exists(candidate) || !names.entry(platform::last_component(candidate)).isEmpty(); ++n) {
    candidate = base + QStringLiteral("(%1)").arg(n);
  }
  if (!realParent.isEmpty()) folder_index(realParent).add(platform::last_component(candidate));
  return candidate;
}

bool Deployment::commit_item(size_t index, MessageText* error) {
  const DeployItem& item = items_[index];
  const QString parent = platform::parent_folder(item.target);
  if (!make_parent(item, error)) return false;
  const QString realParent = real_folder_below(item.root, parent);
  if (realParent.isEmpty()) {
    *error = MessageText{msg::kDeployFolderNotPlain, {item.root + parent}};
    return false;
  }
  const QString name = platform::last_component(item.target);
  const QString wanted = platform::join_path(realParent, name);
  const QString hit = folder_index(realParent).entry(name);
  const QString existing = hit.isEmpty() ? QString() : platform::join_path(realParent, hit);
  const QString staging = staged_[index];

  if (!existing.isEmpty() && item.overwrite) {
    // Only an item's own folder is moved aside, never a file or a link.
    if (!platform::is_real_folder(existing)) {
      *error = MessageText{msg::kDeployTaken, {platform::without_trailing_separator(existing)}};
      return false;
    }
    const QString recycled = recycle_target(item);
    const QString recycleParent = platform::parent_folder(recycled);
    if (!platform::no_link_below(common_folder(item.root, item.recycle), recycleParent)) {
      *error = MessageText{msg::kDeployRecycleFolderNotPlain, {recycleParent}};
      return false;
    }
    // Folders made for the recycled copy are noted so that an undo removes them.
    QStringList made;
    for (QString p = platform::without_trailing_separator(recycleParent); !p.isEmpty() && !exists(p);
         p = platform::without_trailing_separator(platform::parent_folder(p))) {
      made.prepend(p);
    }
    for (const QString& folder : made) {
      if (!make_folder(folder, error)) return false;
      done_.push_back({StepKind::kMadeFolder, folder, QString()});
    }
    if (!rename_path(platform::without_trailing_separator(existing), recycled)) {
      *error = MessageText{msg::kDeployCannotMove, {existing, recycled}};
      return false;
    }
    done_.push_back({StepKind::kRecycled, platform::without_trailing_separator(existing), recycled});
    folder_index(realParent).remove(hit);
  } else if (!existing.isEmpty()) {
    const QString folder = platform::without_trailing_separator(existing);
    if (!platform::is_real_folder(folder) || !plain_files(folder).isEmpty()) {
      *error = MessageText{msg::kDeployTaken, {folder}};
      return false;
    }
    for (const QString& file : plain_files(staging)) {
      const QString to = folder + QLatin1Char('/') + file;
      if (exists(to) || !rename_path(staging + QLatin1Char('/') + file, to)) {
        *error = MessageText{msg::kDeployCannotWrite, {to}};
        return false;
      }
      done_.push_back({StepKind::kMovedFile, staging + QLatin1Char('/') + file, to});
    }
    return true;
  }

  const QString to = wanted;
  if (exists(to) || !rename_path(staging, to)) {
    *error = MessageText{msg::kDeployCannotWrite, {to}};
    return false;
  }
  done_.push_back({StepKind::kPlaced, staging, to});
  folder_index(realParent).add(name);
  return true;
}

bool Deployment::make_parent(const DeployItem& item, MessageText* error) {
  QStringList missing;
  if (!missing_folders(item.root, platform::parent_folder(item.target), &missing)) {
    *error = MessageText{msg::kDeployFolderNotPlain, {item.root + platform::parent_folder(item.target)}};
    return false;
  }
  for (const QString& folder : missing) {
    if (!make_folder(folder, error)) return false;
    done_.push_back({StepKind::kMadeFolder, folder, QString()});
  }
  return true;
}

bool Deployment::commit(const std::function<void(int)>& before, MessageText* error) {
  done_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    if (before) before(static_cast<int>(i));
    if (!commit_item(i, error)) {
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
      case StepKind::kRecycled: rename_path(it->to, it->from); break;
      case StepKind::kMadeFolder: QDir().rmdir(it->from); break;
    }
  }
  done_.clear();
}

void Deployment::discard() {
  for (const QString& root : stagingRoots_) remove_tree(root);
  stagingRoots_.clear();
  folders_.clear();
  staged_.clear();
  items_.clear();
}

}  // namespace packages
