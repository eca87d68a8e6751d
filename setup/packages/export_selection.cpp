/*
 * Turns the wizard's choices into the lists a package export works from. The tree builders scan
 * workspace folders into flat node lists whose slash-ended keys carry the hierarchy; a chosen node
 * comes back to the model as its path below the root. The model edits a copy of the shared
 * selection, stores it whole, then derives button states and info texts. Choosing a playlist adds
 * a pass that reads its events for overlays and templates. prepare_export comes last: it needs a
 * name that passed the check, cuts the lists down to the step and sets the package name and path.
 */
#include "setup/packages/export_selection.h"

#include <QFileInfo>

#include "common/foldertree.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/packages/event_refs.h"
#include "setup/packages/package_layout.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"
#include "setup/workspace/templates_register.h"

namespace packages {

namespace {

bool holds_programme(const QString& folder) {
  const QString path = platform::resolve_case(platform::join_path(folder, workspace::kProgrammeFileName));
  return !path.isEmpty() && platform::is_file(path);
}

// Adds the node of `key` below `parentKey` unless it exists; a new node
// takes the marker.
void add_node(WizardTree& tree, const QString& parentKey, const QString& text, QChar marker) {
  // A key such as "All/Show/Intro/" repeats the whole way from the root, so equal names under
  // different parents stay distinct.
  const QString key = parentKey + text + QLatin1Char('/');
  // An existing node keeps its marker, so a folder has to be met itself before its subfolders for
  // a 't' to show.
  if (tree.find(key) != nullptr) return;
  tree.nodes.push_back({key, parentKey, text, marker});
}

WizardTree root_only(const workspace::MessageTable& table, int captionMessage) {
  WizardTree tree;
  const QString caption = workspace::MSG(table, captionMessage);
  tree.nodes.push_back({caption + QLatin1Char('/'), QString(), caption, QLatin1Char('f')});
  return tree;
}

// Every folder below `root`, outside a top-level "_recycled_", as a path of
// nodes; the last component is an item when the folder holds
// "programme.ini". With `skipTemp`, a last component "temp" of a folder
// without "programme.ini" is left out.
WizardTree folder_tree(const workspace::MessageTable& table, int captionMessage, const QString& root, bool skipTemp) {
  WizardTree tree = root_only(table, captionMessage);
  if (root.isEmpty()) return tree;
  common::FolderTree scan;
  scan.scan(root, false, false);
  const common::StringList dirs = scan.TreeDirsRel;
  for (const QString& rel : dirs) {
    const QStringList parts = platform::native_separators(rel).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts[0] == QLatin1String(kRecycleFolder)) continue;
    const bool item = holds_programme(root + rel);
    QString parentKey = tree.nodes[0].key;
    for (int i = 0; i < parts.size(); ++i) {
      const bool last = i == parts.size() - 1;
      // Only the last component is tested: "Show/temp" adds no node for temp, but "Show/temp/Old"
      // still adds temp as an 'f' on the way to Old.
      if (last && skipTemp && !item && parts[i].compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0) break;
      add_node(tree, parentKey, parts[i], last && item ? QLatin1Char('t') : QLatin1Char('f'));
      parentKey += parts[i] + QLatin1Char('/');
    }
  }
  return tree;
}

// The index of the name in the list, appended when absent; names that
// differ only in case are one workspace folder.
int add_unique(common::StringList& list, const QString& name) {
  // The list counts from 1, and the index returned can be stored as a reference: adding "A", "B",
  // "a" gives 1, 2, 1.
  for (int i = 1; i <= list.upper_bound(); ++i) {
    if (same_item_name(list[i], name)) return i;
  }
  list.append(name);
  return list.upper_bound();
}

// Spaces would fail the name check, so they become underscores: "Shows/Main Stage" is proposed as
// "Main_Stage".
QString proposed_name(const QString& path) {
  QString name = platform::last_component(path);
  name.replace(QLatin1Char(' '), QLatin1Char('_'));
  return name;
}

}  // namespace

// The pointer leads into `nodes` and is good only until another node is added.
const WizardNode* WizardTree::find(const QString& key) const {
  for (const WizardNode& n : nodes) {
    if (n.key == key) return &n;
  }
  return nullptr;
}

// With the root key "All/", the key "All/A/B/" gives "A/B". A key that does not begin with the
// root's gives "" as well, so the result alone does not tell it from the root.
QString WizardTree::node_path(const QString& key) const {
  if (nodes.empty() || !key.startsWith(nodes[0].key)) return QString();
  QString path = key.mid(nodes[0].key.size());
  if (path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

WizardTree template_tree(const workspace::Workspace& state) {
  return folder_tree(state.messages, workspace::msg::kAllTemplates, state.settings.TemplatesFolder, false);
}

// A last folder "temp" without a programme file is hidden here, while the template tree shows it.
WizardTree overlay_tree(const workspace::Workspace& state) {
  return folder_tree(state.messages, workspace::msg::kAllOverlays, state.settings.LabelsFolder, true);
}

WizardTree playlist_tree(const workspace::Workspace& state) {
  WizardTree tree = root_only(state.messages, workspace::msg::kAllPlaylists);
  const QString root = state.settings.PlaylistsFolder;
  if (root.isEmpty()) return tree;
  common::FolderTree scan;
  scan.scan(root, false, false);
  const common::StringList files = scan.TreeFilesRel;
  for (const QString& rel : files) {
    const QStringList parts = platform::native_separators(rel).split(QLatin1Char('/'));
    // Events count exactly one folder deep: "Show/Intro.KXeve" is taken, "Intro.KXeve" and
    // "Show/Old/Intro.KXeve" are not.
    if (parts.size() != 2 || common::GetExt(parts[1]).toLower() != QLatin1String("kxeve")) continue;
    const QString base = common::GetBaseName(parts[1]);
    if (base.isEmpty()) continue;
    // The playlist's node is added on meeting its first event, so a folder without events does not
    // appear; later events find the node there.
    add_node(tree, tree.nodes[0].key, parts[0], QLatin1Char('f'));
    add_node(tree, tree.nodes[0].key + parts[0] + QLatin1Char('/'), base, QLatin1Char('t'));
  }
  return tree;
}

// Callers test `folder`, not `name`, to tell whether a template was found.
TemplateLookup overlay_template(const workspace::Workspace& state, const QString& overlayPath) {
  const QString folder = state.settings.LabelsFolder + item_path(overlayPath) + QLatin1Char('/');
  const workspace::TemplateDiscovery found =
      workspace::discover_template(folder, state.settings.TemplatesFolder, state.TemplateList);
  return TemplateLookup{found.TemplateName, found.TemplateFolder};
}

ExportSelectionModel::ExportSelectionModel(workspace::StateOwner& owner, PackagesOwner& packages)
    : owner_(owner), packages_(packages) {}

const packages::ExportSelection& ExportSelectionModel::selection() const { return packages_.state().selection; }

// Replaces the whole selection, so callers start from a copy of the current one and the lists they
// leave alone carry over.
void ExportSelectionModel::set_selection(const packages::ExportSelection& selection) {
  packages_.change([&selection](PackagesState& p) { p.selection = selection; });
}

void ExportSelectionModel::enter_step(WizardStep step) {
  if (step == WizardStep::kTemplate) view_.extension = package_extension(PackageKind::kTemplate);
  if (step == WizardStep::kOverlay) view_.extension = package_extension(PackageKind::kOverlay);
  if (step == WizardStep::kPlaylist) view_.extension.clear();
  // The test keeps the index in range: the three export steps give 0, 1 and 2, while kAction would
  // give -1.
  if (export_step(step)) view_.exportEnabled[export_index(step)] = false;
  if (step == WizardStep::kOverlay) view_.infoOverlay.clear();
  if (step == WizardStep::kPlaylist) view_.infoPlaylist.clear();
}

void ExportSelectionModel::choose_node(WizardStep step, const QString& path, QChar marker, bool isRoot) {
  // Edits go into a copy and reach the shared selection at set_selection below. A name check on
  // the way still sees the old lists, so the closing show_selection_info is needed to refresh the
  // view from the new ones.
  packages::ExportSelection s = selection();
  const bool item = marker == QLatin1Char('t') && !isRoot;
  if (step == WizardStep::kTemplate) {
    if (item) check_package_name(proposed_name(path));
    s.SelTemplates.clear();
    if (item) s.SelTemplates.append(path);
  } else if (step == WizardStep::kOverlay) {
    s.SelOverlays.clear();
    s.SelOverlayTemplates.clear();
    s.SelTemplates.clear();
    if (item) {
      check_package_name(proposed_name(path));
      template_ = overlay_template(owner_.state(), path);
      if (!template_.folder.isEmpty()) {
        s.SelOverlays.append(path);
        // The number is a position in SelTemplates, counted from 1; the single template appended
        // next takes that place.
        s.SelOverlayTemplates.append(1);
        s.SelTemplates.append(template_.name);
      }
    }
  } else if (step == WizardStep::kPlaylist) {
    // In this tree the folders are the playlists. The root or a single event is no choice to
    // export, and the empty name passed here fails the check.
    if (item || isRoot) {
      view_.extension.clear();
      check_package_name(QString());
      view_.infoPlaylist.clear();
      s.SelPlaylists.clear();
      s.SelEvents.clear();
    } else {
      view_.extension = package_extension(PackageKind::kPlaylist);
      check_package_name(proposed_name(path));
      s.SelPlaylists.clear();
      s.SelPlaylists.append(path);
      s.SelEvents.clear();
      common::FolderTree scan;
      scan.TreeMask = QStringLiteral("*.kxeve");
      // The path is appended directly, so PlaylistsFolder must end in a separator.
      scan.scan(owner_.state().settings.PlaylistsFolder + path, true, false);
      const common::StringList files = scan.TreeFilesRel;
      // Events are kept without their extension, as in "Show/Intro"; collect_event_items puts it
      // back to open the file.
      for (const QString& file : files) s.SelEvents.append(path + QLatin1Char('/') + common::GetBaseName(file));
    }
  }
  set_selection(s);
  // The events are read from the stored selection, so this has to follow set_selection.
  if (step == WizardStep::kPlaylist) collect_event_items();
  show_selection_info();
}

// Rebuilds the overlay and template lists from the events alone. SelOverlayTemplates[i] belongs to
// SelOverlays[i] and holds a position in SelTemplates: overlays A and B that both use template T
// end as A, B with 1, 1 and the single template T.
void ExportSelectionModel::collect_event_items() {
  const workspace::Workspace& state = owner_.state();
  packages::ExportSelection s = selection();
  s.SelOverlays.clear();
  s.SelOverlayTemplates.clear();
  s.SelTemplates.clear();
  const QString root = state.settings.PlaylistsFolder;
  for (int e = 1; e <= s.SelEvents.upper_bound(); ++e) {
    if (s.SelEvents[e].isEmpty()) continue;
    const QString file = platform::resolve_case(root + s.SelEvents[e] + QStringLiteral(".KXeve"));
    QStringList overlays;
    // An event that cannot be read stays selected but adds no overlays.
    if (file.isEmpty() || !event_overlay_names(state.env, file, &overlays)) continue;
    if (overlays.isEmpty()) {
      // An event without overlays is blanked, not removed: the loop keeps its numbering, and the
      // export skips empty entries.
      s.SelEvents[e].clear();
      continue;
    }
    for (const QString& name : overlays) {
      // A name that would leave the labels folder is never looked up.
      if (!valid_item_name(name)) continue;
      const QString path = item_path(name);
      const TemplateLookup found = overlay_template(state, path);
      if (found.folder.isEmpty()) continue;
      const int i = add_unique(s.SelOverlays, path);
      const int t = add_unique(s.SelTemplates, found.name);
      // A new overlay makes `i` one larger than this list, so it grows by one before the entry is
      // set; a repeated overlay finds its place already there.
      if (s.SelOverlayTemplates.upper_bound() < i) s.SelOverlayTemplates.resize(i);
      s.SelOverlayTemplates[i] = t;
    }
  }
  set_selection(s);
}

void ExportSelectionModel::check_package_name(const QString& name) {
  // Outer blanks do not count against the name, though the shown text keeps them; prepare_export
  // trims them again.
  const QString t = common::trim_blanks(name);
  QString error;
  bool valid = false;
  if (t.isEmpty()) {
    valid = false;
  } else if (common::SafeFileName(t) != t) {
    // SafeFileName changes a name it does not accept as it stands, so a difference from the input
    // is the refusal.
    error = workspace::MSG(owner_.state().messages, workspace::msg::kCharactersNotAllowed);
  } else if (t.contains(QLatin1Char(' '))) {
    error = workspace::MSG(owner_.state().messages, workspace::msg::kSpacesNotAllowed);
  } else {
    valid = true;
  }
  nameValid_ = valid;
  view_.errorText = error;
  view_.errorVisible = !valid;
  // A valid name first enables all three exports; show_selection_info, called below, then takes
  // back those with nothing to export. The reverse order would lose its result.
  for (bool& enabled : view_.exportEnabled) enabled = valid;
  view_.nameText = name;
  if (valid) show_selection_info();
}

void ExportSelectionModel::show_selection_info() {
  const packages::ExportSelection& s = selection();
  const workspace::MessageTable& table = owner_.state().messages;
  view_.exportEnabled[0] = !s.SelTemplates.is_empty();
  // Without overlays a playlist cannot be exported, even when it has events selected.
  if (s.SelOverlays.is_empty()) {
    view_.infoPlaylist.clear();
    view_.exportEnabled[2] = false;
  } else {
    QString info = workspace::MSG(table, workspace::msg::kExportCounts);
    info.replace(QStringLiteral("$1"), QString::number(s.SelPlaylists.count()));
    info.replace(QStringLiteral("$2"), QString::number(s.SelEvents.count()));
    info.replace(QStringLiteral("$3"), QString::number(s.SelOverlays.count()));
    info.replace(QStringLiteral("$4"), QString::number(s.SelTemplates.count()));
    view_.infoPlaylist = info;
    view_.exportEnabled[2] = true;
  }
  // The overlay step goes by the last lookup made in choose_node, not by the selection;
  // collect_event_items leaves `template_` alone.
  if (template_.folder.isEmpty()) {
    view_.exportEnabled[1] = false;
    view_.infoOverlay = workspace::MSG(table, workspace::msg::kNoTemplateFoundOverlay);
  } else {
    view_.exportEnabled[1] = true;
    view_.infoOverlay = workspace::MSG(table, workspace::msg::kTemplateUsed) + QLatin1Char(' ') + template_.name +
                        QStringLiteral("\r\n") + workspace::MSG(table, workspace::msg::kTemplateExportedAlongOverlay);
  }
}

bool ExportSelectionModel::prepare_export(WizardStep step) {
  // Judged by the last name check, not by the button states, so a name has to pass
  // check_package_name first.
  if (!nameValid_) return false;
  packages::ExportSelection s = selection();
  // SelTemplates is kept in each case, since an overlay takes its template along; the playlist
  // step keeps all lists.
  if (step == WizardStep::kTemplate) {
    s.SelPlaylists.clear();
    s.SelEvents.clear();
    s.SelOverlays.clear();
    s.SelOverlayTemplates.clear();
  } else if (step == WizardStep::kOverlay) {
    s.SelPlaylists.clear();
    s.SelEvents.clear();
  }
  s.PackageName = common::trim_blanks(view_.nameText) + view_.extension;
  // The folder is joined by plain appending, so LastExportFolder must end in a separator. The
  // export run later refuses a path that is not absolute.
  s.PackagePath = owner_.state().startup.LastExportFolder + s.PackageName;
  set_selection(s);
  return true;
}

}  // namespace packages
