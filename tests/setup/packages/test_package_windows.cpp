// The package windows: the export and import wizard walked step by step
// through its controls, the USB export dialog and the automatic-import
// dialog, each saving screenshots into the build folder's "screenshots".

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include "setup/packages/widgets/frm_export_import_wizard.h"
#include "setup/packages/widgets/frm_export_usb.h"
#include "setup/packages/widgets/frm_setup_import_auto.h"
#include "setup/packages/widgets/open_package_windows.h"
#include "setup/workspace/messages.h"
#include "tests/setup/packages/fake_package_services.h"
#include "tests/setup/packages/package_runs.h"
#include "tests/support/current_owner.h"

namespace {

using packages::frmEXPORT_IMPORT_WIZARD;
using packages_test::RecordingView;

// The window as drawn, saved as screenshots/NAME.png in the build folder.
void shot(QWidget* window, const QString& name) {
  // Works from the folder of the test program, not from the current directory, so the pictures
  // land in the same place however the tests are started.
  const QString folder = QDir(testsupport::bin_dir() + "/..").absolutePath() + "/screenshots/";
  QDir().mkpath(folder);
  // Pending layout and paint events have to run first, or the picture could show the state before
  // the last click.
  QApplication::processEvents();
  EXPECT_TRUE(window->grab().save(folder + name + ".png")) << name.toStdString();
}

// Types the text into the box as the keyboard would.
void type(QLineEdit* box, const QString& text) {
  // Goes through key events because setText would bypass the box's key handling and would not send
  // textEdited. The key code can be 0, since the box inserts the text that the event carries.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
    QApplication::sendEvent(box, &release);
  }
}

// Lets the window run until `done` holds (at most a minute).
bool run_until(const std::function<bool()>& done) {
  // The condition is tested before any event runs, so a state already reached returns at once.
  // After a timeout the result is false, and the callers assert on it so that a worker that hangs
  // ends the test.
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Looks at the direct children only, so a nested item is reached one folder at a time. Returns
// null when no child has the text.
QTreeWidgetItem* child(QTreeWidgetItem* parent, const QString& text) {
  for (int i = 0; i < parent->childCount(); ++i) {
    if (parent->child(i)->text(0) == text) return parent->child(i);
  }
  return nullptr;
}

class PackageWindowTest : public packages_test::PackageTest {
 protected:
  // Prepares a workspace with two templates, an overlay on each, and a playlist whose two events
  // share the overlay News. The base class goes first, because it provides the state and the
  // folders used here. The templates are scanned after their files exist, and the messages are
  // loaded because the tests compare the labels with them.
  void SetUp() override {
    PackageTest::SetUp();
    workspace::load_default_MSG(*stateOwner);
    make_template("Lower Third");
    make_template("Sport/Goal Flash");
    make_overlay("News", "Lower Third");
    make_overlay("Sport/Scores", "Sport/Goal Flash");
    make_event("Promo", "Morning", {"News", "Sport/Scores"});
    make_event("Promo", "Evening", {"News"});
    workspace::scan_templates(*stateOwner);
    // Ends with a slash, so that file names can be appended directly.
    out = base + "out/";
    QDir().mkpath(out);
    workspace::owner().change(workspace::Aspect::kStartup,
                              [&](workspace::Workspace& w) { w.startup.LastExportFolder = out; });
    // Questions are answered by the fixture; a real message box would wait for a user.
    answer_questions(workspace::Answer::kOk);
  }

  // A shown wizard whose workers tick every few milliseconds.
  std::unique_ptr<frmEXPORT_IMPORT_WIZARD> open_wizard() {
    // The caller owns the wizard. It works on the state and services of the fixture, which outlive
    // it because it is a local object of the test.
    auto w = std::make_unique<frmEXPORT_IMPORT_WIZARD>(nullptr, *stateOwner, packageState, services);
    // The intervals are shortened before any run can start. The workers still run through their
    // timers, so the tests must let events pass until the timer stops.
    w->timerEXPORT->setInterval(5);
    w->timer_IMPORT->setInterval(5);
    w->show();
    QApplication::processEvents();
    return w;
  }

  packages_test::FakePackageServices services;
  QString out;
};

TEST_F(PackageWindowTest, ExportWizardWalk) {
  auto w = open_wizard();
  EXPECT_EQ(w->windowTitle(), "Export and Import Wizard");
  // In the order of the step numbers, which start at 1, so step 1 is frames[0].
  const char* const frames[] = {"frameSELECT_ACTION", "frameSELECT_TEMPL",  "frameSELECT_OVL", "frameSELECT_EVPL",
                                "frameEXPORT",        "frameSELECT_IMPORT", "frameIMPORT"};
  for (int step = 1; step <= 7; ++step)
    EXPECT_EQ(w->step_frame(static_cast<packages::WizardStep>(step))->objectName(), frames[step - 1]);
  EXPECT_EQ(w->shown_frame(), w->step_frame(packages::WizardStep::kAction));
  // No action is chosen yet, so there is nothing to go on to.
  EXPECT_FALSE(w->cmdNEXT_ACTION->isEnabled());
  // isVisibleTo asks whether the label would show if the wizard does, which tests the label's own
  // state and not that of the window.
  EXPECT_FALSE(w->labSELECT_IMPORT_FILE->isVisibleTo(w.get()));
  EXPECT_FALSE(w->txtSELECT_IMPORT_FILE->isEnabled());
  shot(w.get(), "package_wizard_1_action");

  // Step 2: the template tree, a proposed name, an invalid one, the export.
  w->selE_TEMPL->click();
  EXPECT_TRUE(w->cmdNEXT_ACTION->isEnabled());
  w->cmdNEXT_ACTION->click();
  ASSERT_EQ(w->shown_frame(), w->step_frame(packages::WizardStep::kTemplate));
  QTreeWidgetItem* root = w->TreeView_TEMPL->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text(0), workspace::MSG(stateOwner->state().messages, workspace::msg::kAllTemplates));
  EXPECT_EQ(w->TreeView_TEMPL->currentItem(), root);
  // The boxes that the three selection steps have in common are kept in arrays: 0 is the template
  // step, 1 the overlay step and 2 the playlist step.
  EXPECT_EQ(w->txtEXPORT_DIR[0]->text(), out);
  EXPECT_EQ(w->labEXPORT_EXT[0]->text(), ".t.zeb");
  QTreeWidgetItem* sport = child(root, "Sport");
  ASSERT_NE(sport, nullptr);
  QTreeWidgetItem* flash = child(sport, "Goal Flash");
  ASSERT_NE(flash, nullptr);
  w->TreeView_TEMPL->setCurrentItem(flash);
  // The proposal takes the last part of the item's name without its folder and turns the blank
  // into an underscore: Sport/Goal Flash gives Goal_Flash.
  EXPECT_EQ(w->txtEXPORT_NAME[0]->text(), "Goal_Flash");
  EXPECT_EQ(w->txtEXPORT_NAME[2]->text(), "Goal_Flash");  // the three steps show the same
  EXPECT_TRUE(w->cmdNEXT_SELECT[0]->isEnabled());
  // The blank makes the name invalid. The message has to appear and NEXT to go off while typing,
  // without leaving the box.
  type(w->txtEXPORT_NAME[0], " x");
  EXPECT_EQ(w->labEXPORT_NAME_ERROR[0]->text(),
            workspace::MSG(stateOwner->state().messages, workspace::msg::kSpacesNotAllowed));
  EXPECT_TRUE(w->labEXPORT_NAME_ERROR[0]->isVisibleTo(w.get()));
  EXPECT_FALSE(w->cmdNEXT_SELECT[0]->isEnabled());
  shot(w.get(), "package_wizard_2_template_bad_name");
  w->txtEXPORT_NAME[0]->clear();
  type(w->txtEXPORT_NAME[0], "Goal");
  EXPECT_TRUE(w->cmdNEXT_SELECT[0]->isEnabled());
  EXPECT_FALSE(w->labEXPORT_NAME_ERROR[0]->isVisibleTo(w.get()));
  shot(w.get(), "package_wizard_2_template");
  w->cmdNEXT_SELECT[0]->click();
  ASSERT_EQ(w->shown_frame(), w->step_frame(packages::WizardStep::kExportRun));
  // Checked straight after the click, before the events run that let the worker finish: during an
  // export the wizard cannot be cancelled.
  EXPECT_FALSE(w->cmdCANCEL->isEnabled());
  // The worker stops its timer when it is done, so the stopped timer marks the end of the run, and
  // the results below are read only after it.
  ASSERT_TRUE(run_until([&] { return !w->timerEXPORT->isActive(); }));
  EXPECT_EQ(w->labEXPORT_RESULT->text(), workspace::MSG(stateOwner->state().messages, workspace::msg::kExportedOk));
  EXPECT_EQ(w->txtEXPORT_FILE->text(), "Goal.t.zeb");
  // Despite its name the box shows the full path with the file name.
  EXPECT_EQ(w->txtEXPORT_FOLDER->text(), out + "Goal.t.zeb");
  // Compared as images, since QImage has a comparison by content and QPixmap has none. Each stage
  // of the run must show the same picture as imgGOOD.
  for (QLabel* image : {w->imgEXPORT_PREPARE0, w->imgEXPORT_PREPARE1, w->imgEXPORT_WRITE}) {
    EXPECT_EQ(image->pixmap(Qt::ReturnByValue).toImage(), w->imgGOOD->pixmap(Qt::ReturnByValue).toImage());
  }
  EXPECT_TRUE(w->cmdCANCEL->isEnabled());
  EXPECT_TRUE(QFile::exists(out + "Goal.t.zeb"));
  shot(w.get(), "package_wizard_5_exported");

  // Step 3 from step 1: the overlay, its template info, the bindings kept in step.
  w->cmdNEXT_EXPORT->click();
  ASSERT_EQ(w->shown_frame(), w->step_frame(packages::WizardStep::kAction));
  w->selE_OVL_TEMPL->click();
  w->cmdNEXT_ACTION->click();
  ASSERT_EQ(w->shown_frame(), w->step_frame(packages::WizardStep::kOverlay));
  EXPECT_EQ(w->TreeView_OVL->topLevelItem(0)->text(0),
            workspace::MSG(stateOwner->state().messages, workspace::msg::kAllOverlays));
  w->TreeView_OVL->setCurrentItem(child(w->TreeView_OVL->topLevelItem(0), "News"));
  EXPECT_EQ(w->txtEXPORT_NAME[1]->text(), "News");
  // Only the beginning is compared, as the label may go on after the template's name.
  EXPECT_TRUE(w->labINFO_OVL->text().startsWith(
      workspace::MSG(stateOwner->state().messages, workspace::msg::kTemplateUsed) + " Lower Third"));
  // One setting is shown by a box on two steps, so a click on the overlay step must also tick the
  // box of the playlist step.
  w->chkINCLUDE_BINDINGS_OVL->click();
  EXPECT_TRUE(w->chkINCLUDE_BINDINGS_PL->isChecked());
  shot(w.get(), "package_wizard_3_overlay");

  // Step 4: the playlist and its summary.
  w->cmdBACK_SELECT[1]->click();
  w->selE_PL_EVENT_OVL_TEMPL->click();
  w->cmdNEXT_ACTION->click();
  ASSERT_EQ(w->shown_frame(), w->step_frame(packages::WizardStep::kPlaylist));
  // The step opens without a playlist chosen, so NEXT stays off until one is.
  EXPECT_FALSE(w->cmdNEXT_SELECT[2]->isEnabled());
  QTreeWidgetItem* promo = child(w->TreeView_EVPL->topLevelItem(0), "Promo");
  ASSERT_NE(promo, nullptr);
  EXPECT_EQ(promo->childCount(), 2);
  w->TreeView_EVPL->setCurrentItem(promo);
  EXPECT_EQ(w->labEXPORT_EXT[2]->text(), ".peot.zeb");
  // One playlist, two events, two overlays and two templates. News is in both Morning and Evening
  // but is counted once, otherwise the overlays would come to three.
  QString info = workspace::MSG(stateOwner->state().messages, workspace::msg::kExportCounts);
  info.replace("$1", "1").replace("$2", "2").replace("$3", "2").replace("$4", "2");
  EXPECT_EQ(w->labINFO_EVPL->text(), info);
  EXPECT_TRUE(w->cmdNEXT_SELECT[2]->isEnabled());
  // Choosing a playlist leaves the tick from the overlay step in place.
  EXPECT_TRUE(w->chkINCLUDE_BINDINGS_PL->isChecked());
  promo->setExpanded(true);
  shot(w.get(), "package_wizard_4_playlist");
  w->cmdNEXT_SELECT[2]->click();
  ASSERT_TRUE(run_until([&] { return !w->timerEXPORT->isActive(); }));
  EXPECT_EQ(w->labEXPORT_RESULT->text(), workspace::MSG(stateOwner->state().messages, workspace::msg::kExportedOk));
  // The bindings box is still ticked, so the overlay's bind.ini is expected in the package.
  EXPECT_TRUE(packages_test::archive_entries(out + "Promo.peot.zeb").contains("overlays/1/bind.ini"));
  // BACK returns to the step the export was started from, which is now the playlist step and not
  // the template step of the first run.
  w->cmdBACK_EXPORT->click();
  EXPECT_EQ(w->shown_frame(), w->step_frame(packages::WizardStep::kPlaylist));

  // Escape closes the wizard; no import was started.
  w->reject();
  EXPECT_FALSE(w->isVisible());
  // Two exports have run by now, and the flag must not count them.
  EXPECT_FALSE(w->wizard().import_started());
}

// Every step takes the same room: the window's size comes from its largest
// step, the hidden ones included, whichever is shown.
TEST_F(PackageWindowTest, EveryStepKeepsTheWizardsSize) {
  // The measures are taken at step 1 before any change and are the standard for all the others.
  auto w = open_wizard();
  const QSize hint = w->sizeHint();
  const QSize size = w->size();
  const QRect place = w->step_frame(packages::WizardStep::kAction)->geometry();
  // Runs from 7 down to 1, so step 1 is shown once more at the end, and a size that grew on the
  // way would be noticed there as well.
  for (int number = 7; number >= 1; --number) {
    const auto step = static_cast<packages::WizardStep>(number);
    // Called directly, without the buttons, so no selection or package is needed to reach a step.
    w->show_step(step);
    // A change of size would come only with the layout events, so they must run before the
    // comparison.
    QApplication::processEvents();
    ASSERT_EQ(w->shown_frame(), w->step_frame(step));
    EXPECT_TRUE(w->step_frame(step)->isVisible()) << number;
    EXPECT_EQ(w->sizeHint(), hint) << number;
    EXPECT_EQ(w->size(), size) << number;
    EXPECT_EQ(w->step_frame(step)->geometry(), place) << number;
  }
}

TEST_F(PackageWindowTest, ImportWizardWalk) {
  RecordingView exportView;
  // The package is made in the first workspace and imported into another one, set up below with
  // only Lower Third in it. That makes one item of the package a conflict and leaves the others
  // new.
  ASSERT_TRUE(packages_test::export_node(*stateOwner, packageState, packages::WizardStep::kPlaylist, "Promo", out, true,
                                         exportView));
  use_workspace(base + "B/Tolsey ZEB Setup/");
  QDir().mkpath(labels() + "Sport");
  QDir().mkpath(templates() + "Sport");
  make_template("Lower Third");
  // Scanned before the wizard opens, so that the existing template is known when the package is
  // compared with the workspace.
  workspace::scan_templates(*stateOwner);

  auto w = open_wizard();
  w->selI->click();
  EXPECT_TRUE(w->labSELECT_IMPORT_FILE->isVisibleTo(w.get()));
  EXPECT_TRUE(w->txtSELECT_IMPORT_FILE->isEnabled());
  // Choosing the import is not enough for NEXT; a package file has to be named too.
  EXPECT_FALSE(w->cmdNEXT_ACTION->isEnabled());
  type(w->txtSELECT_IMPORT_FILE, out + "Promo.peot.zeb");
  // Typing alone stores the path in the settings, with no further confirmation. The later steps
  // read the package from there.
  EXPECT_EQ(workspace::owner().state().startup.LastImportFile, out + "Promo.peot.zeb");
  EXPECT_TRUE(w->cmdNEXT_ACTION->isEnabled());
  shot(w.get(), "package_wizard_1_import");
  w->cmdNEXT_ACTION->click();
  ASSERT_EQ(w->shown_frame(), w->step_frame(packages::WizardStep::kSelectImport));
  // One playlist, two overlays and two templates. The two events are not offered separately; they
  // belong to the playlist's line.
  ASSERT_EQ(w->lstSELECT_IMPORT->count(), 5);
  QStringList shown;
  for (int i = 0; i < w->lstSELECT_IMPORT->count(); ++i) {
    shown << w->lstSELECT_IMPORT->item(i)->text();
    EXPECT_EQ(w->lstSELECT_IMPORT->item(i)->checkState(), Qt::Checked);
  }
  EXPECT_EQ(shown,
            (QStringList{"(p) Promo", "(o) News", "(o) Sport/Scores", "(t) Lower Third", "(t) Sport/Goal Flash"}));
  // The options apply to a single item, so they stay hidden until a line is chosen.
  EXPECT_FALSE(w->frameIMPORT_OPTION->isVisibleTo(w.get()));
  EXPECT_FALSE(w->labIMPORT_SELECT_NOTHING->isVisibleTo(w.get()));
  EXPECT_TRUE(w->cmdNEXT_SELECT_IMPORT->isEnabled());

  // The existing template: both options, rename on; choose overwrite.
  w->lstSELECT_IMPORT->setCurrentRow(3);
  ASSERT_TRUE(w->frameIMPORT_OPTION->isVisibleTo(w.get()));
  EXPECT_EQ(w->labIMPORT_OPTION->text(),
            workspace::MSG(stateOwner->state().messages, workspace::msg::kTemplateAlreadyExistsWorkspace));
  // Renaming is the preset, so an existing item is overwritten only by an explicit choice.
  EXPECT_TRUE(w->selIMPORT_RENAME->isChecked());
  EXPECT_TRUE(w->selIMPORT_OVERWRITE->isEnabled());
  w->selIMPORT_OVERWRITE->click();
  // The click writes to the catalogue at once, and 0 stands for overwriting.
  EXPECT_EQ(workspace::owner().state().PackageCatalogue[4].RenameOnConflict, 0);
  shot(w.get(), "package_wizard_6_items");
  // A new overlay: the options are off.
  w->lstSELECT_IMPORT->setCurrentRow(1);
  EXPECT_EQ(w->labIMPORT_OPTION->text(), workspace::MSG(stateOwner->state().messages, workspace::msg::kOverlayNewOne));
  // A new overlay conflicts with nothing, so there is no choice to make.
  EXPECT_FALSE(w->selIMPORT_RENAME->isEnabled());
  // Unticking every line disables "NEXT >".
  for (int i = 0; i < 5; ++i) w->lstSELECT_IMPORT->item(i)->setCheckState(Qt::Unchecked);
  // With no line ticked there is nothing to import. Ticking the lines again must bring NEXT back
  // without another reading of the package.
  EXPECT_FALSE(w->cmdNEXT_SELECT_IMPORT->isEnabled());
  EXPECT_FALSE(w->frameIMPORT_OPTION->isVisibleTo(w.get()));
  for (int i = 0; i < 5; ++i) w->lstSELECT_IMPORT->item(i)->setCheckState(Qt::Checked);
  EXPECT_TRUE(w->cmdNEXT_SELECT_IMPORT->isEnabled());

  w->cmdNEXT_SELECT_IMPORT->click();
  ASSERT_EQ(w->shown_frame(), w->step_frame(packages::WizardStep::kImportRun));
  ASSERT_TRUE(run_until([&] { return !w->timer_IMPORT->isActive(); }));
  EXPECT_EQ(w->labIMPORT_RESULT->text(), workspace::MSG(stateOwner->state().messages, workspace::msg::kImportedOk));
  // One line for the preparation and then one for each item, in the order of the list.
  EXPECT_EQ(w->txtIMPORT2->toPlainText(),
            workspace::MSG(stateOwner->state().messages, workspace::msg::kPreparingData) +
                "\n(p) Promo\n(o) News\n(o) Sport/Scores\n(t) Lower Third\n(t) Sport/Goal Flash");
  EXPECT_TRUE(QFile::exists(playlists() + "Promo/Morning.KXeve"));
  // Overwriting does not delete the template that was there: its files are expected in the
  // _recycled_ folder.
  EXPECT_TRUE(QFile::exists(templates() + "_recycled_/Lower Third/programme.ini"));
  // The deployment's progress, at its end.
  EXPECT_TRUE(w->prgIMPORT2->isVisibleTo(w.get()));
  // The maximum is higher than the five items, so the bar counts finer steps than whole items.
  EXPECT_GT(w->prgIMPORT2->maximum(), 5);
  EXPECT_EQ(w->prgIMPORT2->value(), w->prgIMPORT2->maximum());
  shot(w.get(), "package_wizard_7_imported");
  EXPECT_TRUE(w->wizard().import_started());

  // Back to step 6 with a package that is refused: the reason is shown.
  ASSERT_TRUE(make_zip(out + "bad.zeb",
                       "z.writestr('ZEB-Setup_Exported.ini', 'H\\r\\n\\r\\nTemplate=1,T\\r\\n')\n"
                       "z.writestr('templates/1/../../x.psd', 'x')"));
  // Set directly, because the way back from the import step does not pass the box of step 1. The
  // package has a readable catalogue, and only the second entry, whose path climbs out of its
  // folder, gives cause for refusal.
  workspace::owner().change(workspace::Aspect::kStartup,
                            [&](workspace::Workspace& ws) { ws.startup.LastImportFile = out + "bad.zeb"; });
  // Going back reads the package again, and by now the settings name the other file. A refused
  // package must leave neither the lines of the first one nor an active NEXT.
  w->cmdBACK_IMPORT->click();
  ASSERT_EQ(w->shown_frame(), w->step_frame(packages::WizardStep::kSelectImport));
  EXPECT_TRUE(w->labIMPORT_SELECT_NOTHING->isVisibleTo(w.get()));
  EXPECT_TRUE(w->labIMPORT_REFUSED->text().contains("leaving")) << w->labIMPORT_REFUSED->text().toStdString();
  EXPECT_EQ(w->lstSELECT_IMPORT->count(), 0);
  EXPECT_FALSE(w->cmdNEXT_SELECT_IMPORT->isEnabled());
  shot(w.get(), "package_wizard_6_refused");
  w->cmdCANCEL->click();
  EXPECT_FALSE(w->isVisible());
}

TEST_F(PackageWindowTest, OpenersShowModallyAndReturn) {
  // Queued before the window opens, because the opener returns only after the window is closed.
  // The call runs once the window's own event loop is going, and finds the window as the active
  // modal widget.
  QTimer::singleShot(0, [] {
    auto* w = dynamic_cast<frmEXPORT_IMPORT_WIZARD*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    // While the window is open the application counts as in use by the user; the opener must set
    // it back to ready after closing, as checked below.
    EXPECT_EQ(workspace::owner().state().control.AppState, workspace::AppStateCode::kUserActive);
    w->cmdCANCEL->click();
  });
  // False, because the wizard was cancelled without an import.
  EXPECT_FALSE(packages::open_export_import_wizard(nullptr, *stateOwner, packageState, services));
  EXPECT_EQ(workspace::owner().state().control.AppState, workspace::AppStateCode::kReady);

  // Without a bound machine the USB dialog tells so and closes by itself.
  packages::open_export_usb(nullptr, *stateOwner, services);
  EXPECT_EQ(questions, QStringList{workspace::MSG(stateOwner->state().messages, workspace::msg::kCannotExportFilesNo)});

  // The same arrangement again: the click on OK has to be waiting before the opener blocks.
  QTimer::singleShot(0, [] {
    auto* w = dynamic_cast<packages::frmSETUP_IMPORT_AUTO*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr);
    w->cmdOK->click();
  });
  packages::open_import_auto_settings(nullptr, *stateOwner, services);
}

TEST_F(PackageWindowTest, UsbExportDialog) {
  // Two machines at the same address that differ only in the last number of their settings, so the
  // file names must take that number in to stay apart.
  workspace::owner().change(workspace::Aspect::kMachines, [](workspace::Workspace& w) {
    for (const char* settings : {"192.168.1.12:5000 TCP 0", "192.168.1.12:5000 TCP 1"}) {
      workspace::KXmach machine;
      machine.IPSettings = settings;
      w.machines.KXmachs.append(machine);
      // upper_bound gives the index of the machine just appended, so the append has to come first.
      w.machines.BoundMachines.append(w.machines.KXmachs.upper_bound());
    }
  });
  // The machines and the current overlay are set before the dialog is built, since it shows the
  // file names as soon as it opens.
  workspace::owner().change(workspace::Aspect::kOverlay,
                            [&](workspace::Workspace& w) { w.overlay.OverlayFolder = labels() + "News/"; });
  write(labels() + "News/temp/temp.markup", "MARKUP");
  const QString usb = base + "media/USB STICK/";
  QDir().mkpath(usb);
  // Takes the place of the folder dialog. The path is captured by value, so the function does not
  // depend on the local variable.
  services.on_pick_folder = [usb](const QString&, const QString&) { return usb; };

  packages::frmEXPORT_USB w(nullptr, *stateOwner, services);
  w.show();
  EXPECT_EQ(w.windowTitle(), "Export for USB Drive");
  // The 012 is the last part of the address, 12, filled up to three digits; the 00 and 01 are the
  // last number of the settings in two digits. Each machine gets one line with its image and its
  // markup file.
  EXPECT_EQ(w.txtFILES->toPlainText(), "im012-00.image, mk012-00.markup\nim012-01.image, mk012-01.markup\n");
  EXPECT_FALSE(w.Timer_UNLOAD->isActive());
  w.cmdFOLDER->click();
  EXPECT_EQ(workspace::owner().state().startup.LastUSBDrive, usb);
  // Only that something is shown is checked, not how the folder is written.
  EXPECT_FALSE(w.txtFOLDER->text().isEmpty());
  // The export finishes within the click, so the results can be checked without waiting for
  // events.
  w.cmdEXPORT->click();
  EXPECT_EQ(w.labDONE->text(), workspace::MSG(stateOwner->state().messages, workspace::msg::kExportedOk));
  EXPECT_TRUE(w.imgOK->isVisibleTo(&w));
  EXPECT_FALSE(w.imgHOURGLASS->isVisibleTo(&w));
  EXPECT_EQ(read(usb + "im012-01.image"), "bank");
  EXPECT_TRUE(w.cmdOK->isEnabled());
  shot(&w, "usb_export");
  w.cmdOK->click();
  EXPECT_FALSE(w.isVisible());
}

TEST_F(PackageWindowTest, AutomaticImportDialog) {
  // Set before the dialog is built, because it fills its boxes from the settings when it opens.
  workspace::owner().change(workspace::Aspect::kStartup, [](workspace::Workspace& w) {
    workspace::StartupSettings& s = w.startup;
    s.ImportAutoScheduleType = workspace::ImportSchedule::kOnceADay;
    s.ImportAutoType = workspace::ImportSource::kFtp;
    s.ImportAutoFtpServer = "ftp.example";
    s.ImportAutoFtpPassword = "kept-secret";
  });
  // A reference to the settings themselves, not a copy, so each later check sees what the dialog
  // has just stored. The changes must arrive while it is open, well before OK is clicked.
  const workspace::StartupSettings& s = workspace::owner().state().startup;
  packages::frmSETUP_IMPORT_AUTO w(nullptr, *stateOwner, services);
  w.show();
  QApplication::processEvents();
  EXPECT_EQ(w.windowTitle(), "Automatic import setup");
  EXPECT_TRUE(w.selDAILY->isChecked());
  // Only the box of the chosen schedule can be edited, and only the frame of the chosen source is
  // visible.
  EXPECT_TRUE(w.txtDAILY->isEnabled());
  EXPECT_FALSE(w.txtPERIOD->isEnabled());
  EXPECT_TRUE(w.selFTP->isChecked());
  EXPECT_TRUE(w.frameFTP->isVisibleTo(&w));
  EXPECT_FALSE(w.frameHTTP->isVisibleTo(&w));
  EXPECT_EQ(w.txtFTP_SERVER->text(), "ftp.example");
  // The password is not shown back; typing replaces it.
  EXPECT_EQ(w.txtFTP_PASSWORD->text(), "");
  EXPECT_EQ(w.txtFTP_PASSWORD->echoMode(), QLineEdit::Password);
  // With the box empty, the placeholder is the only sign that a password is stored.
  EXPECT_FALSE(w.txtFTP_PASSWORD->placeholderText().isEmpty());
  shot(&w, "import_auto_ftp");
  type(w.txtFTP_PASSWORD, "new");
  // The typed text replaces the stored password as a whole and is not added to it. The server's
  // name, which was not touched, must stay as it was.
  EXPECT_EQ(s.ImportAutoFtpPassword, "new");
  EXPECT_EQ(s.ImportAutoFtpServer, "ftp.example");

  // Period: typing stops at nine characters, the check runs on Enter.
  w.selPERIOD->click();
  EXPECT_EQ(s.ImportAutoScheduleType, workspace::ImportSchedule::kPeriodically);
  EXPECT_TRUE(w.txtPERIOD->isEnabled());
  w.txtPERIOD->clear();
  // Ten characters are typed and the last one is dropped: 0:00:20123 becomes 0:00:2012. What
  // remains is not corrected yet, although it is no sensible time.
  type(w.txtPERIOD, "0:00:20123");
  EXPECT_EQ(w.txtPERIOD->text(), "0:00:2012");
  // Set without key events, so the check does not run until the Enter key below. Twenty seconds
  // are too short and are raised to 0:01:00, both in the box and in the settings.
  w.txtPERIOD->setText("0:00:20");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w.txtPERIOD, &enter);
  EXPECT_EQ(w.txtPERIOD->text(), "0:01:00");
  EXPECT_EQ(s.ImportAutoPeriod, "0:01:00");

  // Changing the source stores the new type at once and swaps the visible frame.
  w.selHTTP->click();
  EXPECT_EQ(s.ImportAutoType, workspace::ImportSource::kHttp);
  EXPECT_TRUE(w.frameHTTP->isVisibleTo(&w));
  EXPECT_FALSE(w.frameFTP->isVisibleTo(&w));
  type(w.txtHTTP, "host/p.zeb");
  EXPECT_EQ(s.ImportAutoHttp, "host/p.zeb");
  shot(&w, "import_auto_http");
  w.cmdOK->click();
  EXPECT_FALSE(w.isVisible());
}

}  // namespace
