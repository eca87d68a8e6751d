// The main window on the offscreen platform: the start-up on a table of
// workspaces, the shutdown, the timers, the mode switch, control locking,
// the clock, the machine-list run and the guards against re-entry.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "common/strings.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/forms/widgets/frm_inputbox.h"
#include "setup/mainwindow/clock_texts.h"
#include "setup/mainwindow/main_timers.h"
#include "setup/mainwindow/startup_logic.h"
#include "setup/mainwindow/widgets/control_part.h"
#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/fields_part.h"
#include "setup/mainwindow/widgets/font_workaround_part.h"
#include "setup/mainwindow/widgets/load_part.h"
#include "setup/mainwindow/widgets/new_overlay_part.h"
#include "setup/mainwindow/widgets/packages_part.h"
#include "setup/mainwindow/widgets/scheduling_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/mainwindow/work_modes.h"
#include "setup/program/program.h"
#include "setup/workspace/startup_settings.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using workspace::owner;

class MainWindowStartTest : public mainwindow_test::MainWindowTest {};

// A port of 127.0.0.1 that nothing listens on (0 when none was found).
quint16 free_control_port() {
  QTcpServer probe;
  return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A start-up settings file of an earlier run (the program writes it), its
// control server's port a free one.
void write_startup_file(int mainX, int mainY) {
  workspace::restore_settings_ini(workspace::owner());
  QDir().mkpath(owner().state().settings.RootFolder);
  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) {
    w.startup.MainX = mainX;
    w.startup.MainY = mainY;
    w.startup.ControlPort = free_control_port();
  });
  ASSERT_TRUE(workspace::save_startup_ini(workspace::owner()));
}

// The external control's switch and status are the control part's; it runs
// the commands of the load part (the load frame), which the window's own
// ticks and start-up steps leave to the stand-in.
void add_control_part(mainwindow::frmMAIN& w, program::SubsystemStates& subsystems, mainwindow::MainParts& p) {
  mainwindow::LoadPart* load = mainwindow::load_part(w);
  if (load == nullptr) load = mainwindow_test::add_load_part(w, subsystems, p, false);
  p.control = new mainwindow::ControlPart(w, w.state_owner(), {*p.tree, *p.fields, *p.devices, *load});
}

TEST_F(MainWindowStartTest, StartUpOnATableOfWorkspaces) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    QString arguments;
    const char* mode;
    bool firstRun;
    const char* told = nullptr;  // what the only message says; nullptr: no message
  } cases[] = {
      {"fresh workspace", [] {}, QString(), "frameSETUP", true},
      {"earlier run with a machine",
       [this] {
         write_startup_file(0, 0);
         write_machine_list();
       },
       QString(), "frameSELECT", false},
      {"damaged settings files",
       [this] {
         write(base + "settings.ini", QByteArray("\x00\xFF\xFE garbage = = =\r\n[[[", 22));
         write(startup_file(), QByteArray(4000, '\xFF'));
         write(labels() + "machines.ini",
               QByteArray("Machine = studio\r\n\xFF\xFE\x00junk\r\nIP Settings = ::::\r\n", 47));
       },
       QStringLiteral("/i:SETTINGS"), "frameSELECT", false, "is kept as"},
      {"missing labels folder", [] { write_startup_file(0, 0); }, QString(), "frameSETUP", false},
      {"unattended start",
       [this] {
         write_startup_file(0, 0);
         write_machine_list();
       },
       QStringLiteral("/a"), "frameBATCH", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(root()).removeRecursively();
    restart();
    c.prepare();
    const QByteArray machinesBefore = read(labels() + "machines.ini");
    QString arguments = c.arguments;
    arguments.replace(QStringLiteral("SETTINGS"), base + "settings.ini");
    restart(arguments);
    asked.clear();
    int firstRunShown = 0;
    if (c.firstRun)
      testsupport::on_next_modal([&](QWidget* modal) {
        if (modal && modal->objectName() == QLatin1String("frmPREPARING")) ++firstRunShown;
      });
    ASSERT_TRUE(start());
    EXPECT_EQ(mode(), c.mode);
    EXPECT_EQ(firstRunShown, c.firstRun ? 1 : 0);
    EXPECT_EQ(owner().state().startup.StartupFileMissing, c.firstRun);
    EXPECT_TRUE(QFileInfo(labels()).isDir());
    EXPECT_TRUE(QFileInfo(root() + "001/TEMP").isDir());
    EXPECT_EQ(read(labels() + "machines.ini"), machinesBefore);  // nothing lost
    if (c.firstRun) {
      EXPECT_TRUE(QFileInfo::exists(labels() + "Example/programme.ini"));
    }
    if (c.arguments == QLatin1String("/a")) {
      EXPECT_TRUE(owner().state().startup.SchedulingEnabled);
      EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kBusyScheduling);
    }
    if (c.told == nullptr) {
      EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join('|'));
    } else {
      ASSERT_EQ(asked.size(), 1) << qPrintable(asked.join('|'));
      EXPECT_TRUE(asked[0].contains(QLatin1String(c.told))) << qPrintable(asked[0]);
    }
  }
}

TEST_F(MainWindowStartTest, StartUpFillsTextsBrandingAndSetupBoxes) {
  write_startup_file(0, 0);
  restart(QStringLiteral("/c:1"));
  // The automatic import's button is the packages part's.
  ASSERT_TRUE(start_with([](mainwindow::frmMAIN& w, program::SubsystemStates& subsystems, mainwindow::MainParts& p) {
    // The tree part's widgets; the tree the start-up fills is the stand-in.
    new mainwindow::TreePart(w, w.state_owner(), *p.devices);
    add_control_part(w, subsystems, p);
    p.packages = new mainwindow::PackagesPart(w, w.state_owner(), subsystems.packages, *p.tree,
                                              *mainwindow::load_part(w), w.dialog_busy());
  }));
  mainwindow::frmMAIN& w = *window;
  EXPECT_EQ(w.windowTitle(), workspace::MSG(workspace::msg::kVersion));
  EXPECT_EQ(w.txtABOUT->text(), workspace::MSG(workspace::msg::kVersion));
  EXPECT_EQ(w.labWARNING->text(), workspace::MSG(workspace::msg::kAbout));
  EXPECT_FALSE(w.imgBRAND1->pixmap(Qt::ReturnByValue).isNull());  // logo-T97.gif
  EXPECT_EQ(w.labURL->text(), "");
  EXPECT_EQ(w.labGENERAL->text(), "Information (TolseyZEBSetup-info.txt)");
  EXPECT_TRUE(w.txtINFOTEXT->toPlainText().startsWith("Tolsey ZEB Setup prepares"));  // mark removed
  EXPECT_EQ(w.labEULA->text(), "License agreement (EULA.txt)");
  EXPECT_FALSE(w.txtEULA->toPlainText().isEmpty());
  EXPECT_TRUE(w.cmdTONGUE->isHidden());
  EXPECT_TRUE(w.chkIMPORT_AUTO_ENABLE->isHidden());  // no "/b"
  EXPECT_TRUE(mainwindow::packages_part(w)->cmdIMPORT_AUTO->isHidden());
  EXPECT_TRUE(mainwindow::control_part(w)->chkCONTROL_ENABLE->isChecked());
  EXPECT_EQ(mainwindow::control_part(w)->txtCONTOL_STATE->text(),
            workspace::MSG(workspace::msg::kControllerNotConnected));
  // The automatic import's label follows the external control's switch.
  EXPECT_EQ(w.txtIMPORT_AUTO_STATE->text(), workspace::MSG(workspace::msg::kAutomaticImportNotUsed));
  EXPECT_EQ(w.comboLANG->currentText(), "EN English");
  EXPECT_FALSE(mainwindow::tree_part(w)->labMACHINEPROPERTIES->isHidden());
  EXPECT_EQ(mainwindow::load_part(w)->chkPLAYAFTER->isChecked(), owner().state().startup.PlayAfterLoad);
}

TEST_F(MainWindowStartTest, CaptionsTooltipsAndMessagesComeFromTheLanguageFile) {
  env.programFolder = programFolder();  // the test's own, with a German language file
  env.dataFolder = env.programFolder;
  restart(QStringLiteral("/c:1"));
  write(programFolder() + "KX-Labels_DE.lng",
        workspace_test::crlf({";language", "Language=Deutsch", "Chapter=frmMAIN", "Name=cmdLOAD",
                              "Caption=&Overlay in die Maschine laden", "Tooltip=Rendern und laden", "Name=labSETUP",
                              "Caption=Einstellungen && Info", "Chapter=frmINPUTBOX", "Name=cmdCANCEL",
                              "Caption=Abbrechen", "Message=MSG(250)", "Caption=Steuerung nicht verbunden"}));
  workspace::restore_settings_ini(workspace::owner());
  QDir().mkpath(owner().state().settings.RootFolder);
  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) {
    w.startup.Tongue = QStringLiteral("DE");
    w.startup.ControlPort = free_control_port();
  });
  ASSERT_TRUE(workspace::save_startup_ini(workspace::owner()));
  restart(QStringLiteral("/c:1"));
  ASSERT_TRUE(start_with(add_control_part));
  EXPECT_EQ(mainwindow::load_part(*window)->cmdLOAD->text(), "&Overlay in die Maschine laden");
  EXPECT_EQ(mainwindow::load_part(*window)->cmdLOAD->toolTip(), "Rendern und laden");
  EXPECT_EQ(window->labSETUP->text(), "Einstellungen && Info");  // shown with one "&"
  EXPECT_EQ(mainwindow::control_part(*window)->txtCONTOL_STATE->text(), "Steuerung nicht verbunden");
  EXPECT_EQ(window->comboLANG->currentText(), "DE Deutsch");
  EXPECT_EQ(window->windowTitle(), workspace::MSG(workspace::msg::kVersion));
  forms::frmINPUTBOX box(nullptr, stateOwner->state());
  EXPECT_EQ(box.cmdCANCEL->text(), "Abbrechen");
}

TEST_F(MainWindowStartTest, SwitchesSavedAtTheEndComeBackAtTheNextStart) {
  write_startup_file(0, 0);
  restart();
  ASSERT_TRUE(start_with(add_control_part));
  const bool playAfter = mainwindow::load_part(*window)->chkPLAYAFTER->isChecked();
  EXPECT_EQ(window->txtIMPORT_AUTO_STATE->text(), "");  // the control is off
  mainwindow::load_part(*window)->chkPLAYAFTER->click();
  mainwindow::control_part(*window)->chkCONTROL_ENABLE->click();
  // The automatic import's label is set at start-up only.
  EXPECT_EQ(window->txtIMPORT_AUTO_STATE->text(), "");
  ASSERT_TRUE(window->close());
  restart();
  ASSERT_TRUE(start_with(add_control_part));
  EXPECT_EQ(mainwindow::load_part(*window)->chkPLAYAFTER->isChecked(), !playAfter);
  EXPECT_TRUE(mainwindow::control_part(*window)->chkCONTROL_ENABLE->isChecked());
  EXPECT_EQ(mainwindow::control_part(*window)->txtCONTOL_STATE->text(),
            workspace::MSG(workspace::msg::kControllerNotConnected));
  EXPECT_EQ(window->txtIMPORT_AUTO_STATE->text(), workspace::MSG(workspace::msg::kAutomaticImportNotUsed));
}

// The temp folder replaced by a link to a folder outside the workspace: the
// start-up removes the link and makes a real, empty temp folder; the
// folder outside keeps its file and sub-folder. The clean-up of the labels
// folder keeps its hidden files.
TEST_F(MainWindowStartTest, StartUpEmptiesNothingThroughALinkedTempFolder) {
  write_startup_file(0, 0);
  const QString temp = root() + "001/TEMP";
  const QString outside = base + "outside/";
  ASSERT_TRUE(write(outside + "keep.txt", "k"));
  ASSERT_TRUE(write(outside + "sub/deep.txt", "d"));
  ASSERT_TRUE(write(labels() + ".settings-backup", "h"));
  QDir(temp).removeRecursively();
  ASSERT_TRUE(QFile::link(base + "outside", temp));
  restart();
  ASSERT_TRUE(start());
  EXPECT_EQ(read(outside + "keep.txt"), "k");
  EXPECT_EQ(read(outside + "sub/deep.txt"), "d");
  EXPECT_FALSE(QFileInfo(temp).isSymLink());
  EXPECT_TRUE(QFileInfo(temp).isDir());
  EXPECT_EQ(read(labels() + ".settings-backup"), "h");
  EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join('|'));
}

// A start-up file cut short (by a full disk, say) is kept aside at the
// start and the operator is told; the shutdown then writes a whole one.
TEST_F(MainWindowStartTest, ADamagedStartupFileIsKeptAsideAndTheOperatorIsTold) {
  write_startup_file(0, 0);
  const QByteArray whole = read(startup_file());
  ASSERT_FALSE(whole.isEmpty());
  const QByteArray half = whole.left(whole.size() / 2);
  ASSERT_TRUE(write(startup_file(), half));
  restart();
  ASSERT_TRUE(start());
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains(startup_file() + ".damaged")) << qPrintable(asked[0]);
  EXPECT_EQ(read(startup_file() + ".damaged"), half);
  ASSERT_TRUE(window->close());
  EXPECT_TRUE(workspace::startup_file_is_own(startup_file()));
  EXPECT_EQ(read(startup_file() + ".damaged"), half);
  // The next start finds the program's own file and says nothing.
  restart();
  asked.clear();
  ASSERT_TRUE(start());
  EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join('|'));
}

TEST_F(MainWindowStartTest, EveryTimerExistsWithItsDesign) {
  ASSERT_TRUE(start());
  for (const mainwindow::TimerDesign& d : mainwindow::kMainTimers) {
    auto* t = window->findChild<QTimer*>(QString::fromLatin1(d.name));
    ASSERT_NE(t, nullptr) << d.name;
    EXPECT_EQ(t->interval(), d.intervalMs) << d.name;
    // Running after the start-up: those that start enabled, and timer_CONTROL.
    const bool running = d.enabledAtDesign || QLatin1String(d.name) == QLatin1String("timer_CONTROL");
    EXPECT_EQ(t->isActive(), running) << d.name;
  }
}

// The program puts every part of the main window in place, each the
// window's child; a window without every part does not start.
TEST_F(MainWindowStartTest, TheProgramPutsEveryPartOfTheWindowInPlace) {
  window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->missing_parts(), "");
  for (const char* name : {"TreePart", "TreeCommandsPart", "FieldsPart", "LoadPart", "DevicesPart", "PackagesPart",
                           "SchedulingPart", "ControlPart", "QuilloPart", "NewOverlayPart", "FontWorkaroundPart"})
    EXPECT_NE(window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly), nullptr) << name;
  EXPECT_EQ(mainwindow::tree_part(*window)->parent(), window.get());
  EXPECT_EQ(mainwindow::control_part(*window)->parent(), window.get());
  EXPECT_NE(mainwindow::scheduling_panel(*window), nullptr);
  EXPECT_NE(mainwindow::font_workaround_part(*window)->cmdFONT_WORKAROUND, nullptr);
  // A part's controls take their place among the window's own, in the tab
  // order and (beside their siblings) in the stacking order: "+" and "++"
  // right after the tree's caption, the Setup buttons in their fixed
  // place.
  const mainwindow::NewOverlayPart* plus = mainwindow::new_overlay_part(*window);
  ASSERT_NE(plus, nullptr);
  const mainwindow::ControlPart* control = mainwindow::control_part(*window);
  // The playback panel between the overlay panel and the load frame.
  const mainwindow::DevicesPart* devices = mainwindow::devices_part(*window);
  EXPECT_EQ(mainwindow::tree_part(*window)->labMACHINEPROPERTIES->nextInFocusChain(), devices->framePLAY);
  EXPECT_EQ(devices->framePLAY->nextInFocusChain(), devices->ledONLINE);
  EXPECT_EQ(devices->txtCURR_PROGRAM->nextInFocusChain(), mainwindow::load_part(*window)->frameLOAD);
  const QObjectList overlayFrames = window->frameSELECT->children();
  EXPECT_EQ(overlayFrames.indexOf(devices->framePLAY) + 1,
            overlayFrames.indexOf(mainwindow::load_part(*window)->frameLOAD));
  EXPECT_EQ(overlayFrames.indexOf(devices->framePLAY) - 1,
            overlayFrames.indexOf(mainwindow::tree_part(*window)->framePROPERTIES));
  // The tree with its texts after "+" and "++" (the tree view's own widgets
  // right after it), then the field panel, the overlay panel with the
  // caption of the bound machines first, the playback panel, the load
  // frame; the rest of the overlay panel after the window's own controls.
  const mainwindow::TreePart* tree = mainwindow::tree_part(*window);
  const mainwindow::FieldsPart* fields = mainwindow::fields_part(*window);
  ASSERT_NE(fields, nullptr);
  const QList<const QObject*> stacking = {window->labMYOVERLAYS,   plus->cmdADD_ITEM,
                                          plus->cmdADD_ITEM_TEMPL, tree->TreeView1,
                                          tree->txtLISTINFO,       tree->labANALYSING,
                                          fields->frameITEMSET,    tree->framePROPERTIES,
                                          devices->framePLAY,      mainwindow::load_part(*window)->frameLOAD};
  EXPECT_EQ(QList<const QObject*>(overlayFrames.begin(), overlayFrames.end()), stacking);
  const QWidget* afterTree = tree->TreeView1->nextInFocusChain();
  while (tree->TreeView1->isAncestorOf(afterTree)) afterTree = afterTree->nextInFocusChain();
  EXPECT_EQ(afterTree, tree->txtLISTINFO);
  EXPECT_EQ(tree->txtLISTINFO->nextInFocusChain(), tree->labANALYSING);
  EXPECT_EQ(tree->labANALYSING->nextInFocusChain(), fields->frameITEMSET);
  EXPECT_EQ(tree->TreeView1->focusPolicy(), QTreeWidget().focusPolicy());
  EXPECT_EQ(tree->framePROPERTIES->nextInFocusChain(), tree->labMACHINEPROPERTIES);
  const QWidget* beforePanel = tree->txtITEM_NAME->previousInFocusChain();
  EXPECT_TRUE(beforePanel == window->txtEULA || window->txtEULA->isAncestorOf(beforePanel));
  const QObjectList panel = tree->framePROPERTIES->children();
  EXPECT_EQ(panel.indexOf(tree->labMACHINEPROPERTIES), 0);
  EXPECT_EQ(panel.indexOf(tree->txtITEM_NAME), 1);
  EXPECT_EQ(panel.indexOf(tree->labWARNING_TEXT) + 1,
            panel.indexOf(mainwindow::font_workaround_part(*window)->cmdFONT_WORKAROUND));
  EXPECT_EQ(tree->labWARNING_TEXT->nextInFocusChain(), mainwindow::font_workaround_part(*window)->cmdFONT_WORKAROUND);
  EXPECT_EQ(tree->mnuITEMS->parent(), window.get());
  // The field panel between the tree and the overlay panel, every row's
  // text box right after its row's box.
  EXPECT_EQ(overlayFrames.indexOf(fields->frameITEMSET) + 1,
            overlayFrames.indexOf(mainwindow::tree_part(*window)->framePROPERTIES));
  EXPECT_EQ(fields->cmdBIND->nextInFocusChain(), mainwindow::tree_part(*window)->framePROPERTIES);
  for (int r = 0; r + 1 < mainwindow::FieldsPart::kItemRows; ++r) {
    EXPECT_EQ(fields->cmbITEM[r]->lineEdit()->nextInFocusChain(), fields->labITEM[r + 1]) << r;
    EXPECT_EQ(fields->cmbITEM[r]->focusPolicy(), Qt::WheelFocus) << r;
  }
  EXPECT_EQ(fields->cmbITEM[10]->lineEdit()->nextInFocusChain(), fields->scrollITEMSET);
  // The first control of its frame.
  EXPECT_EQ(window->frameSETUP_CONTROL->nextInFocusChain(), control->chkCONTROL_ENABLE);
  EXPECT_EQ(control->chkCONTROL_ENABLE->nextInFocusChain(), control->cmdSETUP_EXT_CONTROL);
  EXPECT_EQ(window->frameSETUP_CONTROL->children().indexOf(control->chkCONTROL_ENABLE), 0);
  struct Placed {
    const QWidget* widget;
    const QWidget* before;
    const QWidget* after;
  };
  const Placed placed[] = {
      {plus->cmdADD_ITEM, window->labMYOVERLAYS, plus->cmdADD_ITEM_TEMPL},
      {plus->cmdADD_ITEM_TEMPL, plus->cmdADD_ITEM, mainwindow::tree_part(*window)->TreeView1},
      {fields->frameITEMSET, mainwindow::tree_part(*window)->labANALYSING, fields->labITEM[0]},
      {fields->cmbITEM[0], fields->lstITEM[0], fields->cmbITEM[0]->lineEdit()},
      {fields->cmdBIND, fields->cmdEDIT_DESRC_ITEM, mainwindow::tree_part(*window)->framePROPERTIES},
      {mainwindow::packages_part(*window)->cmdEXPORT_IMPORT, window->cmdMANAG_MACH, window->frameSETUP_CONTROL},
      {mainwindow::packages_part(*window)->cmdIMPORT_AUTO, window->chkIMPORT_AUTO_ENABLE, window->frameSETUP_LANGUAGE},
      {mainwindow::packages_part(*window)->cmdEXPORT_USB, mainwindow::load_part(*window)->cmdSHOW_RENDERED,
       mainwindow::load_part(*window)->lstRENDERED},
      {control->cmdSETUP_EXT_CONTROL, control->chkCONTROL_ENABLE, control->txtCONTOL_STATE},
      {control->txtCONTOL_STATE, control->cmdSETUP_EXT_CONTROL, window->frameSETUP_IMPORT},
  };
  for (const Placed& p : placed) {
    ASSERT_NE(p.widget, nullptr);
    SCOPED_TRACE(p.widget->objectName().toStdString());
    EXPECT_EQ(p.before->nextInFocusChain(), p.widget);
    EXPECT_EQ(p.widget->nextInFocusChain(), p.after);
    const QObjectList stacked = p.widget->parentWidget()->children();
    EXPECT_EQ(stacked.indexOf(const_cast<QWidget*>(p.widget)), stacked.indexOf(const_cast<QWidget*>(p.before)) + 1);
  }
  // The load frame's controls in their fixed order, the frame the last of
  // the Overlays mode's, the Scheduling mode's frame next in the tab order;
  // the rendered list keeps taking the focus.
  const mainwindow::LoadPart* load = mainwindow::load_part(*window);
  const QWidget* loadOrder[] = {load->frameLOAD,        load->cmdREBUILDLABEL,
                                load->cmdSHOW_RENDERED, mainwindow::packages_part(*window)->cmdEXPORT_USB,
                                load->lstRENDERED,      load->labUSED,
                                load->frameQUILLO,      load->cmdLOAD,
                                load->chkPLAYAFTER,     load->chkTOFAILED,
                                load->linePROGFRAME1,   load->linePROGBAR1,
                                load->labPROG1,         load->txtDONE,
                                load->cmdINFO_LOADED,   window->frameBATCH};
  for (size_t i = 0; i + 1 < std::size(loadOrder); ++i) {
    SCOPED_TRACE(loadOrder[i]->objectName().toStdString());
    const QWidget* next = loadOrder[i]->nextInFocusChain();
    // The list's own viewport and scroll bars come right after it.
    while (loadOrder[i] == load->lstRENDERED && load->lstRENDERED->isAncestorOf(next)) next = next->nextInFocusChain();
    EXPECT_EQ(next, loadOrder[i + 1]);
    if (i > 0 && i + 2 < std::size(loadOrder)) {
      const QObjectList stacked = load->frameLOAD->children();
      EXPECT_EQ(stacked.indexOf(const_cast<QWidget*>(loadOrder[i])) + 1,
                stacked.indexOf(const_cast<QWidget*>(loadOrder[i + 1])));
    }
  }
  EXPECT_EQ(overlayFrames.last(), load->frameLOAD);
  EXPECT_EQ(load->lstRENDERED->focusPolicy(), Qt::StrongFocus);

  mainwindow::MainWindowOwner bareState;
  mainwindow::frmMAIN bare(*stateOwner, bareState, *programRender);
  mainwindow::MainParts parts = fakes.parts();
  parts.control = nullptr;
  parts.tree = nullptr;
  try {
    bare.set_parts(parts);
    ADD_FAILURE() << "parts missing, and taken";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("tree, "), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("external control"), std::string::npos) << e.what();
  }
  EXPECT_THROW(bare.Form_Load(), std::logic_error);
}

// The description edited in the field panel shows in the overlay panel at
// once: the fields part asks for the panel, the program's parts show it.
TEST_F(MainWindowStartTest, TheFieldPanelsDescriptionReachesTheOverlayPanel) {
  window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
  ASSERT_NE(window, nullptr);
  window->btnSELECT_Click();
  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_overlay("Example"));
  mainwindow::FieldsPart* fields = mainwindow::fields_part(*window);
  ASSERT_TRUE(fields->cmdEDIT_DESRC_ITEM->isEnabled());
  EXPECT_TRUE(fields->imgUPDATE_SETTINGS->isHidden());
  testsupport::on_next_modal([&](QWidget* modal) {
    auto* box = dynamic_cast<forms::frmINPUTBOX*>(modal);
    ASSERT_NE(box, nullptr);
    box->txtINPUT->setText(QStringLiteral("Studio wall, evening"));
    box->cmdOK->click();
  });
  fields->cmdEDIT_DESRC_ITEM->click();
  EXPECT_EQ(owner().state().fields.OverlayComment, "Studio wall, evening");
  EXPECT_EQ(mainwindow::tree_part(*window)->txtCOMMENT_ITEM->text(), "Studio wall, evening");
  EXPECT_FALSE(fields->imgUPDATE_SETTINGS->isHidden());
}

// The style keeps a picture of a box for each palette it draws the box
// with (in Qt's pixmap cache, up to its 10 MiB). A refresh of the field
// panel, which each change of the fields makes, and each paint draw a row's
// box with the palette it had: one picture for each look, not one more for
// each paint (a box coloured by a style sheet got a palette made afresh at
// each paint, and the program grew by 12 MB over the first render-and-load
// cycles).
TEST_F(MainWindowStartTest, TheFieldPanelsBoxesAreDrawnWithOnePaletteForEachLook) {
  struct PalettesSeen : QProxyStyle {
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
      if (control == CC_ComboBox) keys[widget].insert(option->palette.cacheKey());
      QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    mutable std::map<const QWidget*, std::set<qint64>> keys;
  };
  window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
  ASSERT_NE(window, nullptr);
  window->btnSELECT_Click();
  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_overlay("Example"));
  mainwindow::FieldsPart* fields = mainwindow::fields_part(*window);
  std::vector<QComboBox*> boxes;
  for (int r = 0; r < mainwindow::FieldsPart::kItemRows; ++r) {
    for (QComboBox* box : {fields->lstITEM[r], fields->cmbITEM[r]}) {
      if (!box->isHidden()) boxes.push_back(box);
    }
  }
  ASSERT_GE(boxes.size(), 2u);
  PalettesSeen style;
  for (QComboBox* box : boxes) box->setStyle(&style);
  for (int round = 0; round < 5; ++round) {
    stateOwner->change(workspace::Aspect::kFields, [](workspace::Workspace&) {});
    for (QComboBox* box : boxes) box->grab();
  }
  for (QComboBox* box : boxes) {
    EXPECT_EQ(style.keys[box].size(), 1u) << box->objectName().toStdString() << " " << box->property("index").toInt();
  }
  const QColor current = boxes.front()->palette().color(QPalette::Button);
  EXPECT_EQ(current.rgb() & 0xFFFFFF, 0xFFFFC0u);  // the current row's colour
  for (QComboBox* box : boxes) box->setStyle(nullptr);
}

// What the window and its parts show follows the owner's announcements: a
// change made through the owner alone, by none of their handlers, reaches
// the widgets that show it.
TEST_F(MainWindowStartTest, AChangeThroughTheOwnerAloneReachesThePartsWidgets) {
  window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
  ASSERT_NE(window, nullptr);
  const QCheckBox* controlEnable = mainwindow::control_part(*window)->chkCONTROL_ENABLE;
  const QPushButton* exportUsb = mainwindow::packages_part(*window)->cmdEXPORT_USB;
  const auto highlighted = [](const QWidget* w) {
    return (w->palette().color(QPalette::Window).rgb() & 0xFFFFFF) == mainwindow::kModeHighlightRgb;
  };
  // A change of the shared state through the owner, of the window's own
  // through the window's holder.
  const auto shared = [this](workspace::Aspect aspect, std::function<void(workspace::Workspace&)> edit) {
    return [this, aspect, edit] { stateOwner->change(aspect, edit); };
  };
  const auto own = [this](mainwindow::WorkMode mode) {
    return [this, mode] {
      window->main_state().change(mainwindow::MainWindowAspect::kWorkMode,
                                  [mode](mainwindow::MainWindowState& m) { m.Mode = mode; });
    };
  };
  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<bool()> shown;
  } cases[] = {
      {"control switched on",
       shared(workspace::Aspect::kStartup, [](workspace::Workspace& w) { w.startup.ControlEnabled = true; }),
       [&] { return controlEnable->isChecked(); }},
      {"control switched off",
       shared(workspace::Aspect::kStartup, [](workspace::Workspace& w) { w.startup.ControlEnabled = false; }),
       [&] { return !controlEnable->isChecked(); }},
      {"a failed render",
       shared(workspace::Aspect::kResults,
              [](workspace::Workspace& w) { w.runs.render.RenderErrors.append(QStringLiteral("Template damaged")); }),
       [&] { return !exportUsb->isEnabled(); }},
      {"a render without errors",
       shared(workspace::Aspect::kResults, [](workspace::Workspace& w) { w.runs.render.RenderErrors.clear(); }),
       [&] { return exportUsb->isEnabled(); }},
      {"the Scheduling mode", own(mainwindow::WorkMode::kScheduling),
       [&] { return mode() == "frameBATCH" && highlighted(window->btnBATCH) && !highlighted(window->btnSETUP); }},
      {"the Setup mode", own(mainwindow::WorkMode::kSetup),
       [&] { return mode() == "frameSETUP" && highlighted(window->btnSETUP) && !highlighted(window->btnBATCH); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    EXPECT_TRUE(c.shown());
  }
}

// The load and control parts run on the window's own timers: the lanes get
// their slots at the start-up and start and stop their lane timer; the
// control server follows chkCONTROL_ENABLE at timer_CONTROL's ticks, answers
// a controller and shows its state in txtCONTOL_STATE; cmdSETUP_EXT_CONTROL
// opens the settings window.
TEST_F(MainWindowStartTest, LoadAndControlPartsRunOnTheWindowsTimers) {
  window =
      program::open_main_window(*stateOwner, *subsystemStates, *programRender,
                                [this](mainwindow::frmMAIN& w, program::SubsystemStates& subsystems) {
                                  mainwindow::MainParts parts = fakes.parts();
                                  mainwindow::LoadPart* load = mainwindow_test::add_load_part(w, subsystems, parts);
                                  parts.control =
                                      new mainwindow::ControlPart(w, w.state_owner(),
                                                                  {*parts.tree, *parts.fields, *parts.devices, *load});
                                  return parts;
                                });
  ASSERT_NE(window, nullptr);
  const auto& lanes = subsystemStates->pipeline.state().lanes;
  EXPECT_EQ(lanes[0].SlotCount, owner().state().settings.MaxProcesses);
  EXPECT_EQ(lanes[1].SlotCount, owner().state().settings.MaxProcesses);
  EXPECT_EQ(lanes[2].SlotCount, owner().state().settings.MaxPellams);
  EXPECT_EQ(lanes[2].TaskBudget, pipeline::kLaneTaskBudget);

  pipeline::JobLaneRunner& lane3 = mainwindow::load_part(*window)->lanes().Parallel3;
  lane3.set_starter([](const QString&, const QString&) { return pipeline::LaneStart{}; });
  lane3.lane_add_task(root(), "load.cmd", "pellam", "key", QString());
  lane3.lane_start(true);
  EXPECT_TRUE(window->Timer_PARALLEL3->isActive());
  EXPECT_FALSE(window->Timer_PARALLEL->isActive());
  // Its ticks come from the window's timer; the task that cannot start ends.
  ASSERT_TRUE(testsupport::pump_until([&] { return lanes[2].ActiveTasks == 0; }, 5000));
  EXPECT_EQ(lanes[2].TaskQueue[1].Result.End, pipeline::LaneTaskEnd::kNotStarted);
  EXPECT_FALSE(window->Timer_PARALLEL3->isActive());

  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  owner().change(workspace::Aspect::kStartup,
                 [&](workspace::Workspace& w) { w.startup.ControlPort = probe.serverPort(); });
  probe.close();
  mainwindow::ControlPart& control = *mainwindow::control_part(*window);
  control::ControlServer& server = control.server();
  EXPECT_FALSE(server.listening());
  EXPECT_TRUE(control.txtCONTOL_STATE->text().isEmpty());
  control.chkCONTROL_ENABLE->click();
  ASSERT_TRUE(testsupport::pump_until([&] { return server.listening(); }, 5000));
  EXPECT_EQ(control.txtCONTOL_STATE->text(), workspace::MSG(workspace::msg::kControllerNotConnected));
  QTcpSocket controller;
  controller.connectToHost(QHostAddress::LocalHost, server.port());
  ASSERT_TRUE(controller.waitForConnected(5000));
  controller.write("PROT-VER?\r");
  QByteArray reply;
  ASSERT_TRUE(testsupport::pump_until([&] { return (reply += controller.readAll()).endsWith("\r\n"); }, 5000));
  EXPECT_EQ(reply, "~01@PROT-VER 3000:02.10\r\n");
  ASSERT_TRUE(testsupport::pump_until([&] { return control.txtCONTOL_STATE->text().contains("PROT-VER?"); }, 5000));
  control.chkCONTROL_ENABLE->click();
  ASSERT_TRUE(testsupport::pump_until([&] { return !server.listening(); }, 5000));
  EXPECT_TRUE(control.txtCONTOL_STATE->text().isEmpty());

  QString opened;
  testsupport::on_next_modal([&](QWidget* modal) {
    ASSERT_NE(modal, nullptr);
    opened = modal->objectName();
    modal->close();
  });
  mainwindow::control_part(*window)->cmdSETUP_EXT_CONTROL->click();
  EXPECT_EQ(opened, "frmSETUP_EXT_CONTROL");
}

TEST_F(MainWindowStartTest, ShutdownWritesThePositionAndAskedCancelKeepsRunning) {
  ASSERT_TRUE(start());
  QFile::remove(startup_file());
  fakes.settingsUnsaved = [] { return true; };
  answer = workspace::Answer::kCancel;
  EXPECT_FALSE(window->close());
  EXPECT_EQ(asked, QStringList{workspace::MSG(workspace::msg::kChangedButNotSaved)});
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(QFileInfo::exists(startup_file()));
  EXPECT_EQ(ended, 0);

  answer = workspace::Answer::kOk;
  window->move(0, 0);
  EXPECT_TRUE(window->close());
  EXPECT_EQ(ended, 1);
  ASSERT_TRUE(QFileInfo::exists(startup_file()));
  const QPoint at = window->frameGeometry().topLeft();
  restart();
  workspace::restore_settings_ini(workspace::owner());
  workspace::restore_startup_ini(workspace::owner());
  EXPECT_EQ(owner().state().startup.MainX, at.x() * 15);
  EXPECT_EQ(owner().state().startup.MainY, at.y() * 15);
}

// A start-up file that cannot be written at the close is said in a box that
// names it; the program ends all the same and the file saved before stays.
TEST_F(MainWindowStartTest, AStartupFileThatCannotBeSavedIsSaidAtTheClose) {
  write_startup_file(0, 0);
  restart();
  ASSERT_TRUE(start());
  const QByteArray before = read(startup_file());
  const QFileInfo target(startup_file());
  ASSERT_TRUE(QDir().mkpath(target.path() + "/." + target.fileName() + ".part"));  // the new file cannot be made
  asked.clear();
  window->move(40, 40);
  EXPECT_TRUE(window->close());
  EXPECT_EQ(ended, 1);
  ASSERT_EQ(asked.size(), 1) << qPrintable(asked.join(" | "));
  EXPECT_TRUE(asked[0].startsWith(workspace::MSG(workspace::msg::kDiskFileReadWrite))) << qPrintable(asked[0]);
  EXPECT_TRUE(asked[0].contains(startup_file())) << qPrintable(asked[0]);
  EXPECT_EQ(read(startup_file()), before);
}

TEST_F(MainWindowStartTest, SecondProgramEndsAtOnce) {
  mainwindow::InstanceLock other;
  ASSERT_TRUE(other.acquire());
  EXPECT_FALSE(start());
  EXPECT_FALSE(QFileInfo::exists(root()));  // nothing of the start-up ran
  other.release();
  EXPECT_TRUE(start());
}

TEST_F(MainWindowStartTest, MachineListRunShowsTheWizardSavesAndEnds) {
  write_startup_file(0, 0);
  write_machine_list();
  restart(QStringLiteral("/m:stub"));
  int wizard = 0;
  fakes.showMachineWizard = [&] {
    ++wizard;
    owner().change(workspace::Aspect::kMachines,
                   [&](workspace::Workspace& w) { w.machines.KXmachs[1].Comment = QStringLiteral("renamed"); });
  };
  ASSERT_TRUE(start());
  QFile::remove(startup_file());
  window->Timer_time_Timer();
  EXPECT_EQ(wizard, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(QFileInfo::exists(startup_file()));
  EXPECT_TRUE(read(labels() + "machines.ini").contains("renamed"));
}

TEST_F(MainWindowStartTest, MachineListRunWaitsForTheEndOfTheStartUp) {
  restart(QStringLiteral("/m:stub"));
  int wizard = 0;
  fakes.showMachineWizard = [&] { ++wizard; };
  // A clock tick while the start-up waits (Typeready, the first-run window).
  fakes.runTypeready = [](const QString&) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* main = dynamic_cast<mainwindow::frmMAIN*>(w)) main->Timer_time_Timer();
  };
  ASSERT_TRUE(start());
  EXPECT_EQ(wizard, 0);
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(window->ended());
  window->Timer_time_Timer();
  EXPECT_EQ(wizard, 1);
  EXPECT_EQ(ended, 1);
}

class MainWindowModeTest : public mainwindow_test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    fakes.saveItemsEnabled = [] { return true; };
    fakes.saveItems = [this] {
      calls << "save";
      return true;
    };
    fakes.selectCurrentNode = [this] { calls << "select"; };
    fakes.currentNodeIsOverlay = [this] { return overlayNode; };
    fakes.startOnlineLink = [this] { calls << "start link"; };
    fakes.stopOnlineLink = [this] { calls << "stop link"; };
    fakes.scheduleSwitchClick = [this] { calls << "schedule"; };
    ASSERT_TRUE(start_with(add_mode_parts));
    calls.clear();
  }
  // "+" and "++", main controls too, are the new-overlay part's; the
  // control's switch is the control part's.
  static void add_mode_parts(mainwindow::frmMAIN& w, program::SubsystemStates& subsystems,
                             mainwindow::MainParts& parts) {
    add_control_part(w, subsystems, parts);
    new mainwindow::NewOverlayPart(w, w.state_owner(), subsystems.templates, *parts.tree, *parts.wizard, *parts.load,
                                   w.dialog_busy());
  }
  // The window anew with the playback panel too, the devices part's (whose
  // link is then not the stand-in's).
  void restart_with_devices() {
    ASSERT_TRUE(workspace::save_startup_ini(workspace::owner()));  // the next start is no first run
    restart();
    ASSERT_TRUE(
        start_with([](mainwindow::frmMAIN& w, program::SubsystemStates& subsystems, mainwindow::MainParts& parts) {
          parts.devices = new mainwindow::DevicesPart(w, w.state_owner(), subsystems.devices, w.dialog_busy());
          // The tree and the overlay panel among the main controls; the tree
          // the mode switch selects in is the stand-in.
          new mainwindow::TreePart(w, w.state_owner(), *parts.devices);
          // The field panel's widgets (its operations stay the stand-in's).
          new mainwindow::FieldsPart(w, w.state_owner(), subsystems.programmeEditor, subsystems.pipeline,
                                     w.render_service());
          add_mode_parts(w, subsystems, parts);
        }));
  }
  QColor background(QWidget* w) const { return w->palette().color(QPalette::Window); }

  QStringList calls;
  bool overlayNode = true;
};

TEST_F(MainWindowModeTest, ModeSwitchShowsItsFrameHighlightsItsButtonAndSaves) {
  struct Case {
    std::function<void(mainwindow::frmMAIN&)> click;
    const char* frame;
    QStringList calls;
  } cases[] = {
      {[](mainwindow::frmMAIN& w) { w.labBATCH->onClick(); }, "frameBATCH", {"schedule", "stop link", "save"}},
      {[](mainwindow::frmMAIN& w) { w.btnSETUP->onClick(); }, "frameSETUP", {"stop link", "save"}},
      {[](mainwindow::frmMAIN& w) { w.labSELECT->onClick(); }, "frameSELECT", {"select", "start link", "save"}},
  };
  for (const Case& c : cases) {
    calls.clear();
    window->main_state().change(mainwindow::MainWindowAspect::kFlags,
                                [](mainwindow::MainWindowState& m) { m.BindingsChanged = true; });
    c.click(*window);
    EXPECT_EQ(mode(), c.frame);
    EXPECT_EQ(calls, c.calls) << c.frame;
    for (const mainwindow::ModeControls& m : mainwindow::kModeControls) {
      auto* button = window->findChild<QWidget*>(QString::fromLatin1(m.button));
      const bool current = QLatin1String(m.frame) == QLatin1String(c.frame);
      EXPECT_EQ(background(button).rgb() & 0xFFFFFF,
                current ? mainwindow::kModeHighlightRgb : mainwindow::kModeNormalRgb)
          << m.button;
    }
  }
  EXPECT_EQ(window->main_state().state().Mode, mainwindow::WorkMode::kOverlays);
  // Overlays with a folder node current: the device link stays stopped.
  overlayNode = false;
  calls.clear();
  window->btnSELECT_Click();
  EXPECT_EQ(calls, (QStringList{"select", "save"}));
}

TEST_F(MainWindowModeTest, MainControlsLockTogetherAndStayLockedWhileScheduling) {
  restart_with_devices();
  mainwindow::load_part(*window)->cmdLOAD->setEnabled(true);  // as the device link enables it for a machine online
  window->enable_main_controls(false);
  for (const QString& name : mainwindow::main_control_names()) {
    auto* w = window->findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << qPrintable(name);
    EXPECT_FALSE(w->isEnabled()) << qPrintable(name);
  }
  EXPECT_TRUE(
      mainwindow::load_part(*window)->cmdLOAD->isEnabled());  // the load panel stays usable for the stop question

  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.SchedulingEnabled = true; });
  window->enable_main_controls(true);
  EXPECT_FALSE(window->btnBATCH->isEnabled());
  EXPECT_FALSE(window->labBATCH->isEnabled());
  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.SchedulingEnabled = false; });
  window->enable_main_controls(true);
  for (const QString& name : mainwindow::main_control_names()) {
    auto* w = window->findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << qPrintable(name);
    EXPECT_TRUE(w->isEnabled()) << qPrintable(name);
  }
}

TEST_F(MainWindowModeTest, ClockShowsDateWeekdayTimeAndTheCurrentProgramme) {
  restart_with_devices();
  now = QDateTime(QDate(2017, 3, 5), QTime(23, 59, 59));
  window->Timer_time_Timer();
  EXPECT_EQ(window->labCURRTIME1->text(), "2017-03-05");
  EXPECT_EQ(window->labCURRTIME2->text(), QLocale::system().dayName(7));
  EXPECT_EQ(window->labCURRTIME3->text(), QStringLiteral("23") + common::time_separator(QLocale::system()) + "59" +
                                              common::time_separator(QLocale::system()) + "59");
  EXPECT_TRUE(mainwindow::devices_part(*window)->labCURR_PROGRAM->isHidden());
  now = now.addSecs(1);
  for (const char* name : {"One", "Two", "Three"}) {
    workspace::Programme p;
    p.Program = QString::fromLatin1(name);
    owner().change(workspace::Aspect::kProgrammes, [&](workspace::Workspace& w) { w.programmes.Programmes.append(p); });
  }
  subsystemStates->devices.change([](devices::DevicesState& d) { d.link.online_program = 2; });
  window->Timer_time_Timer();
  EXPECT_EQ(window->labCURRTIME1->text(), "2017-03-06");
  EXPECT_EQ(window->labCURRTIME2->text(), QLocale::system().dayName(1));
  EXPECT_EQ(mainwindow::devices_part(*window)->txtCURR_PROGRAM->text(), "2. Two");
  EXPECT_FALSE(mainwindow::devices_part(*window)->labCURR_PROGRAM->isHidden());

  // In the Scheduling mode changed bindings refresh the event's overlays once.
  int refreshed = 0;
  fakes.showEventOverlays = [&] { ++refreshed; };
  window->btnBATCH_Click();
  window->main_state().change(mainwindow::MainWindowAspect::kFlags,
                              [](mainwindow::MainWindowState& m) { m.BindingsChanged = true; });
  window->Timer_time_Timer();
  window->Timer_time_Timer();
  EXPECT_EQ(refreshed, 1);
  EXPECT_FALSE(window->main_state().state().BindingsChanged);
}

TEST_F(MainWindowModeTest, ATimerTickWaitingInsideItselfIsNotEnteredTwice) {
  int depth = 0;
  int deepest = 0;
  int ticks = 0;
  fakes.laneTick = [&](int lane) {
    EXPECT_EQ(lane, 3);
    ++ticks;
    ++depth;
    deepest = std::max(deepest, depth);
    testsupport::pump_for(30);  // a wait that lets the message loop run
    --depth;
  };
  window->Timer_PARALLEL3->start(1);
  testsupport::pump_until([&] { return ticks >= 3; }, 5000);
  window->Timer_PARALLEL3->stop();
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(deepest, 1);
}

TEST_F(MainWindowModeTest, ProgressBarClampsAndKeepsThePercentage) {
  mainwindow::load_part(*window)->show_progress(true);
  EXPECT_FALSE(mainwindow::load_part(*window)->labPROG1->isHidden());
  EXPECT_EQ(mainwindow::load_part(*window)->labPROG1->text(), "0%");
  const int length = mainwindow::load_part(*window)->linePROGFRAME1->width();
  mainwindow::load_part(*window)->set_progress(40);
  EXPECT_EQ(mainwindow::load_part(*window)->linePROGBAR1->width(), length * 40 / 100);
  EXPECT_EQ(mainwindow::load_part(*window)->labPROG1->text(), "40%");
  mainwindow::load_part(*window)->set_progress(250);
  EXPECT_EQ(mainwindow::load_part(*window)->labPROG1->text(), "100%");
  EXPECT_EQ(mainwindow::load_part(*window)->run_flags().progress_percent, 100);
  mainwindow::load_part(*window)->set_progress(-5);
  EXPECT_EQ(mainwindow::load_part(*window)->run_flags().progress_percent, 0);
  mainwindow::load_part(*window)->show_progress(false);
  EXPECT_TRUE(mainwindow::load_part(*window)->linePROGBAR1->isHidden());
}

TEST_F(MainWindowModeTest, SetupSwitchesTakeTheBoxValues) {
  QCheckBox* controlEnable = mainwindow::control_part(*window)->chkCONTROL_ENABLE;
  controlEnable->click();
  EXPECT_EQ(owner().state().startup.ControlEnabled, controlEnable->isChecked());
  controlEnable->click();
  EXPECT_EQ(owner().state().startup.ControlEnabled, controlEnable->isChecked());
  mainwindow::load_part(*window)->chkPLAYAFTER->click();
  EXPECT_EQ(owner().state().startup.PlayAfterLoad, mainwindow::load_part(*window)->chkPLAYAFTER->isChecked());
  // A change of the setting made elsewhere (the external control) reaches
  // the box through the owner's announcement alone.
  for (const bool on : {true, false}) {
    stateOwner->change(workspace::Aspect::kStartup, [on](workspace::Workspace& w) { w.startup.PlayAfterLoad = on; });
    EXPECT_EQ(mainwindow::load_part(*window)->chkPLAYAFTER->isChecked(), on);
  }

  workspace::AppStateCode stateDuringWizard = workspace::AppStateCode::kReady;
  fakes.showMachineWizard = [&] { stateDuringWizard = owner().state().control.AppState; };
  window->cmdMANAG_MACH->click();
  EXPECT_EQ(stateDuringWizard, workspace::AppStateCode::kUserActive);
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kReady);
  EXPECT_TRUE(QFileInfo::exists(labels() + "machines.ini"));
}

}  // namespace
