// ZEB-Setup's device windows as the operator meets them in the whole
// program under a real X server (the test's own Xvfb), against simulated
// machines on loopback: the machine wizard opened from Setup & About scans a
// range, adds what it found and the main window binds from the new list;
// two machines bound to the example overlay both play and stop from the
// playback panel; "Export for USB drive" writes each bound output's bank
// files into the folder the operator picks. Screenshots of the wizard's
// pages and the USB export window go to the build folder's "screenshots".

#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/process.h"
#include "setup/devices/device_commands.h"
#include "setup/devices/widgets/frm_machine_wizard.h"
#include "setup/devices/widgets/frm_setup_machine.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/fields_part.h"
#include "setup/mainwindow/widgets/frm_bind_overlay.h"
#include "setup/mainwindow/widgets/packages_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/packages/usb_export.h"
#include "setup/packages/widgets/frm_export_usb.h"
#include "setup/pipeline/render_command.h"
#include "setup/workspace/state.h"
#include "tests/setup/mainwindow/program_fixture.h"
#include "tests/support/current_owner.h"
#include "tools/kx-sim/simulator.h"

namespace {

using mainwindow_test::click;
using mainwindow_test::click_middle;
using mainwindow_test::machines;
using mainwindow_test::on_modal;
using mainwindow_test::requests_of;
using mainwindow_test::shot;
using workspace::owner;

// The entries of a list box; none for no box.
QStringList lines(const QListWidget* list) {
  QStringList out;
  for (int i = 0; list != nullptr && i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

class DeviceWindowsProgramTest : public mainwindow_test::ProgramTest {
 protected:
  // Two simulated machines in the machine list, both bound to the example
  // overlay.
  void bind_two_machines(int port) {
    write(labels() + "machines.ini",
          workspace_test::crlf({";machines", "", "Machine = left", "Comment = Left wall", "Group = kx_1",
                                QStringLiteral("IP Settings = 127.0.0.2:%1 TCP 0").arg(port), "", "Machine = right",
                                "Comment = Right wall", "Group = kx_2",
                                QStringLiteral("IP Settings = 127.0.0.3:%1 TCP 0").arg(port)}));
    write(labels() + "Example/bind.ini",
          workspace_test::crlf({";binding", "", "Product = Example", "", "Machine = left", "Machine = right"}));
  }
};

// The wizard's own controls, by their object names.
struct Wizard {
  devices::frmMACHINE_WIZARD* w;
  template <typename W = QWidget>
  W* get(const QString& key) const {
    W* widget = w->binding().get<W>(key);
    EXPECT_NE(widget, nullptr) << key.toStdString();
    return widget;
  }
  void type(const QString& key, const QString& text) const {
    auto* e = get<QLineEdit>(key);
    ASSERT_NE(e, nullptr);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
  }
  bool shown(const QString& key) const {
    QWidget* widget = get(key);
    return widget != nullptr && widget->isVisibleTo(w);
  }
  // A click on the middle of a control, as on any other part of it.
  void click_middle(const QString& key) const { mainwindow_test::click_middle(get(key)); }
  // A click on a line of a list box.
  void click_line(const QString& key, int line) const {
    auto* list = get<QListWidget>(key);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), line);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(line)).center());
  }
};

TEST_F(DeviceWindowsProgramTest, TheWizardFromSetupScansAddsTheFoundMachinesAndTheMainWindowBindsFromThem) {
  const std::unique_ptr<kxsim::Simulator> sim = machines({"127.0.0.2", "127.0.0.3"}, "KX-100");
  ASSERT_NE(sim, nullptr);
  ASSERT_TRUE(open());
  ASSERT_EQ(mode(), "frameSETUP");  // no machine yet
  owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.DevicePort = sim->port(); });

  bool wizardShown = false;
  workspace::AppStateCode stateWhileOpen = workspace::AppStateCode::kReady;
  QStringList found;
  QStringList listed;
  on_modal(
      "frmMACHINE_WIZARD",
      [&](QWidget* modal) {
        const Wizard ui{dynamic_cast<devices::frmMACHINE_WIZARD*>(modal)};
        ASSERT_NE(ui.w, nullptr);
        stateWhileOpen = owner().state().control.AppState;
        ASSERT_TRUE(ui.shown("frameMACHINES"));
        shot(modal, "machine-wizard-machines-empty");
        click(ui.get("cmdADD_NEW_MACHINE"));
        ASSERT_TRUE(ui.shown("frameSELECT_ADD"));
        ui.type("txtLOOKUP1", "127.0.0.2");
        click(ui.get("chkLOOKUP2"));
        ui.type("txtLOOKUP2", "127.0.0.3");
        shot(modal, "machine-wizard-select-add");
        click(ui.get("cmdNEXT_ADD"));
        ASSERT_TRUE(ui.shown("frameSCAN_PREPARE"));
        click(ui.get("selLAN_FAST"));
        shot(modal, "machine-wizard-scan-prepare");
        click(ui.get("cmdNEXT20"));  // returns when the scan has ended
        ASSERT_TRUE(ui.shown("frameSCAN"));
        found = lines(ui.get<QListWidget>("lstFOUND"));
        shot(modal, "machine-wizard-scan-found");
        click(ui.get("cmdADD_FOUND"));
        ASSERT_TRUE(ui.shown("frameMACHINES"));
        listed = lines(ui.get<QListWidget>("lstMACHINES"));
        shot(modal, "machine-wizard-machines-added");
        click(ui.get("cmdCLOSE"));
      },
      wizardShown);
  click(window->cmdMANAG_MACH);
  ASSERT_TRUE(wizardShown);
  EXPECT_EQ(stateWhileOpen, workspace::AppStateCode::kUserActive);
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kReady);
  EXPECT_EQ(found, QStringList({"127.0.0.2:  KX-100", "127.0.0.3:  KX-100"}));
  EXPECT_EQ(listed.size(), 2) << listed.join('|').toStdString();

  // Written when the wizard closed, and read back.
  const QByteArray file = read(labels() + "machines.ini");
  EXPECT_TRUE(file.contains(QStringLiteral("127.0.0.2:%1 TCP 0").arg(sim->port()).toLatin1())) << file.toStdString();
  EXPECT_TRUE(file.contains(QStringLiteral("127.0.0.3:%1 TCP 0").arg(sim->port()).toLatin1())) << file.toStdString();
  ASSERT_EQ(owner().state().machines.KXmachs.count(), 2);

  // The example overlay's binding dialog offers both.
  click(window->btnSELECT);
  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_node("Example"));
  QStringList offered;
  bool bindShown = false;
  on_modal(
      "frmBIND_OVERLAY",
      [&](QWidget* modal) {
        auto* dialog = dynamic_cast<mainwindow::frmBIND_OVERLAY*>(modal);
        ASSERT_NE(dialog, nullptr);
        offered = lines(dialog->lstMACHINES);
        shot(modal, "zeb-setup-bind-new-machines");
        modal->close();
      },
      bindShown);
  click(mainwindow::fields_part(*window)->cmdBIND);
  ASSERT_TRUE(bindShown);
  ASSERT_EQ(offered.size(), 2);
  EXPECT_TRUE(offered[0].startsWith(owner().state().machines.KXmachs[1].Machine + " - ")) << offered[0].toStdString();
  EXPECT_TRUE(offered[1].startsWith(owner().state().machines.KXmachs[2].Machine + " - ")) << offered[1].toStdString();
  sim->stop();
}

// The manual path with a known address: choosing "I already know the
// address of the device" (a click anywhere on the option) shows the address
// box; the typed address of a simulated machine is the one the test step
// reaches, and the machine added at the end has it.
TEST_F(DeviceWindowsProgramTest, AKnownAddressTypedInTheWizardIsTestedAndAdded) {
  const std::unique_ptr<kxsim::Simulator> sim = machines({"127.0.0.5"}, "KX-100");
  ASSERT_NE(sim, nullptr);
  ASSERT_TRUE(open());
  owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.DevicePort = sim->port(); });

  bool wizardShown = false;
  bool boxHiddenAtFirst = false;
  bool boxShown = false;
  bool wrongShown = false;
  bool nextWhileWrong = true;
  QString selected;
  bool defaultMark = true;
  QString tested;
  QString model;
  QStringList listed;
  on_modal(
      "frmMACHINE_WIZARD",
      [&](QWidget* modal) {
        const Wizard ui{dynamic_cast<devices::frmMACHINE_WIZARD*>(modal)};
        ASSERT_NE(ui.w, nullptr);
        click(ui.get("cmdADD_NEW_MACHINE"));
        ui.click_middle("selADD(1)");
        click(ui.get("cmdNEXT_ADD"));
        ASSERT_TRUE(ui.shown("frameSELMACH"));
        ui.click_line("lstTYPES", 0);
        click(ui.get("cmdNEXT1"));
        ASSERT_TRUE(ui.shown("frameMANUAL_METHOD"));
        boxHiddenAtFirst = !ui.shown("txtSTEP0_IP");
        ui.click_middle("selSTEP0(1)");
        boxShown = ui.shown("txtSTEP0_IP") && ui.shown("cmdSTEP0_DEFAULT") && ui.shown("labIP(37)");
        ASSERT_TRUE(boxShown);
        ui.type("txtSTEP0_IP", "127.0.0.255");
        wrongShown = ui.shown("labSTEP0_WRONG");
        nextWhileWrong = ui.get("cmdNEXT0")->isEnabled();
        shot(modal, "machine-wizard-known-address-wrong");
        ui.type("txtSTEP0_IP", "127.0.0.5");
        EXPECT_FALSE(ui.shown("labSTEP0_WRONG"));
        shot(modal, "machine-wizard-known-address");
        click(ui.get("cmdNEXT0"));
        ASSERT_TRUE(ui.shown("frameTEST"));
        selected = ui.get<QLabel>("txtIPSELECTED")->text();
        defaultMark = ui.shown("labDEFAULT");
        click(ui.get("cmdTEST"));  // returns when the test has ended
        tested = ui.get<QLabel>("txtIPTESTED")->text();
        model = ui.get<QLineEdit>("txtREAD0")->text();
        shot(modal, "machine-wizard-known-address-tested");
        click(ui.get("cmdNEXT6"));
        ui.type("txtLOGICALNAME", "STAGE");
        click(ui.get("cmdNEXT7"));
        ASSERT_TRUE(ui.shown("frameMACHINES"));
        listed = lines(ui.get<QListWidget>("lstMACHINES"));
        click(ui.get("cmdCLOSE"));
      },
      wizardShown);
  click(window->btnSETUP);
  click(window->cmdMANAG_MACH);
  ASSERT_TRUE(wizardShown);
  EXPECT_TRUE(boxHiddenAtFirst);
  EXPECT_TRUE(boxShown);
  EXPECT_TRUE(wrongShown);
  EXPECT_FALSE(nextWhileWrong);
  EXPECT_EQ(selected, "127.0.0.5");
  EXPECT_FALSE(defaultMark);
  EXPECT_EQ(tested, "ok");
  EXPECT_EQ(model, "KX-100");
  EXPECT_GT(requests_of(*sim, "127.0.0.5", "#MODEL?"), 0);
  EXPECT_EQ(listed.size(), 1) << listed.join('|').toStdString();
  const QByteArray file = read(labels() + "machines.ini");
  EXPECT_TRUE(file.contains(QStringLiteral("127.0.0.5:%1 TCP 0").arg(sim->port()).toLatin1())) << file.toStdString();
  sim->stop();
}

// The settings window opened from the wizard's test page: its option
// buttons and the output stacking boxes are as wide as their captions, so a
// click on the middle of one (for a box in a wide cell, beside its caption)
// takes it and the simulated machine gets the setting.
TEST_F(DeviceWindowsProgramTest, TheSettingsWindowTakesAClickAnywhereOnAnOptionOrABox) {
  kxsim::Options o;
  kxsim::MachineOptions m;
  m.address = "127.0.0.6";
  m.profile.model = "KX-400";
  m.profile.outputs = 4;
  o.machines.push_back(m);
  kxsim::Simulator sim(o);
  ASSERT_TRUE(sim.start());
  write(labels() + "machines.ini",
        workspace_test::crlf({";machines", "", "Machine = hall01", "Comment = out01",
                              "Group = KX-400_hall_20170305070409",
                              QStringLiteral("IP Settings = 127.0.0.6:%1 TCP 0").arg(sim.port())}));
  ASSERT_TRUE(open());
  owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.DevicePort = sim.port(); });

  bool wizardShown = false;
  bool settingsShown = false;
  QString tested;
  QStringList notCaptionWide;
  long hdcpOff = -1;
  long stacked = -1;
  long hdcpOn = -1;
  on_modal(
      "frmMACHINE_WIZARD",
      [&](QWidget* modal) {
        const Wizard ui{dynamic_cast<devices::frmMACHINE_WIZARD*>(modal)};
        ASSERT_NE(ui.w, nullptr);
        ASSERT_EQ(lines(ui.get<QListWidget>("lstMACHINES")).size(), 1);
        ui.click_line("lstMACHINES", 0);
        click(ui.get("cmdTEST_CONNECTION0"));
        click(ui.get("cmdTEST"));  // returns when the test has ended
        tested = ui.get<QLabel>("txtIPTESTED")->text();
        on_modal(
            "frmSETUP_MACHINE",
            [&](QWidget* settings) {
              auto* setup = dynamic_cast<devices::frmSETUP_MACHINE*>(settings);
              ASSERT_NE(setup, nullptr);
              const auto control = [&](const QString& key) { return setup->binding().widget(key); };
              // The first tick shows the values read by the test.
              ASSERT_TRUE(testsupport::pump_until([&] { return control("FrameOUTSTACK")->isVisible(); }, 5000));
              for (const QString& key : {QStringLiteral("selINHDCP_ON"), QStringLiteral("selINHDCP_OFF"),
                                         QStringLiteral("chkOUTSTACK(2)"), QStringLiteral("chkOUTSTACK(3)")}) {
                QWidget* w = control(key);
                if (w == nullptr || w->width() > w->sizeHint().width()) notCaptionWide << key;
              }
              click_middle(control("selINHDCP_OFF"));
              hdcpOff = sim.param("127.0.0.6", devices::kParamInputHdcp);
              click_middle(control("chkOUTSTACK(3)"));
              stacked = sim.param("127.0.0.6", devices::kParamStacking);
              shot(settings, "machine-settings-clicked-anywhere");
              click_middle(control("selINHDCP_ON"));
              hdcpOn = sim.param("127.0.0.6", devices::kParamInputHdcp);
              click(control("cmdOK"));
            },
            settingsShown);
        click(ui.get("cmdCONFIGURE"));
        click(ui.get("cmdCLOSE"));
      },
      wizardShown);
  click(window->btnSETUP);
  click(window->cmdMANAG_MACH);
  ASSERT_TRUE(wizardShown);
  EXPECT_EQ(tested, "ok");
  ASSERT_TRUE(settingsShown);
  EXPECT_EQ(notCaptionWide.join(' ').toStdString(), "");
  EXPECT_EQ(hdcpOff, 1);
  EXPECT_EQ(stacked, 2);  // box 3: bit 1
  EXPECT_EQ(hdcpOn, 0);
  sim.stop();
}

// A machine renamed away while the wizard is open no longer counts as bound
// to the open overlay; the one left keeps its binding at its new place.
TEST_F(DeviceWindowsProgramTest, TheOpenOverlaysBindingsAreReadAgainAfterTheWizardClosed) {
  bind_two_machines(5000);
  ASSERT_TRUE(open());
  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_node("Example"));
  ASSERT_EQ(owner().state().machines.BoundMachines.count(), 2);
  click(window->btnSETUP);
  bool wizardShown = false;
  on_modal(
      "frmMACHINE_WIZARD",
      [&](QWidget* modal) {
        owner().change(workspace::Aspect::kMachines, [](workspace::Workspace& w) {
          workspace::List<workspace::KXmach> kept;
          kept.append(w.machines.KXmachs[2]);
          w.machines.KXmachs = kept;  // "left" removed
        });
        modal->close();
      },
      wizardShown);
  click(window->cmdMANAG_MACH);
  ASSERT_TRUE(wizardShown);
  const workspace::LongList& bound = owner().state().machines.BoundMachines;
  ASSERT_EQ(bound.count(), 1);
  EXPECT_EQ(bound[1], 1);
  EXPECT_EQ(owner().state().machines.KXmachs[bound[1]].Machine, "right");
  EXPECT_FALSE(read(labels() + "machines.ini").contains("left"));
  // Back in the Overlays mode the overlay is still open, with the binding
  // read again.
  click(window->btnSELECT);
  EXPECT_EQ(mainwindow::tree_part(*window)->current_node_path(), "Example");
  EXPECT_EQ(owner().state().overlay.OverlayFolder, labels() + "Example/");
  EXPECT_TRUE(mainwindow::tree_part(*window)->framePROPERTIES->isVisible());
  EXPECT_TRUE(mainwindow::fields_part(*window)->frameITEMSET->isVisible());
  EXPECT_EQ(mainwindow::tree_part(*window)->txtITEM_NAME->text(), "Example");
  EXPECT_EQ(mainwindow::tree_part(*window)->txtBOUND[0]->text(), "right");
  EXPECT_TRUE(mainwindow::tree_part(*window)->txtBOUND[1]->isHidden());
  shot(window.get(), "zeb-setup-after-machine-wizard");
}

// The operator looks at a machine in the wizard and closes it: its brief
// reads from its start, and back in the Overlays mode the open overlay is
// still open.
TEST_F(DeviceWindowsProgramTest, TheOpenOverlayStaysOpenAfterTheWizard) {
  bind_two_machines(5000);
  ASSERT_TRUE(open());
  click(window->btnSELECT);
  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_node("Example"));
  click(window->btnSETUP);
  bool wizardShown = false;
  QString brief;
  int cursor = -1;
  on_modal(
      "frmMACHINE_WIZARD",
      [&](QWidget* modal) {
        const Wizard ui{dynamic_cast<devices::frmMACHINE_WIZARD*>(modal)};
        ASSERT_NE(ui.w, nullptr);
        ui.click_line("lstMACHINES", 0);
        ASSERT_TRUE(ui.shown("frameSELECTED_MACHINE"));
        auto* box = ui.get<QLineEdit>("txtBRIEF0");
        ASSERT_NE(box, nullptr);
        brief = box->text();
        cursor = box->cursorPosition();
        shot(modal, "machine-wizard-machine-selected");
        click(ui.get("cmdCLOSE"));
      },
      wizardShown);
  click(window->cmdMANAG_MACH);
  ASSERT_TRUE(wizardShown);
  EXPECT_TRUE(brief.startsWith("1 output")) << qPrintable(brief);
  EXPECT_EQ(cursor, 0);
  click(window->btnSELECT);
  EXPECT_EQ(mainwindow::tree_part(*window)->current_node_path(), "Example");
  EXPECT_EQ(owner().state().overlay.OverlayFolder, labels() + "Example/");
  EXPECT_TRUE(mainwindow::tree_part(*window)->framePROPERTIES->isVisible());
  EXPECT_EQ(mainwindow::tree_part(*window)->txtITEM_NAME->text(), "Example");
  EXPECT_EQ(mainwindow::tree_part(*window)->txtBOUND[0]->text(), "left");
  EXPECT_EQ(mainwindow::tree_part(*window)->txtBOUND[1]->text(), "right");
  shot(window.get(), "zeb-setup-overlay-after-machine-wizard");
}

// Play and stop from the playback panel reach both bound machines; the
// rendered overlay exported for USB gives each output its files.
TEST_F(DeviceWindowsProgramTest, TwoBoundMachinesPlayAndStopTogetherAndTheUsbExportWritesTheirFiles) {
  const std::unique_ptr<kxsim::Simulator> sim = machines({"127.0.0.2", "127.0.0.3"}, "KX-100");
  ASSERT_NE(sim, nullptr);
  bind_two_machines(sim->port());
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  ASSERT_TRUE(open());
  EXPECT_EQ(mode(), "frameSELECT");
  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_node("Example"));
  ASSERT_EQ(owner().state().machines.BoundMachines.count(), 2);
  ASSERT_TRUE(testsupport::pump_until(
      [&] {
        return mainwindow::devices_part(*window)->txtONLINE->text() ==
               workspace::MSG(workspace::msg::kMachinesOnlineOk);
      },
      15000));
  ASSERT_TRUE(testsupport::pump_until([&] { return mainwindow::devices_part(*window)->cmdPLAY->isEnabled(); }, 10000));

  const std::string play = "#Y 0,150,1,0";
  const std::string stop = "#Y 0,150,0,0";
  click(mainwindow::devices_part(*window)->cmdPLAY);
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return requests_of(*sim, "127.0.0.2", play) > 0 && requests_of(*sim, "127.0.0.3", play) > 0; }, 10000));
  // The machine takes a request just after it has recorded it.
  for (const char* a : {"127.0.0.2", "127.0.0.3"})
    EXPECT_TRUE(testsupport::pump_until(
        [&] { return sim->param(a, devices::kParamPlayback, 0) == devices::kPlaybackPlay; }, 2000))
        << a;
  ASSERT_TRUE(
      testsupport::pump_until([&] { return !mainwindow::devices_part(*window)->imgSTATE_PLAY->isHidden(); }, 10000));
  shot(window.get(), "zeb-setup-two-machines-playing");
  ASSERT_TRUE(testsupport::pump_until([&] { return mainwindow::devices_part(*window)->cmdSTOP->isEnabled(); }, 10000));
  click(mainwindow::devices_part(*window)->cmdSTOP);
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return requests_of(*sim, "127.0.0.2", stop) > 0 && requests_of(*sim, "127.0.0.3", stop) > 0; }, 10000));
  for (const char* a : {"127.0.0.2", "127.0.0.3"})
    EXPECT_TRUE(testsupport::pump_until(
        [&] { return sim->param(a, devices::kParamPlayback, 0) == devices::kPlaybackStop; }, 2000))
        << a;

  // Rendered from the window's button, then exported into the folder picked.
  click(mainwindow::load_part(*window)->cmdREBUILDLABEL);
  ASSERT_EQ(mainwindow::load_part(*window)->render_command().last_outcome(), pipeline::RenderOutcome::kRendered);
  const QString temp = labels() + "Example/temp/";
  QTemporaryDir stick;
  ASSERT_TRUE(stick.isValid());
  const QString target = stick.path() + "/";
  bool exportShown = false;
  bool pickerShown = false;
  QString files;
  QString done;
  on_modal(
      "frmEXPORT_USB",
      [&](QWidget* modal) {
        auto* usb = dynamic_cast<packages::frmEXPORT_USB*>(modal);
        ASSERT_NE(usb, nullptr);
        files = usb->txtFILES->toPlainText();
        // The folder box shows the folder "Select" chose; it is no box to
        // type into and does not look like one.
        const QString before = usb->txtFOLDER->text();
        QTest::mouseClick(usb->txtFOLDER, Qt::LeftButton);
        QTest::keyClicks(usb->txtFOLDER, "/media/stick");
        EXPECT_EQ(usb->txtFOLDER->text(), before);
        EXPECT_FALSE(usb->txtFOLDER->hasFocus());
        EXPECT_EQ(usb->txtFOLDER->palette().color(QPalette::Base), usb->palette().color(QPalette::Window));
        EXPECT_EQ(usb->txtFOLDER->cursor().shape(), Qt::ArrowCursor);
        on_modal(
            "DPDlg1",
            [&](QWidget* picker) {
              auto* dialog = qobject_cast<QFileDialog*>(picker);
              ASSERT_NE(dialog, nullptr);
              dialog->setDirectory(stick.path());
              dialog->selectFile(stick.path());
              static_cast<QDialog*>(dialog)->accept();
            },
            pickerShown);
        click(usb->cmdFOLDER);
        shot(modal, "zeb-setup-usb-export-folder");
        click(usb->cmdEXPORT);
        done = usb->labDONE->text();
        shot(modal, "zeb-setup-usb-export-done");
        click(usb->cmdOK);
      },
      exportShown);
  QPushButton* exportUsb = mainwindow::packages_part(*window)->cmdEXPORT_USB;
  ASSERT_TRUE(exportUsb->isEnabled());
  click(exportUsb);
  ASSERT_TRUE(exportShown);
  EXPECT_TRUE(pickerShown);
  EXPECT_EQ(files, "im002-00.image, mk002-00.markup\nim003-00.image, mk003-00.markup\n") << files.toStdString();
  EXPECT_EQ(done, workspace::MSG(workspace::msg::kExportedOk));
  for (const char* output : {"002-00", "003-00"}) {
    EXPECT_EQ(read(target + "im" + output + ".image"), read(temp + "temp.image")) << output;
    EXPECT_EQ(read(target + "mk" + output + ".markup"), read(temp + "temp.markup")) << output;
    EXPECT_FALSE(QFileInfo::exists(target + "pp" + output + ".ppcat")) << output;  // one programme
  }
  EXPECT_FALSE(read(temp + "temp.image").isEmpty());
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kReady);
  sim->stop();
}

}  // namespace
