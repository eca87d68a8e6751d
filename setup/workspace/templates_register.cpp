#include "setup/workspace/templates_register.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <vector>

#include "common/foldertree.h"
#include "common/linefiles.h"
#include "common/pathnames.h"
#include "common/state.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/state.h"

namespace workspace {

namespace {

const QString kProgrammeFile = QStringLiteral("programme.ini");
const QString kDescriptorFile = QStringLiteral("tv_descr.ini");
const QString kIdPattern = QStringLiteral("*.tid");

// A relative template path with '/' separators and without empty components;
// `safe` turns false when a component is "..".
QString cleanRelative(const QString& path, bool* safe = nullptr) {
  const QStringList parts = platform::nativeSeparators(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (safe != nullptr) *safe = !parts.contains(QStringLiteral(".."));
  return parts.join(QLatin1Char('/'));
}

bool usedByEntry(const List<TemplateEntry>& list, const QString& tid) {
  for (const TemplateEntry& e : list) {
    if (e.TID == tid) return true;
  }
  return false;
}

// The first id that nothing in `taken` holds: local time to the second and a
// sequence number from 0001; a full second moves on to the next one.
QString newTemplateId(const QSet<QString>& taken) {
  QDateTime t = workspace().env.now();
  for (;;) {
    const QString stamp = t.toString(QStringLiteral("yyyyMMddHHmmss"));
    for (int seq = 1; seq <= 9999; ++seq) {
      const QString id = stamp + QStringLiteral("%1").arg(seq, 4, 10, QLatin1Char('0')) + QStringLiteral(".tid");
      if (!taken.contains(id)) return id;
    }
    t = t.addSecs(1);
  }
}

void writeIdFile(const QString& folder, const TemplateEntry& e) {
  const QString text = ini_header_line(QStringLiteral("Template ID file")) + QStringLiteral("\r\n") +
                       QStringLiteral("Template = ") + e.Name + QStringLiteral("\r\n") +
                       QStringLiteral("TemplateInitialPath = ") + e.Folder + QStringLiteral("\r\n") +
                       QStringLiteral("TID = ") + e.TID + QStringLiteral("\r\n");
  common::WriteFileText(folder + e.TID, text);
  common::ClearErr();
}

struct FoundFolder {
  QString disk;      // the folder on disk, ending with '/'
  QString relative;  // below TemplatesFolder, '/' separators
};

}  // namespace

void scan_templates() {
  Workspace& w = workspace();
  const QString root = w.settings.TemplatesFolder;
  List<TemplateEntry> list;
  if (root.isEmpty()) {
    w.TemplateList = list;
    return;
  }

  common::FolderTree tree;
  tree.TreeMask = kProgrammeFile;
  tree.scan(root, false, false);

  // Template folders in scan order, each once (a folder may hold the file
  // under more than one spelling); programme.ini of the root is no template.
  std::vector<FoundFolder> folders;
  QSet<QString> seen;
  for (int i = 1; i <= tree.TreeFilesRel.upperBound() && i <= tree.TreeFiles.upperBound(); ++i) {
    const QString rel = cleanRelative(platform::parentFolder(tree.TreeFilesRel[i]));
    if (rel.isEmpty() || seen.contains(rel)) continue;
    seen.insert(rel);
    folders.push_back({platform::parentFolder(tree.TreeFiles[i]), rel});
  }

  // Ids a new one must not repeat: those of this run and every id file of
  // every template folder.
  QSet<QString> taken;
  for (const QString& id : w.KnownTemplateIds) taken.insert(id);
  for (const FoundFolder& f : folders) {
    for (const QString& name : platform::listFolder(f.disk, kIdPattern)) taken.insert(name.toLower());
  }

  for (const FoundFolder& f : folders) {
    TemplateEntry e;
    e.Folder = f.relative;
    e.Name = platform::lastComponent(f.relative);
    for (const QString& name : platform::listFolder(f.disk, kIdPattern)) {
      const QString tid = name.toLower();
      if (e.TID.isEmpty() && !usedByEntry(list, tid)) {
        e.TID = tid;
      } else {
        QFile::remove(f.disk + name);
      }
    }
    if (e.TID.isEmpty()) {
      e.TID = newTemplateId(taken);
      taken.insert(e.TID);
      writeIdFile(f.disk, e);
    }
    list.append(e);
  }

  for (const TemplateEntry& e : list) {
    bool known = false;
    for (const QString& id : w.KnownTemplateIds) known = known || id == e.TID;
    if (!known) w.KnownTemplateIds.append(e.TID);
  }
  w.TemplateList = list;
}

int find_template_by_tid(const QString& tid) {
  if (tid.isEmpty()) return 0;
  const List<TemplateEntry>& list = workspace().TemplateList;
  for (int i = 1; i <= list.upperBound(); ++i) {
    if (list[i].TID == tid) return i;
  }
  return 0;
}

void set_current_template(const QString& relativeFolder) {
  CurrentOverlay& o = overlay();
  o.TemplateName = cleanRelative(relativeFolder);
  o.TemplateFolder =
      o.TemplateName.isEmpty() ? QString() : settings().TemplatesFolder + o.TemplateName + QLatin1Char('/');
}

void Discover_Template() {
  Workspace& w = workspace();
  CurrentOverlay& o = w.overlay;
  o.TemplateName.clear();
  o.TemplateFolder.clear();
  o.ExpectedTemplate.clear();
  o.TemplateTID.clear();

  QString text;
  if (!o.OverlayFolder.isEmpty()) {
    const QString path = platform::resolveCase(o.OverlayFolder + kDescriptorFile);
    if (!path.isEmpty() && platform::isFile(path)) text = QString::fromLatin1(common::ReadFileText(path));
  }
  o.DescriptorText = text;
  if (text.startsWith(QLatin1String("\xEF\xBB\xBF"))) text.remove(0, 3);  // a key may follow the BOM

  const int byTid = find_template_by_tid(common::GetKeyValue(text, QStringLiteral("TemplateTID")));
  if (byTid > 0) {
    set_current_template(w.TemplateList[byTid].Folder);
    o.TemplateTID = w.TemplateList[byTid].TID;
    o.ExpectedTemplate = o.TemplateName;
  }

  if (o.TemplateName.isEmpty()) {
    const QString named = common::Utf8Decode(common::GetKeyValue(text, QStringLiteral("Template")).toLatin1());
    bool safe = true;
    QString rel = cleanRelative(named, &safe);
    o.ExpectedTemplate = rel;
    // A known template spelt in another case takes its stored spelling.
    bool exact = false;
    for (const TemplateEntry& e : w.TemplateList) exact = exact || e.Folder == rel;
    for (const TemplateEntry& e : w.TemplateList) {
      if (exact) break;
      if (QString::compare(e.Folder, rel, Qt::CaseInsensitive) == 0) {
        rel = e.Folder;
        break;
      }
    }
    if (!rel.isEmpty() && safe) {
      set_current_template(rel);
      // The folder's id, unless it is the id of another template (a copy
      // that no scan has repaired yet).
      for (const QString& name : platform::listFolder(o.TemplateFolder, kIdPattern)) {
        const int owner = find_template_by_tid(name.toLower());
        if (owner == 0 || QString::compare(w.TemplateList[owner].Folder, rel, Qt::CaseInsensitive) == 0) {
          o.TemplateTID = name.toLower();
          break;
        }
      }
    }
  }

  if (o.TemplateFolder.isEmpty() || !platform::isFile(o.TemplateFolder + kProgrammeFile)) {
    set_current_template(QString());
    o.TemplateTID.clear();
  }
}

}  // namespace workspace
