#pragma once
// The export and import wizard without its window: the step graph, the
// choice of action with the package to import, the export steps over the
// selection model, the export and import workers with their timers, and the
// wizard's result. The window shows what this holds and passes its
// controls' events in.

#include <QString>

#include <memory>

#include "setup/packages/export_selection.h"
#include "setup/packages/export_worker.h"
#include "setup/packages/import_session.h"
#include "setup/packages/package_services.h"
#include "setup/packages/worker_view.h"

namespace workspace {
class StateOwner;
}

namespace packages {

// The workers' timers run one stage per tick.
inline constexpr int kWorkerInterval = 1000;

enum class WizardAction { kNone, kExportTemplate, kExportOverlay, kExportPlaylist, kImport };

// What the window refreshes from the wizard.
enum class WizardPart {
  kAction,        // step 1: "NEXT >" and the package file controls
  kTree,          // the tree of the export step shown
  kExportFields,  // names, extensions, errors, folders, infos, "EXPORT >", bindings
  kImportList,    // step 6: the lines, the "nothing found" labels, "NEXT >"
  kImportOption,  // step 6: the option frame of the current line
};

enum class WorkerTimer { kExport, kImport };

class PackageWizardView {
 public:
  virtual ~PackageWizardView() = default;
  virtual void show_step(WizardStep step) = 0;
  virtual void refresh(WizardPart part) = 0;
  // The status rows of steps 5 and 7.
  virtual WorkerView& export_rows() = 0;
  virtual WorkerView& import_rows() = 0;
  virtual void run_timer(WorkerTimer timer, bool on) = 0;
  virtual void close_wizard() = 0;
};

// Step 6 as the window shows it.
struct ImportListView {
  bool nothingFound = false;     // labIMPORT_SELECT_NOTHING
  QString refusal;               // why the package was refused, when it was
  QStringList leftOut;           // the items left out of the list, each with why
  bool bindingsOffered = false;  // chkIGNORE_BINDINGS_IMP: the package holds an overlay
  int currentLine = -1;          // none
  ItemLineState option;          // the option frame of the current line
};

class PackageWizard {
 public:
  // On the state of `owner` (the last folders change through it) and the
  // package side's `packages` (the selection, the workers' states);
  // questions through the owner's message boxes, pickers through
  // `services`.
  PackageWizard(workspace::StateOwner& owner, PackagesOwner& packages, PackageWizardView& view,
                PackageServices& services);
  ~PackageWizard();
  PackageWizard(const PackageWizard&) = delete;
  PackageWizard& operator=(const PackageWizard&) = delete;

  // Form_Load: nothing selected, no import started, step 1.
  void Form_Load();
  WizardStep step() const { return step_; }
  WizardStep return_step() const { return returnStep_; }

  // Step 1.
  void choose_action(WizardAction action);
  WizardAction action() const { return action_; }
  bool action_next_enabled() const;
  bool import_file_shown() const { return action_ == WizardAction::kImport; }
  // The package to import (LastImportFile).
  QString import_file() const;
  void import_file_edited(const QString& text);
  void cmdSELECT_IMPORT_FILE_Click();

  // Steps 2, 3 and 4.
  const WizardTree& tree() const { return tree_; }
  const ExportStepsView& export_view() const { return selection_.view(); }
  // The output folder as kept (LastExportFolder, with its final separator).
  QString export_folder() const;
  // What the folder boxes show: what the operator types, as typed, while
  // typing; the folder as kept once the box is left, a step is entered or a
  // folder is picked.
  QString export_folder_text() const { return folderText_; }
  bool include_bindings() const;
  void choose_node(const QString& key);
  void name_edited(const QString& text);
  // Typing in a folder box.
  void folder_edited(const QString& text);
  // The folder box was left.
  void folder_finished();
  void cmdEXPORT_DIR_Click();
  void set_include_bindings(bool on);
  // "EXPORT >": a package of that name in the output folder is replaced only
  // after the operator agreed.
  void cmdEXPORT_Click();

  // Step 6.
  ImportSession& import_session() { return import_; }
  const ImportListView& import_view() const { return importView_; }
  // Why the package was refused, then the items left out of its list (the
  // first few of them); empty when neither.
  QString import_refused_text() const;
  bool updating_controls() const { return updating_; }
  void line_clicked(int line);
  void line_ticked(int line, bool ticked);
  void option_clicked(bool rename);
  void set_ignore_bindings(bool on);
  bool ignore_bindings() const { return ignoreBindings_; }
  bool import_next_enabled() const;
  void cmdNEXT_SELECT_IMPORT_Click();

  // Every step's "NEXT >" (step 1), "< BACK" and "Done" (steps 5 and 7).
  void next();
  void back();
  void done();

  // The workers' timer ticks.
  void export_tick();
  void import_tick();
  bool worker_running() const;

  // "Close Wizard", Escape and the close box: nothing while a worker runs.
  void cmdCANCEL_Click();
  bool closed() const { return closed_; }
  // The wizard's result: an import was started while it was open.
  bool import_started() const;

 private:
  void show_step(WizardStep step);
  // The folder kept and shown in the three boxes as kept.
  void set_export_folder(const QString& text);
  void fill_tree();
  void read_catalogue();

  workspace::StateOwner& owner_;
  PackagesOwner& packages_;
  PackageWizardView& view_;
  PackageServices& services_;
  ExportSelectionModel selection_;
  ExportWorker export_;
  ImportSession import_;
  WizardTree tree_;
  QString folderText_;
  ImportListView importView_;
  WizardAction action_ = WizardAction::kNone;
  WizardStep step_ = WizardStep::kNone;
  WizardStep returnStep_ = WizardStep::kTemplate;
  bool updating_ = false;
  bool ignoreBindings_ = false;
  bool closed_ = false;
};

}  // namespace packages
