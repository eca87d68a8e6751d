/*
 * Moves the package wizard from step to step and passes the operator's input to the selection, the
 * export worker and the import session. Paths live in the owner's startup state and the export
 * choices in the packages state; after a change the view is told which part to refresh and reads
 * the values back. Workers advance only through export_tick and import_tick, driven by timers that
 * the wizard starts after the worker and stops when tick returns false. While a worker runs,
 * moving back, finishing and cancelling are ignored. updating_ marks the time when the view is
 * being filled, so that its own events do not count as input.
 */
#include "setup/packages/package_wizard.h"

#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/dialog_start.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace packages {

namespace {

using workspace::Aspect;

// The shortest import path, in characters, that enables NEXT. Only the length is tested there;
// whether the package can be read shows in step 6.
constexpr int kMinimumPackagePath = 4;

// The output folder as it is kept: trimmed, with a final separator; an empty
// text stays empty (no folder chosen).
QString folder_value(const QString& text) {
  // The trimmed text is tested before the separator is added, so blanks alone count as no folder.
  // "out" is kept as "out/".
  const QString t = common::trim_blanks(text);
  return t.isEmpty() ? QString() : platform::with_trailing_separator(platform::native_separators(t));
}

}  // namespace

// The view is asked for its rows during construction, so it must be able to give them before the
// wizard exists. The import session keeps references to the owner, the packages state and its
// rows, which must therefore outlive the wizard.
PackageWizard::PackageWizard(workspace::StateOwner& owner, PackagesOwner& packages, PackageWizardView& view,
                             PackageServices& services)
    : owner_(owner),
      packages_(packages),
      view_(view),
      services_(services),
      selection_(owner, packages),
      export_(owner, packages, view.export_rows()),
      import_(owner, packages, view.import_rows()) {}

PackageWizard::~PackageWizard() = default;

// Starts the form afresh: the whole packages state is replaced, and clearing closed_ lets Cancel
// work again. The action picked earlier is not reset here.
void PackageWizard::Form_Load() {
  updating_ = false;
  closed_ = false;
  packages_.change([](PackagesState& p) { p = PackagesState(); });
  show_step(WizardStep::kAction);
}

// ---- Step 1 ----

void PackageWizard::choose_action(WizardAction action) {
  action_ = action;
  view_.refresh(WizardPart::kAction);
}

bool PackageWizard::action_next_enabled() const {
  if (action_ == WizardAction::kNone) return false;
  if (action_ == WizardAction::kImport) return owner_.state().startup.LastImportFile.size() >= kMinimumPackagePath;
  return true;
}

QString PackageWizard::import_file() const { return owner_.state().startup.LastImportFile; }

QString PackageWizard::import_refused_text() const {
  constexpr int kShownLeftOut = 6;
  const ImportListView& v = importView_;
  const workspace::MessageTable& m = owner_.state().messages;
  QStringList lines;
  if (!v.refusal.isEmpty()) lines << v.refusal;
  if (!v.leftOut.isEmpty()) {
    // With nine items left out, six are listed and the closing line gives the remaining three.
    lines << workspace::MSG(m, workspace::msg::kImportLeftOut) << v.leftOut.mid(0, kShownLeftOut);
    if (v.leftOut.size() > kShownLeftOut) {
      lines << workspace::MSG(m, {workspace::msg::kImportLeftOutMore,
                                  {QString::number(v.leftOut.size() - kShownLeftOut)}});
    }
  }
  return lines.join(QLatin1Char('\n'));
}

void PackageWizard::import_file_edited(const QString& text) {
  const QString file = common::trim_blanks(text);
  owner_.change(Aspect::kStartup, [&file](workspace::Workspace& w) { w.startup.LastImportFile = file; });
  view_.refresh(WizardPart::kAction);
}

void PackageWizard::cmdSELECT_IMPORT_FILE_Click() {
  const workspace::Workspace& ws = owner_.state();
  const QString start =
      workspace::file_dialog_start(ws.settings, {ws.startup.LastImportFile, ws.startup.LastExportFolder});
  const QString chosen =
      common::trim_blanks(services_.pick_file(workspace::MSG(ws.messages, workspace::msg::kSelectFileImport),
                                              QStringLiteral("*.zeb|*.zeb"), start));
  // A cancelled dialog returns an empty path, and the file chosen before stays.
  if (!chosen.isEmpty()) {
    owner_.change(Aspect::kStartup, [&chosen](workspace::Workspace& w) { w.startup.LastImportFile = chosen; });
  }
  view_.refresh(WizardPart::kAction);
}

// ---- Steps 2, 3 and 4 ----

QString PackageWizard::export_folder() const { return owner_.state().startup.LastExportFolder; }

bool PackageWizard::include_bindings() const { return packages_.state().selection.IncludeBindings; }

void PackageWizard::fill_tree() {
  // Storing the folder again looks redundant, but it brings a path kept without its final
  // separator into the usual form and sets the box's text to match.
  set_export_folder(export_folder());
  selection_.enter_step(step_);
  const workspace::Workspace& state = owner_.state();
  if (step_ == WizardStep::kTemplate) tree_ = template_tree(state);
  if (step_ == WizardStep::kOverlay) tree_ = overlay_tree(state);
  if (step_ == WizardStep::kPlaylist) tree_ = playlist_tree(state);
  view_.refresh(WizardPart::kTree);
  view_.refresh(WizardPart::kExportFields);
}

void PackageWizard::choose_node(const QString& key) {
  if (updating_ || !export_step(step_)) return;
  const WizardNode* node = tree_.find(key);
  if (node == nullptr) return;
  // The last argument is true for a node at the top level of the tree, one without a parent.
  selection_.choose_node(step_, tree_.node_path(key), node->marker, node->parentKey.isEmpty());
  view_.refresh(WizardPart::kExportFields);
}

void PackageWizard::name_edited(const QString& text) {
  if (updating_) return;
  selection_.check_package_name(text);
  view_.refresh(WizardPart::kExportFields);
}

// The box being typed in keeps what was typed: a separator put in after
// each character would end up between the characters.
void PackageWizard::folder_edited(const QString& text) {
  if (updating_) return;
  const QString folder = folder_value(text);
  owner_.change(Aspect::kStartup, [&folder](workspace::Workspace& w) { w.startup.LastExportFolder = folder; });
  folderText_ = text;
  view_.refresh(WizardPart::kExportFields);
}

// Once typing has ended, the box takes over the stored form: typed "out" becomes "out/". When both
// already agree, nothing is refreshed.
void PackageWizard::folder_finished() {
  if (updating_ || folderText_ == export_folder()) return;
  folderText_ = export_folder();
  view_.refresh(WizardPart::kExportFields);
}

// Unlike folder_edited, this replaces the text of the box as well, so it is for folders that are
// not being typed at the moment.
void PackageWizard::set_export_folder(const QString& text) {
  const QString folder = folder_value(text);
  owner_.change(Aspect::kStartup, [&folder](workspace::Workspace& w) { w.startup.LastExportFolder = folder; });
  folderText_ = folder;
  view_.refresh(WizardPart::kExportFields);
}

void PackageWizard::cmdEXPORT_DIR_Click() {
  const QString start = workspace::folder_dialog_start(owner_.state().settings, {export_folder()});
  const QString chosen =
      services_.pick_folder(workspace::MSG(owner_.state().messages, workspace::msg::kSelectFolder), start);
  if (!chosen.isEmpty()) set_export_folder(chosen);
}

void PackageWizard::set_include_bindings(bool on) {
  if (updating_) return;
  packages_.change([on](PackagesState& p) { p.selection.IncludeBindings = on; });
  view_.refresh(WizardPart::kExportFields);
}

void PackageWizard::cmdEXPORT_Click() {
  // The click is checked again here instead of relying on the button's state, since starting a
  // second run would disturb the one in progress.
  if (!export_step(step_) || worker_running() || !export_view().exportEnabled[export_index(step_)]) return;
  if (!selection_.prepare_export(step_)) return;
  const QString path = packages_.state().selection.PackagePath;
  // A non-empty result is taken to mean that a file is already at the package path. Any answer but
  // OK leaves the operator on the same step with nothing started.
  if (!platform::resolve_case(path).isEmpty()) {
    QString text = workspace::MSG(owner_.state().messages, workspace::msg::kFileAlreadyExistsOverwrite);
    text.replace(QLatin1Char('$'), path);
    const workspace::Answer answer =
        owner_.services().ask(text, workspace::MSG(owner_.state().messages, workspace::msg::kFileOverwrite),
                              workspace::Buttons::kOkCancel, workspace::BoxIcon::kQuestion);
    if (answer != workspace::Answer::kOk) return;
  }
  // Must be saved before show_step overwrites step_; back() uses it to return from the run to the
  // tree the export came from.
  returnStep_ = step_;
  export_.start();
  view_.run_timer(WorkerTimer::kExport, true);
  show_step(WizardStep::kExportRun);
}

void PackageWizard::export_tick() {
  if (!export_.tick()) view_.run_timer(WorkerTimer::kExport, false);
}

// ---- Step 6 ----

void PackageWizard::read_catalogue() {
  // Dropping the old view first also forgets the clicked line, which belonged to the previous
  // list.
  importView_ = ImportListView();
  const CatalogueRead read = import_.read_package_catalogue();
  // Also true for a package that was read but holds no item; the refusal text is then empty.
  importView_.nothingFound = !read.ok;
  importView_.refusal = read.reason;
  importView_.leftOut = read.leftOut;
  importView_.bindingsOffered = read.ok && import_.holds_overlay();
  // Filling the list can make the view report ticks and clicks. With updating_ set these are
  // ignored, so they neither change the ticks nor select a line.
  updating_ = true;
  view_.refresh(WizardPart::kImportList);
  updating_ = false;
  view_.refresh(WizardPart::kImportOption);
}

void PackageWizard::line_clicked(int line) {
  if (updating_ || step_ != WizardStep::kSelectImport || line < 0 || line >= import_.lines().size()) return;
  importView_.currentLine = line;
  importView_.option = import_.click_line(line);
  view_.refresh(WizardPart::kImportOption);
}

void PackageWizard::line_ticked(int line, bool ticked) {
  if (updating_ || step_ != WizardStep::kSelectImport) return;
  import_.set_ticked(line, ticked);
  // A tick also counts as a click on the line, so the option frame follows it. The tick is stored
  // first, so that click_line works with the new value.
  line_clicked(line);
}

void PackageWizard::option_clicked(bool rename) {
  if (updating_ || importView_.currentLine < 0) return;
  import_.set_rename(importView_.currentLine, rename);
  // The view is not refreshed; the copy is only kept in step so that a later refresh shows the
  // same choice.
  importView_.option.rename = rename;
}

void PackageWizard::set_ignore_bindings(bool on) {
  ignoreBindings_ = on;
  import_.set_ignore_bindings(on);
}

bool PackageWizard::import_next_enabled() const {
  return step_ == WizardStep::kSelectImport && !importView_.nothingFound && import_.next_enabled();
}

void PackageWizard::cmdNEXT_SELECT_IMPORT_Click() {
  if (!import_next_enabled() || worker_running()) return;
  // The run is started before its timer, so the first tick finds work to do instead of ending the
  // timer at once.
  import_.start_import();
  view_.run_timer(WorkerTimer::kImport, true);
  show_step(WizardStep::kImportRun);
}

void PackageWizard::import_tick() {
  // A tick skipped here leaves the timer on, and the stage runs at a later one.
  if (updating_) return;
  if (!import_.tick()) view_.run_timer(WorkerTimer::kImport, false);
}

// ---- Moving between steps ----

void PackageWizard::show_step(WizardStep step) {
  // step_ is set before anything else because filling the tree and the handlers the view may call
  // all depend on it. The page is shown before its contents are loaded.
  step_ = step;
  view_.show_step(step);
  if (export_step(step)) fill_tree();
  if (step == WizardStep::kSelectImport) read_catalogue();
  if (step == WizardStep::kAction) view_.refresh(WizardPart::kAction);
}

void PackageWizard::next() {
  if (step_ != WizardStep::kAction || !action_next_enabled()) return;
  switch (action_) {
    case WizardAction::kExportTemplate: show_step(WizardStep::kTemplate); break;
    case WizardAction::kExportOverlay: show_step(WizardStep::kOverlay); break;
    case WizardAction::kExportPlaylist: show_step(WizardStep::kPlaylist); break;
    case WizardAction::kImport: show_step(WizardStep::kSelectImport); break;
    case WizardAction::kNone: break;
  }
}

void PackageWizard::back() {
  if (worker_running()) return;
  if (export_step(step_) || step_ == WizardStep::kSelectImport)
    show_step(WizardStep::kAction);
  else if (step_ == WizardStep::kExportRun)
    show_step(returnStep_);
  else if (step_ == WizardStep::kImportRun)
    show_step(WizardStep::kSelectImport);
}

void PackageWizard::done() {
  if (worker_running()) return;
  if (step_ == WizardStep::kExportRun || step_ == WizardStep::kImportRun) show_step(WizardStep::kAction);
}

bool PackageWizard::worker_running() const { return export_.running() || import_.running(); }

void PackageWizard::cmdCANCEL_Click() {
  if (worker_running() || closed_) return;
  // A second Cancel does nothing until Form_Load clears the flag. Both timers stop before the view
  // closes, so they send no further ticks to a closed wizard.
  closed_ = true;
  view_.run_timer(WorkerTimer::kExport, false);
  view_.run_timer(WorkerTimer::kImport, false);
  view_.close_wizard();
}

// The flag is set by start_import and cleared when Form_Load replaces the packages state.
bool PackageWizard::import_started() const { return packages_.state().ImportStarted; }

}  // namespace packages
