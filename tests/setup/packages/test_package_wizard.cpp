// The wizard's step flow without its window: the action choice with the
// package to import, moving between the steps, the export and import runs
// driven by their timers, the question before a package is replaced, and
// the wizard's result.

#include <gtest/gtest.h>

#include <QFile>

#include "setup/packages/package_wizard.h"
#include "setup/workspace/messages.h"
#include "tests/setup/packages/fake_package_services.h"
#include "tests/setup/packages/package_runs.h"
#include "tests/support/current_owner.h"

namespace {

using packages::PackageWizard;
using packages::WizardAction;
using packages_test::RecordingView;

struct FakeWizardView : packages::PackageWizardView {
  std::vector<packages::WizardStep> steps;
  int refreshes = 0;
  bool exportTimer = false;
  bool importTimer = false;
  bool closed = false;
  RecordingView exportView;
  RecordingView importView;
  void show_step(packages::WizardStep step) override { steps.push_back(step); }
  void refresh(packages::WizardPart) override { ++refreshes; }
  packages::WorkerView& export_rows() override { return exportView; }
  packages::WorkerView& import_rows() override { return importView; }
  void run_timer(packages::WorkerTimer timer, bool on) override {
    (timer == packages::WorkerTimer::kExport ? exportTimer : importTimer) = on;
  }
  void close_wizard() override { closed = true; }
};

class PackageWizardTest : public packages_test::PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    workspace::load_default_MSG(*stateOwner);
    make_template("Lower Third");
    make_overlay("News", "Lower Third");
    workspace::scan_templates(*stateOwner);
    out = base + "out/";
    QDir().mkpath(out);
    services.on_pick_folder = [this](const QString& title, const QString& start) {
      picked << title + "|" + start;
      return folderAnswer;
    };
    services.on_pick_file = [this](const QString& title, const QString& filter, const QString& start) {
      picked << title + "|" + filter + "|" + start;
      return fileAnswer;
    };
    wizard = std::make_unique<PackageWizard>(*stateOwner, packageState, view, services);
    wizard->Form_Load();
  }

  // Runs the timer of a worker until it stops.
  void run_export() {
    while (view.exportTimer) wizard->export_tick();
  }
  void run_import() {
    while (view.importTimer) wizard->import_tick();
  }
  QString root_key() const { return wizard->tree().nodes[0].key; }

  FakeWizardView view;
  packages_test::FakePackageServices services;
  std::unique_ptr<PackageWizard> wizard;
  QStringList picked;
  QString folderAnswer;
  QString fileAnswer;
  QString out;
};

TEST_F(PackageWizardTest, ActionsAndTheStepGraph) {
  EXPECT_EQ(wizard->step(), packages::WizardStep::kAction);
  EXPECT_FALSE(wizard->action_next_enabled());
  wizard->next();  // nothing chosen: nothing happens
  EXPECT_EQ(wizard->step(), packages::WizardStep::kAction);
  wizard->back();  // step 1's "< BACK" does nothing
  EXPECT_EQ(wizard->step(), packages::WizardStep::kAction);

  const std::pair<WizardAction, packages::WizardStep> exports[] = {
      {WizardAction::kExportTemplate, packages::WizardStep::kTemplate},
      {WizardAction::kExportOverlay, packages::WizardStep::kOverlay},
      {WizardAction::kExportPlaylist, packages::WizardStep::kPlaylist}};
  for (const auto& [action, step] : exports) {
    wizard->choose_action(action);
    EXPECT_TRUE(wizard->action_next_enabled());
    EXPECT_FALSE(wizard->import_file_shown());
    wizard->next();
    EXPECT_EQ(wizard->step(), step);
    EXPECT_FALSE(wizard->export_view().exportEnabled[packages::export_index(step)]);
    wizard->back();
    EXPECT_EQ(wizard->step(), packages::WizardStep::kAction);
  }

  // The import needs a package path of at least four characters.
  wizard->choose_action(WizardAction::kImport);
  EXPECT_TRUE(wizard->import_file_shown());
  wizard->import_file_edited(" a.z ");
  EXPECT_EQ(workspace::owner().state().startup.LastImportFile, "a.z");
  EXPECT_FALSE(wizard->action_next_enabled());
  wizard->import_file_edited("a.zeb");
  EXPECT_TRUE(wizard->action_next_enabled());
  fileAnswer = "  " + out + "x.zeb ";
  wizard->cmdSELECT_IMPORT_FILE_Click();
  // A name without its folder is no place: the picker opens in the
  // documents folder (here none is set: the workspace).
  EXPECT_EQ(picked.last(),
            workspace::MSG(stateOwner->state().messages, workspace::msg::kSelectFileImport) + "|*.zeb|*.zeb|" + root())
      << qPrintable(picked.last());
  EXPECT_EQ(workspace::owner().state().startup.LastImportFile, out + "x.zeb");
  fileAnswer.clear();
  wizard->cmdSELECT_IMPORT_FILE_Click();  // cancelled: unchanged
  EXPECT_EQ(workspace::owner().state().startup.LastImportFile, out + "x.zeb");

  // A file that is no package: nothing to tick, "NEXT >" stays off.
  write(out + "x.zeb", "no package");
  wizard->next();
  EXPECT_EQ(wizard->step(), packages::WizardStep::kSelectImport);
  EXPECT_TRUE(wizard->import_view().nothingFound);
  EXPECT_FALSE(wizard->import_next_enabled());
  wizard->cmdNEXT_SELECT_IMPORT_Click();
  EXPECT_EQ(wizard->step(), packages::WizardStep::kSelectImport);
  wizard->back();
  EXPECT_EQ(wizard->step(), packages::WizardStep::kAction);

  EXPECT_FALSE(wizard->import_started());
  wizard->cmdCANCEL_Click();
  EXPECT_TRUE(view.closed);
}

TEST_F(PackageWizardTest, ExportRunAskedBeforeReplacingAndBackToItsStep) {
  wizard->choose_action(WizardAction::kExportTemplate);
  wizard->next();
  // The output folder: typed (stored with its separator), or browsed from
  // where it is when that folder exists.
  wizard->folder_edited(" " + out.chopped(1) + " ");
  EXPECT_EQ(wizard->export_folder(), out);
  // The boxes show what is typed as it is typed, and the folder as kept once
  // the box is left.
  EXPECT_EQ(wizard->export_folder_text(), " " + out.chopped(1) + " ");
  wizard->folder_finished();
  EXPECT_EQ(wizard->export_folder_text(), out);
  wizard->cmdEXPORT_DIR_Click();
  EXPECT_EQ(picked.last(), workspace::MSG(stateOwner->state().messages, workspace::msg::kSelectFolder) + "|" + out);
  wizard->folder_edited(base + "missing/");
  wizard->cmdEXPORT_DIR_Click();  // a folder that is gone: the documents folder (or the workspace)
  EXPECT_EQ(picked.last(), workspace::MSG(stateOwner->state().messages, workspace::msg::kSelectFolder) + "|" + root())
      << qPrintable(picked.last());
  folderAnswer = out;
  wizard->cmdEXPORT_DIR_Click();
  EXPECT_EQ(wizard->export_folder(), out);

  wizard->choose_node(root_key() + "Lower Third/");
  EXPECT_EQ(wizard->export_view().nameText, "Lower_Third");
  ASSERT_TRUE(wizard->export_view().exportEnabled[0]);
  wizard->cmdEXPORT_Click();
  EXPECT_EQ(wizard->step(), packages::WizardStep::kExportRun);
  EXPECT_TRUE(view.exportTimer);
  EXPECT_FALSE(view.exportView.buttons);
  // Nothing moves and nothing closes while the run goes on.
  wizard->back();
  wizard->done();
  wizard->cmdCANCEL_Click();
  EXPECT_EQ(wizard->step(), packages::WizardStep::kExportRun);
  EXPECT_FALSE(view.closed);
  run_export();
  EXPECT_EQ(view.exportView.result, workspace::MSG(stateOwner->state().messages, workspace::msg::kExportedOk));
  EXPECT_TRUE(view.exportView.buttons);
  const QString package = out + "Lower_Third.t.zeb";
  const QByteArray first = read(package);
  ASSERT_GE(first.size(), 10);

  // "< BACK" returns to the step the run started from, its tree filled anew.
  wizard->back();
  EXPECT_EQ(wizard->step(), packages::WizardStep::kTemplate);
  EXPECT_EQ(wizard->return_step(), packages::WizardStep::kTemplate);
  ASSERT_NE(wizard->tree().find(root_key() + "Lower Third/"), nullptr);

  // The package exists: Cancel keeps it and stays on the step.
  answer_questions(workspace::Answer::kCancel);
  write(package, "KEEP ME, I AM OLD");
  wizard->choose_node(root_key() + "Lower Third/");
  wizard->cmdEXPORT_Click();
  QString question = workspace::MSG(stateOwner->state().messages, workspace::msg::kFileAlreadyExistsOverwrite);
  question.replace('$', package);
  EXPECT_EQ(questions, QStringList{question});
  EXPECT_EQ(wizard->step(), packages::WizardStep::kTemplate);
  EXPECT_EQ(read(package), "KEEP ME, I AM OLD");
  // OK replaces it.
  answer_questions(workspace::Answer::kOk);
  wizard->cmdEXPORT_Click();
  run_export();
  EXPECT_EQ(view.exportView.result, workspace::MSG(stateOwner->state().messages, workspace::msg::kExportedOk));
  EXPECT_NE(read(package), "KEEP ME, I AM OLD");
  wizard->done();
  EXPECT_EQ(wizard->step(), packages::WizardStep::kAction);
  EXPECT_FALSE(wizard->import_started());
}

TEST_F(PackageWizardTest, ExportWithoutAnOutputFolderWritesNothingOutside) {
  wizard->choose_action(WizardAction::kExportOverlay);
  wizard->next();
  wizard->folder_edited("   ");
  EXPECT_EQ(wizard->export_folder(), "");
  wizard->choose_node(root_key() + "News/");
  wizard->set_include_bindings(true);
  EXPECT_TRUE(wizard->include_bindings());
  ASSERT_TRUE(wizard->export_view().exportEnabled[1]);
  wizard->cmdEXPORT_Click();
  run_export();
  EXPECT_EQ(view.exportView.status[2], packages::StatusPicture::kBad);
  EXPECT_EQ(view.exportView.result,
            workspace::MSG(stateOwner->state().messages, workspace::msg::kExportError) + "\r\n" +
                workspace::MSG(stateOwner->state().messages, workspace::msg::kCannotExportErrorWriting) +
                "\r\nPath not found");
  EXPECT_FALSE(QFile::exists("News.ot.zeb"));
}

TEST_F(PackageWizardTest, ImportThroughTheWizardLeavesItsResult) {
  RecordingView exportView;
  ASSERT_TRUE(packages_test::export_node(*stateOwner, packageState, packages::WizardStep::kOverlay, "News", out, true,
                                         exportView));
  use_workspace(base + "B/Tolsey ZEB Setup/");
  make_template("Lower Third");
  workspace::scan_templates(*stateOwner);
  wizard->Form_Load();

  wizard->choose_action(WizardAction::kImport);
  wizard->import_file_edited(out + "News.ot.zeb");
  wizard->next();
  ASSERT_EQ(wizard->step(), packages::WizardStep::kSelectImport);
  ASSERT_FALSE(wizard->import_view().nothingFound);
  EXPECT_EQ(wizard->import_session().lines(), (QStringList{"(o) News", "(t) Lower Third"}));
  EXPECT_TRUE(wizard->import_next_enabled());
  // The template exists: its line offers both options, rename on.
  wizard->line_clicked(1);
  EXPECT_EQ(wizard->import_view().currentLine, 1);
  EXPECT_TRUE(wizard->import_view().option.optionsEnabled);
  EXPECT_TRUE(wizard->import_view().option.rename);
  EXPECT_EQ(wizard->import_view().option.stateText,
            workspace::MSG(stateOwner->state().messages, workspace::msg::kTemplateAlreadyExistsWorkspace));
  wizard->option_clicked(false);
  EXPECT_EQ(workspace::owner().state().PackageCatalogue[2].RenameOnConflict, 0);
  // Unticking a line hides its options; unticking both disables "NEXT >".
  wizard->line_ticked(0, false);
  EXPECT_FALSE(wizard->import_view().option.showOptions);
  wizard->line_ticked(1, false);
  EXPECT_FALSE(wizard->import_next_enabled());
  wizard->line_ticked(0, true);
  wizard->line_ticked(1, true);
  wizard->set_ignore_bindings(true);

  wizard->cmdNEXT_SELECT_IMPORT_Click();
  EXPECT_EQ(wizard->step(), packages::WizardStep::kImportRun);
  EXPECT_TRUE(wizard->import_started());
  run_import();
  EXPECT_EQ(view.importView.result, workspace::MSG(stateOwner->state().messages, workspace::msg::kImportedOk))
      << view.importView.result.toStdString();
  EXPECT_TRUE(QFile::exists(labels() + "News/programme.ini"));
  EXPECT_FALSE(QFile::exists(labels() + "News/bind.ini"));  // bindings ignored
  EXPECT_TRUE(QFile::exists(templates() + "_recycled_/Lower Third/programme.ini"));

  // "< BACK" reads the catalogue again; the result stays for the main window.
  wizard->back();
  EXPECT_EQ(wizard->step(), packages::WizardStep::kSelectImport);
  EXPECT_EQ(wizard->import_session().lines().size(), 2);
  wizard->cmdCANCEL_Click();
  EXPECT_TRUE(view.closed);
  EXPECT_TRUE(wizard->import_started());
}

// Step 6 offers "Ignore bindings, if any" only for a package that holds an
// overlay (only an overlay brings a binding). Step 7's heading says the
// import goes on only while it does: once it has ended it says how.
TEST_F(PackageWizardTest, TheImportHeadingFollowsTheRunAndTheBindingsOptionNeedsAnOverlay) {
  RecordingView exportView;
  ASSERT_TRUE(packages_test::export_node(*stateOwner, packageState, packages::WizardStep::kOverlay, "News", out, true,
                                         exportView));
  ASSERT_TRUE(packages_test::export_node(*stateOwner, packageState, packages::WizardStep::kTemplate, "Lower Third", out,
                                         false, exportView));
  const QStringList packages = QDir(out).entryList({"*.zeb"}, QDir::Files);
  ASSERT_EQ(packages.size(), 2) << qPrintable(packages.join(' '));
  const QString overlayPackage = out + "News.ot.zeb";
  QString templatePackage;
  for (const QString& p : packages) {
    if (p != "News.ot.zeb") templatePackage = out + p;
  }
  use_workspace(base + "B/Tolsey ZEB Setup/");
  wizard->Form_Load();
  const auto select = [&](const QString& package) {
    wizard->choose_action(WizardAction::kImport);
    wizard->import_file_edited(package);
    wizard->next();
    ASSERT_EQ(wizard->step(), packages::WizardStep::kSelectImport);
    ASSERT_FALSE(wizard->import_view().nothingFound);
  };
  const QString finished = workspace::MSG(stateOwner->state().messages, workspace::msg::kImportFinished);
  const QString failed = workspace::MSG(stateOwner->state().messages, workspace::msg::kImportFailed);

  ASSERT_NO_FATAL_FAILURE(select(templatePackage));
  EXPECT_EQ(wizard->import_session().lines(), QStringList{"(t) Lower Third"});
  EXPECT_FALSE(wizard->import_view().bindingsOffered);
  view.importView.heading = "stale";
  wizard->cmdNEXT_SELECT_IMPORT_Click();
  EXPECT_EQ(view.importView.heading, "");  // the step's own, "Importing..."
  wizard->import_tick();                   // unpacked
  EXPECT_EQ(view.importView.heading, "");
  run_import();
  EXPECT_EQ(view.importView.result, workspace::MSG(stateOwner->state().messages, workspace::msg::kImportedOk));
  EXPECT_EQ(view.importView.heading, finished);

  wizard->back();
  wizard->back();
  ASSERT_NO_FATAL_FAILURE(select(overlayPackage));
  EXPECT_TRUE(wizard->import_view().bindingsOffered);
  // A package gone from the work folder before it is unpacked: the import fails.
  ASSERT_TRUE(QFile::remove(workspace::owner().state().settings.TempFolder + "package.zeb"));
  wizard->cmdNEXT_SELECT_IMPORT_Click();
  EXPECT_EQ(view.importView.heading, "");
  run_import();
  EXPECT_EQ(view.importView.status[0], packages::StatusPicture::kBad);
  EXPECT_EQ(view.importView.heading, failed);
}

// While a stage works the window handles its messages: each of its
// handlers that could start, leave or close something then does nothing,
// and the deployment's progress moves up to its end.
TEST_F(PackageWizardTest, TheImportShowsItsProgressAndRefusesWhatComesMeanwhile) {
  for (const char* name : {"Sport", "Weather", "Traffic"}) make_overlay(name, "Lower Third");
  write(playlists() + "Day/Morning.KXeve",
        QByteArray("\xEF\xBB\xBF;event\r\n\r\noverlay = News\r\noverlay = Sport\r\noverlay = Weather\r\n"
                   "overlay = Traffic\r\n"));
  RecordingView exportView;
  ASSERT_TRUE(packages_test::export_node(*stateOwner, packageState, packages::WizardStep::kPlaylist, "Day", out, false,
                                         exportView));
  use_workspace(base + "B/Tolsey ZEB Setup/");
  wizard->Form_Load();
  wizard->choose_action(WizardAction::kImport);
  wizard->import_file_edited(out + "Day.peot.zeb");
  wizard->next();
  ASSERT_FALSE(wizard->import_view().nothingFound);
  const int items = static_cast<int>(wizard->import_session().lines().size());
  ASSERT_GE(items, 3);
  wizard->cmdNEXT_SELECT_IMPORT_Click();
  ASSERT_EQ(wizard->step(), packages::WizardStep::kImportRun);

  int pumps = 0;
  view.importView.onPump = [&] {
    ++pumps;
    const packages::ImportStateCode state = packageState.state().ImportState;
    wizard->import_tick();
    wizard->cmdNEXT_SELECT_IMPORT_Click();
    wizard->back();
    wizard->done();
    wizard->cmdCANCEL_Click();
    EXPECT_EQ(packageState.state().ImportState, state);
    EXPECT_EQ(wizard->step(), packages::WizardStep::kImportRun);
    EXPECT_FALSE(view.closed);
  };
  run_import();
  view.importView.onPump = nullptr;
  EXPECT_EQ(view.importView.result, workspace::MSG(stateOwner->state().messages, workspace::msg::kImportedOk))
      << view.importView.result.toStdString();
  EXPECT_GT(pumps, items);
  const auto& steps = view.importView.steps;
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front().first, 0);
  for (size_t i = 1; i < steps.size(); ++i) {
    EXPECT_GE(steps[i].first, steps[i - 1].first);
    EXPECT_EQ(steps[i].second, steps.front().second);
  }
  EXPECT_EQ(steps.back().first, steps.back().second);
  EXPECT_GT(steps.back().second, items);
  EXPECT_TRUE(QFile::exists(labels() + "Traffic/programme.ini"));
}

}  // namespace
