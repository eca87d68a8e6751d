#include "setup/workspace/templates_register.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <vector>

#include "common/descriptor_file.h"
#include "common/foldertree.h"
#include "common/linefiles.h"
#include "common/pathnames.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"

namespace workspace {

namespace {

const QString kIdPattern = QStringLiteral("*.tid");

// A relative template path with '/' separators and without empty components;
// `safe` turns false when a component is "..".
QString clean_relative(const QString& path, bool* safe = nullptr) {
  const QStringList parts = platform::native_separators(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (safe != nullptr) *safe = !parts.contains(QStringLiteral(".."));
  return parts.join(QLatin1Char('/'));
}

bool used_by_entry(const List<TemplateEntry>& list, const QString& tid) {
  for (const TemplateEntry& e : list) {
    if (e.TID == tid) return true;
  }
  return false;
}

// The first id that nothing in `taken` holds: local time to the second and a
// sequence number from 0001; a full second moves on to the next one.
QString new_template_id(const Environment& env, const QSet<QString>& taken) {
  QDateTime t = env.now();
  for (;;) {
    const QString stamp = t.toString(QStringLiteral("yyyyMMddHHmmss"));
    for (int seq = 1; seq <= 9999; ++seq) {
      const QString id = stamp + QStringLiteral("%1").arg(seq, 4, 10, QLatin1Char('0')) + QStringLiteral(".tid");
      if (!taken.contains(id)) return id;
    }
    t = t.addSecs(1);
  }
}

void write_id_file(const Environment& env, const QString& folder, const TemplateEntry& e) {
  const QString text = ini_header_line(env, QStringLiteral("Template ID file")) + QStringLiteral("\r\n") +
                       QStringLiteral("Template = ") + e.Name + QStringLiteral("\r\n") +
                       QStringLiteral("TemplateInitialPath = ") + e.Folder + QStringLiteral("\r\n") +
                       QStringLiteral("TID = ") + e.TID + QStringLiteral("\r\n");
  // As before, an id file that could not be written is not reported here.
  // A new id file need not wait for the disk: the id is its name, and one
  // that a crash loses is made anew by the next scan (an imported template's
  // overlays name their template, not its id).
  static_cast<void>(platform::write_file_replacing(platform::resolve_for_write(folder + e.TID), common::AnsiBytes(text),
                                                   -1, platform::Flush::kNone));
}

int find_by_tid(const List<TemplateEntry>& list, const QString& tid) {
  if (tid.isEmpty()) return 0;
  for (int i = 1; i <= list.upper_bound(); ++i) {
    if (list[i].TID == tid) return i;
  }
  return 0;
}

struct FoundFolder {
  QString disk;      // the folder on disk, ending with '/'
  QString relative;  // below TemplatesFolder, '/' separators
};

}  // namespace

TemplateScan scan_template_folders(const Environment& env, const QString& root, const StringList& knownIds) {
  TemplateScan out;
  out.KnownTemplateIds = knownIds;
  if (root.isEmpty()) return out;
  List<TemplateEntry>& list = out.TemplateList;

  common::FolderTree tree;
  tree.TreeMask = kProgrammeFileName;
  tree.scan(root, false, false);

  // Template folders in scan order, each once (a folder may hold the file
  // under more than one spelling); programme.ini of the root is no template.
  std::vector<FoundFolder> folders;
  QSet<QString> seen;
  for (int i = 1; i <= tree.TreeFilesRel.upper_bound() && i <= tree.TreeFiles.upper_bound(); ++i) {
    const QString rel = clean_relative(platform::parent_folder(tree.TreeFilesRel[i]));
    if (rel.isEmpty() || seen.contains(rel)) continue;
    seen.insert(rel);
    folders.push_back({platform::parent_folder(tree.TreeFiles[i]), rel});
  }

  // Ids a new one must not repeat: those of this run and every id file of
  // every template folder.
  QSet<QString> taken;
  for (const QString& id : knownIds) taken.insert(id);
  for (const FoundFolder& f : folders) {
    for (const QString& name : platform::list_folder(f.disk, kIdPattern)) taken.insert(name.toLower());
  }

  for (const FoundFolder& f : folders) {
    TemplateEntry e;
    e.Folder = f.relative;
    e.Name = platform::last_component(f.relative);
    for (const QString& name : platform::list_folder(f.disk, kIdPattern)) {
      const QString tid = name.toLower();
      if (e.TID.isEmpty() && !used_by_entry(list, tid)) {
        e.TID = tid;
      } else {
        QFile::remove(f.disk + name);
      }
    }
    if (e.TID.isEmpty()) {
      e.TID = new_template_id(env, taken);
      taken.insert(e.TID);
      write_id_file(env, f.disk, e);
    }
    list.append(e);
  }

  for (const TemplateEntry& e : list) {
    bool known = false;
    for (const QString& id : out.KnownTemplateIds) known = known || id == e.TID;
    if (!known) out.KnownTemplateIds.append(e.TID);
  }
  return out;
}

void scan_templates(StateOwner& owner) {
  const Workspace& w = owner.state();
  const TemplateScan scan = scan_template_folders(w.env, w.settings.TemplatesFolder, w.KnownTemplateIds);
  owner.change(Aspect::kTemplates, [&](Workspace& ws) {
    ws.TemplateList = scan.TemplateList;
    ws.KnownTemplateIds = scan.KnownTemplateIds;
  });
}

int find_template_by_tid(const Workspace& ws, const QString& tid) { return find_by_tid(ws.TemplateList, tid); }

namespace {

// Sets the template of a discovery: TemplateName is the relative folder
// cleaned, TemplateFolder below the templates folder (empty for none).
void set_template(TemplateDiscovery& d, const QString& templatesFolder, const QString& relativeFolder) {
  d.TemplateName = clean_relative(relativeFolder);
  d.TemplateFolder = d.TemplateName.isEmpty() ? QString() : templatesFolder + d.TemplateName + QLatin1Char('/');
}

}  // namespace

void set_current_template(StateOwner& owner, const QString& relativeFolder) {
  TemplateDiscovery d;
  set_template(d, owner.state().settings.TemplatesFolder, relativeFolder);
  owner.change(Aspect::kOverlay, [&](Workspace& w) {
    w.overlay.TemplateName = d.TemplateName;
    w.overlay.TemplateFolder = d.TemplateFolder;
  });
}

TemplateDiscovery discover_template(const QString& overlayFolder, const QString& templatesFolder,
                                    const List<TemplateEntry>& list) {
  TemplateDiscovery d;
  if (!overlayFolder.isEmpty()) {
    const QString path = platform::resolve_case(overlayFolder + common::kDescriptorFile);
    if (!path.isEmpty() && platform::is_file(path)) d.DescriptorText = common::DescriptorText::read(path);
  }
  const common::DescriptorText text = d.DescriptorText.without_byte_order_mark();

  const int byTid = find_by_tid(list, text.raw_value(common::kTemplateIdKey));
  if (byTid > 0) {
    set_template(d, templatesFolder, list[byTid].Folder);
    d.TemplateTID = list[byTid].TID;
    d.ExpectedTemplate = d.TemplateName;
  }

  if (d.TemplateName.isEmpty()) {
    const QString named = text.value(common::kTemplateKey);
    bool safe = true;
    QString rel = clean_relative(named, &safe);
    d.ExpectedTemplate = rel;
    // A known template spelt in another case takes its stored spelling.
    bool exact = false;
    for (const TemplateEntry& e : list) exact = exact || e.Folder == rel;
    for (const TemplateEntry& e : list) {
      if (exact) break;
      if (QString::compare(e.Folder, rel, Qt::CaseInsensitive) == 0) {
        rel = e.Folder;
        break;
      }
    }
    if (!rel.isEmpty() && safe) {
      set_template(d, templatesFolder, rel);
      // The folder's id, unless it is the id of another template (a copy
      // that no scan has repaired yet).
      for (const QString& name : platform::list_folder(d.TemplateFolder, kIdPattern)) {
        const int holder = find_by_tid(list, name.toLower());
        if (holder == 0 || QString::compare(list[holder].Folder, rel, Qt::CaseInsensitive) == 0) {
          d.TemplateTID = name.toLower();
          break;
        }
      }
    }
  }

  if (d.TemplateFolder.isEmpty() || !platform::is_file(d.TemplateFolder + kProgrammeFileName)) {
    set_template(d, templatesFolder, QString());
    d.TemplateTID.clear();
  }
  return d;
}

void Discover_Template(StateOwner& owner) {
  const Workspace& ws = owner.state();
  const TemplateDiscovery d = discover_template(ws.overlay.OverlayFolder, ws.settings.TemplatesFolder, ws.TemplateList);
  owner.change(Aspect::kOverlay, [&](Workspace& w) {
    CurrentOverlay& o = w.overlay;
    o.TemplateName = d.TemplateName;
    o.TemplateFolder = d.TemplateFolder;
    o.ExpectedTemplate = d.ExpectedTemplate;
    o.TemplateTID = d.TemplateTID;
    o.DescriptorText = d.DescriptorText;
  });
}

}  // namespace workspace
