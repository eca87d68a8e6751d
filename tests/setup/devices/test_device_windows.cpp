// The device windows driven through their controls, against simulated
// machines on 127.0.0.x: every control the logic shows is on the window
// under its object name; the wizard's manual path from the type to the new
// records; a scan with its ticks; closing during a scan; the settings window
// sending what the operator clicks; the replay closing the window; the test
// page's configure opening the settings window.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <memory>

#include "setup/devices/machine_types.h"
#include "setup/devices/manual_path.h"
#include "setup/devices/widgets/frm_machine_wizard.h"
#include "setup/devices/widgets/frm_setup_machine.h"
#include "tests/setup/devices/wizard_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace devices;
using devices_test::machine;
using devices_test::pump_until;
using devices_test::WizardTest;

// Controls of a window by their object names.
class Controls {
 public:
  // Window and binding are not owned and must outlive this object. The fixtures declare ui after
  // window, so ui is destroyed first.
  Controls(QWidget* window, const NamedControls& binding) : window_(window), binding_(binding) {}
  QWidget* operator()(const QString& key) const {
    QWidget* w = binding_.widget(key);
    EXPECT_NE(w, nullptr) << key.toStdString();
    return w;
  }
  template <typename W>
  W* get(const QString& key) const {
    W* w = binding_.get<W>(key);
    EXPECT_NE(w, nullptr) << key.toStdString();
    return w;
  }
  void click(const QString& key) const {
    auto* b = get<QAbstractButton>(key);
    ASSERT_NE(b, nullptr);
    // QAbstractButton::click() does nothing on a disabled button, so without this check the step
    // would be lost silently and only some later expectation would fail.
    ASSERT_TRUE(b->isEnabled()) << key.toStdString();
    // The handlers run before this returns. One that waits for a device or opens a modal window
    // runs to its end inside this call, so tests that act meanwhile set a timer first.
    b->click();
  }
  // Types into a box as the operator would: all its text replaced.
  void type(const QString& key, const QString& text) const {
    auto* e = get<QLineEdit>(key);
    ASSERT_NE(e, nullptr);
    // The text goes in as key events and not through setText(), so a key filter of the box sees
    // the signs one by one. Delete acts on the selection and empties the box first.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
  }
  void choose(const QString& key, int row) const {
    auto* l = get<QListWidget>(key);
    ASSERT_NE(l, nullptr);
    l->setCurrentRow(row);
  }
  bool shown(const QString& key) const {
    QWidget* w = (*this)(key);
    // isVisibleTo() asks whether the control would show if the window did: a control inside a
    // hidden frame counts as hidden, and the window itself need not be on the screen.
    return w != nullptr && w->isVisibleTo(window_);
  }
  QString text(const QString& key) const {
    QWidget* w = (*this)(key);
    // qobject_cast passes null on, so a missing widget falls through like a widget of another
    // class, and both give an empty string.
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    return QString();
  }

 private:
  QWidget* window_;
  const NamedControls& binding_;
};

template <typename Form>
void expect_every_control(const ControlBinding<Form>& binding) {
  EXPECT_EQ(binding.unbound().join(' ').toStdString(), "") << "fields without their control";
}

class WizardWindowTest : public WizardTest {
 protected:
  // `speed`: how much faster than real time the device waits run.
  void open(int speed = 10) {
    window = std::make_unique<frmMACHINE_WIZARD>(nullptr, *stateOwner, deviceState, dialogs);
    // Replaced before any click, so the device waits run fast. A test that has to act during a
    // wait passes speed 1 to gain the time.
    window->wizard().link().set_clock(devices_test::fast_clock(speed));
    window->show();
    ui = std::make_unique<Controls>(window.get(), window->binding());
  }
  // The one page shown.
  QString page() const {
    // The visible frames are joined with commas in step order. Two pages shown at once, say
    // "frameTEST,frameFINISH", thus fail a comparison with one name instead of passing by the
    // first match.
    QString shown;
    for (const int32_t s : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 21}) {
      const QString frame = step_frame(static_cast<WizardStep>(s));
      if (ui->shown(frame)) shown += (shown.isEmpty() ? "" : ",") + frame;
    }
    return shown;
  }

  std::unique_ptr<frmMACHINE_WIZARD> window;
  std::unique_ptr<Controls> ui;
};

TEST_F(WizardWindowTest, EveryControlOfTheLogicIsOnTheWindowUnderItsDesignName) {
  workspace::owner().change(workspace::Aspect::kOptions,
                            [&](workspace::Workspace& w) { w.options.MachinesFileRun = "stub"; });
  open();
  EXPECT_EQ(window->objectName(), "frmMACHINE_WIZARD");
  EXPECT_EQ(window->windowTitle(), "Machine Wizard");
  expect_every_control(window->binding());
  EXPECT_EQ(page(), "frameMACHINES");
  EXPECT_TRUE(ui->shown("txtSYNC_GROUP") == false);  // inside the hidden details box
  EXPECT_EQ(ui->get<QListWidget>("lstTYPES")->count(), 4);
  // Array elements carry their index.
  EXPECT_EQ((*ui)(element("imdDIP", 7))->property("index").toInt(), 7);
  // The element keeps the plain array name as its object name, so the binding key and the index
  // property are what tell the elements apart.
  EXPECT_EQ((*ui)(element("selADD", 1))->objectName(), "selADD");
}

TEST_F(WizardWindowTest, TheMachineListPageCarriesItsToolTips) {
  open();
  const struct {
    const char* key;
    const char* tip;
  } cases[] = {
      {"lstMACHINES",
       "The hardware to display image overlays. You must have at least one Machine to use this software."},
      {"cmdMACHINE_DEL", "Delete this Machine."},
      {"txtBRIEF0", "Specifications, in short."},
      {"txtIP_ADDR0", "What IP addressed is used to access the Machine."},
      {"cmdCHANGE_OUT_NAME0", "You may comment an output to describe its purpose."},
      {"cmdTEST_CONNECTION0", "Check the current state of the Machine in your network."},
      {"cmdSYNC_GROUP", "Check the current state of the Machine in your network."},
  };
  for (const auto& c : cases) {
    QWidget* w = (*ui)(c.key);
    ASSERT_NE(w, nullptr) << c.key;
    EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.tip)) << c.key;
  }
}

TEST_F(WizardWindowTest, TheManualPathFromTheTypeToTheNewRecords) {
  start_sim({machine("127.0.0.31", "KX-400", 4)});
  open();
  ui->click("cmdADD_NEW_MACHINE");
  EXPECT_EQ(page(), "frameSELECT_ADD");
  EXPECT_TRUE(ui->shown("frameDETECT_RANGE"));
  ui->click(element("selADD", 1));
  EXPECT_FALSE(ui->shown("frameDETECT_RANGE"));
  ui->click("cmdNEXT_ADD");
  EXPECT_EQ(page(), "frameSELMACH");
  EXPECT_FALSE((*ui)("cmdNEXT1")->isEnabled());
  // The list counts from 0 and KXmachTypes from 1: row 2 is type 3, the "KX-400 four" shown on the
  // next page.
  ui->choose("lstTYPES", 2);
  EXPECT_EQ(ui->text("labDESCR"), deviceState.state().KXmachTypes[3].description);
  ui->click("cmdNEXT1");
  EXPECT_EQ(page(), "frameMANUAL_METHOD");
  EXPECT_EQ(ui->text("labRESULTTYPE"), "KX-400 four");
  EXPECT_FALSE(ui->shown("txtSTEP0_IP"));
  ui->click(element("selSTEP0", 1));
  EXPECT_TRUE(ui->shown("txtSTEP0_IP"));
  ui->type("txtSTEP0_IP", "127.0.0.255");
  EXPECT_TRUE(ui->shown("labSTEP0_WRONG"));
  EXPECT_FALSE((*ui)("cmdNEXT0")->isEnabled());
  ui->type("txtSTEP0_IP", "127.0.0.31");
  EXPECT_FALSE(ui->shown("labSTEP0_WRONG"));
  ui->click("cmdNEXT0");
  EXPECT_EQ(page(), "frameTEST");
  EXPECT_EQ(ui->text("txtIPSELECTED"), "127.0.0.31");
  EXPECT_FALSE(ui->shown("labDEFAULT"));
  ui->click("cmdTEST");
  EXPECT_EQ(ui->text("txtREAD0"), "KX-400");
  EXPECT_TRUE(ui->shown("imageSHOW_OK"));
  EXPECT_FALSE(ui->shown("imageSHOW_BAD"));
  EXPECT_EQ(ui->text("txtIPTESTED"), "ok");
  EXPECT_TRUE(ui->shown("cmdCONFIGURE"));
  EXPECT_FALSE(ui->text("txtREAD3").isEmpty());
  ui->click("cmdNEXT6");
  EXPECT_EQ(page(), "frameFINISH");
  EXPECT_EQ(ui->text("txtLOGICALNAME"), "031");
  // The key filter: small letters become capitals, other signs are dropped,
  // seven characters at most; shortcuts stay the box's own.
  auto* name = ui->get<QLineEdit>("txtLOGICALNAME");
  QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(name->selectedText(), "031");
  // The hyphen is dropped and the letters are raised, which gives HALL1_TOPX; the first seven
  // signs of that are HALL1_T.
  ui->type("txtLOGICALNAME", "hall-1_topx");
  EXPECT_EQ(ui->text("txtLOGICALNAME"), "HALL1_T");
  EXPECT_EQ(ui->text("txtLOGICALNAMERESULT"), "HALL1_T01 ... HALL1_T04");
  ui->type("txtCOMMENT", "lobby");
  ui->click("cmdNEXT7");
  EXPECT_EQ(page(), "frameMACHINES");
  EXPECT_EQ(machine_names(), (QStringList{"HALL1_T01", "HALL1_T02", "HALL1_T03", "HALL1_T04"}));
  // Records count from 1, so this is the first output. Its comment joins the output's label,
  // out01, with the typed text.
  EXPECT_EQ(workspace::owner().state().machines.KXmachs[1].Comment, "out01 lobby");
  EXPECT_EQ(ui->get<QListWidget>("lstMACHINES")->item(0)->text(), "HALL1_T01 ... HALL1_T04");
}

TEST_F(WizardWindowTest, AScanListsTheDevicesAndAddsTheTickedOnes) {
  start_sim({machine("127.0.0.2", "KX-400", 4), machine("127.0.0.3", "KX-200", 2)});
  open();
  ui->click("cmdADD_NEW_MACHINE");
  ui->type("txtLOOKUP1", "127.0.0.2");
  ui->click("chkLOOKUP2");
  // The range covers three addresses, but no machine is simulated at 127.0.0.4. An address without
  // an answer adds no line, hence two entries.
  ui->type("txtLOOKUP2", "127.0.0.4");
  ui->click("cmdNEXT_ADD");
  EXPECT_EQ(page(), "frameSCAN_PREPARE");
  EXPECT_EQ(ui->text("txtADD_AUTO_PC_IP"), "127.0.0.1");
  ui->click("selLAN_FAST");
  ui->click("cmdNEXT20");  // returns when the scan has ended
  EXPECT_EQ(page(), "frameSCAN");
  auto* found = ui->get<QListWidget>("lstFOUND");
  ASSERT_EQ(found->count(), 2);
  EXPECT_EQ(found->item(0)->text(), "127.0.0.2:  KX-400");
  EXPECT_EQ(found->item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(ui->text("txtAUTO"), "Scanning is over. Check the devices to install");
  found->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE((*ui)("cmdADD_FOUND")->isEnabled());
  found->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE((*ui)("cmdADD_FOUND")->isEnabled());
  found->item(1)->setCheckState(Qt::Checked);
  ui->click("cmdADD_FOUND");
  EXPECT_EQ(page(), "frameMACHINES");
  EXPECT_EQ(machine_names(), (QStringList{"00301", "00302"}));
}

TEST_F(WizardWindowTest, CloseWizardDuringAScanEndsItAndThenCloses) {
  // The deaf machine takes the request but sends no reply, which holds the scan at its first
  // address while the window is being closed.
  kxsim::MachineOptions deaf = machine("127.0.0.2");
  deaf.faults.deaf = true;
  start_sim({deaf, machine("127.0.0.3")});
  open(1);
  ui->click("cmdADD_NEW_MACHINE");
  ui->type("txtLOOKUP1", "127.0.0.2");
  ui->click("chkLOOKUP2");
  ui->type("txtLOOKUP2", "127.0.0.3");
  ui->click("cmdNEXT_ADD");
  // "Close Wizard" while the scan waits for the silent machine's reply.
  bool clickedDuringScan = false;
  // The click on cmdNEXT20 returns only after the scan, so the close has to come from a timer that
  // fires while that click is still being handled.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // Waits until the machine has the request, which shows that the scan is under way. Stopping
    // the timer then prevents a second close.
    if (received("127.0.0.2", "#MODEL?") == 0) return;
    poll.stop();
    clickedDuringScan = window->wizard().busy();
    ui->click("cmdCLOSE");
    EXPECT_TRUE(window->isVisible());  // it waits for the scan to end
  });
  poll.start(5);
  ui->click("cmdNEXT20");
  EXPECT_TRUE(clickedDuringScan);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(received("127.0.0.3", "#MODEL?"), 0);  // no further address was tried
}

TEST_F(WizardWindowTest, ConfigureOpensTheSettingsWindowAndTestsAgain) {
  start_sim({machine("127.0.0.31", "KX-400", 4)});
  add_record("HALL01", "", ip_settings("127.0.0.31", 0), "KX-400_HALL_20170305070409");
  open();
  ui->choose("lstMACHINES", 0);
  ASSERT_TRUE(ui->shown("frameSELECTED_MACHINE"));
  ui->click("cmdTEST_CONNECTION0");
  EXPECT_EQ(page(), "frameTEST");
  EXPECT_FALSE(ui->shown("cmdNEXT6"));
  ui->click("cmdTEST");
  QString opened;
  // The settings window is modal and holds the click on cmdCONFIGURE until it closes, so the timer
  // must be set first. It fires in the modal event loop, notes the window's name and presses
  // cmdOK. Without a modal window the name stays empty and the check fails.
  QTimer::singleShot(100, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    opened = modal != nullptr ? modal->objectName() : QString();
    if (auto* done = modal != nullptr ? modal->findChild<QAbstractButton*>("cmdOK") : nullptr) done->click();
  });
  ui->click("cmdCONFIGURE");
  EXPECT_EQ(opened, "frmSETUP_MACHINE");
  // One request comes from cmdTEST, the other from the test that runs again after the settings
  // window has closed.
  EXPECT_EQ(received("127.0.0.31", "#MODEL?"), 2);
  ui->click("cmdBACK6");
  EXPECT_EQ(page(), "frameMACHINES");
}

// The address change waits on the device with the page's buttons live.
// A click on them meanwhile does nothing: "< BACK" would set the page back to
// the default address, and the device would be told another address than
// the one the operator confirmed.
TEST_F(WizardWindowTest, TheHighPartPagesButtonsTakeNoClickWhileTheChangeWaits) {
  kxsim::MachineOptions m = machine("127.0.0.250");
  m.faults.lateReply = {{" ", 400}};  // the probe "# "
  start_sim({m});
  open(1);
  MachineWizard& w = window->wizard();
  w.handle([&] {
    w.form().chkWANTCHANGEIPHIGH.checked = true;
    w.show_wizard_step(WizardStep::kDipAddress);
    w.manual().cmdNEXT3_Click();
    w.cmdNEXT4_Click();
  });
  ASSERT_EQ(page(), "frameSETIPHIGH2");
  ui->type("txtSETIPHIGH", "127.0.1");
  // Only the first three parts are typed; the last one, 250, is kept from the machine's present
  // address.
  EXPECT_EQ(ui->text("txtRESULTIP"), "127.0.1.250");
  // One OK more than needed: if the second click on cmdNEXT5 were taken, its question would be
  // answered and counted, and the check for a single question would fail.
  answers = {workspace::Answer::kOk, workspace::Answer::kOk};
  QString pageAfterClicks;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // Waits until the machine has the probe, so both clicks fall into the change. They pass the
    // check for enabled buttons in click(), so it is the wizard that has to ignore them.
    if (sim->requests("127.0.0.250").empty()) return;
    poll.stop();
    ui->click("cmdBACK5");
    ui->click("cmdNEXT5");
    pageAfterClicks = page();
  });
  poll.start(5);
  ui->click("cmdNEXT5");
  EXPECT_EQ(pageAfterClicks, "frameSETIPHIGH2");
  EXPECT_EQ(questions.size(), 1);
  EXPECT_EQ(requests("127.0.0.250"), (std::vector<std::string>{"# ", "#NET-IP 127.0.1.250"}));
  EXPECT_EQ(page(), "frameTEST");
  EXPECT_EQ(ui->text("txtIPSELECTED"), "127.0.1.250");
}

// ---- The settings window ----

const int kFourOutputs = 3;  // "KX-400 four" of the fixture: stacking 7, EDID 0, 1 and 255

class SetupWindowTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    restore_KXmachs(*stateOwner, deviceState);
    start_sim({machine("127.0.0.21")});
    deviceState.change([](devices::DevicesState& d) {
      devices::DeviceReadout& r = d.readout;
      r.Address = "127.0.0.21";
      r.TypeIndex = kFourOutputs;
      // The window's first state follows from these zeros: InputHdcp 0, for one, is why
      // selINHDCP_ON is expected to be checked.
      r.InputHdcp = r.Stacking = r.EdidType = r.NoSignalMode = 0;
      r.OutputModes.clear();
      for (int o = 1; o <= 4; ++o) r.OutputModes.append(0);
    });
  }
  void open() {
    window = std::make_unique<frmSETUP_MACHINE>(nullptr, *stateOwner, deviceState, fakeServices);
    ui = std::make_unique<Controls>(window.get(), window->binding());
  }
  // Reads what the simulated machine holds, so a test sees what really arrived and not what the
  // window shows. Outputs count from 0 here.
  long param(int p, int index = 0) { return sim->param("127.0.0.21", p, index); }

  std::unique_ptr<frmSETUP_MACHINE> window;
  std::unique_ptr<Controls> ui;
};

TEST_F(SetupWindowTest, EachClickSendsItsSettingAndTheWindowShowsTheOutcome) {
  open();
  window->show();
  EXPECT_EQ(window->windowTitle(), "Set up");
  expect_every_control(window->binding());
  ASSERT_TRUE(pump_until([&] { return !window->setup().timer().isActive(); }));  // the first tick
  EXPECT_TRUE(ui->get<QAbstractButton>("selINHDCP_ON")->isChecked());
  EXPECT_TRUE(ui->shown("FrameOUTSTACK"));
  EXPECT_FALSE(ui->shown("lstEMITTED"));
  // The frames hold their lists and buttons, no captions of their own.
  for (const char* frame : {"FrameINHDCP", "FrameEDID", "FrameOUT", "FrameOUTSTACK"}) {
    EXPECT_TRUE((*ui)(frame)->findChildren<QLabel*>().isEmpty()) << frame;
  }

  // Off is value 1 of parameter 105. In the logged command below, 105 is the parameter, 1 the
  // value and the last 0 the index.
  ui->click("selINHDCP_OFF");
  EXPECT_EQ(param(105), 1);
  EXPECT_TRUE(ui->shown("labOK"));
  auto* log = ui->get<QListWidget>("lstEMITTED");
  EXPECT_TRUE(ui->shown("lstEMITTED"));
  ASSERT_EQ(log->count(), 1);
  EXPECT_TRUE(log->item(0)->text().startsWith("Sent: #Y 0,105,1,0   reply: "));

  // The output is chosen first because the mode is sent for the selected one: row 1 is output 2,
  // index 1 of parameter 202, and row 3 gives mode 3.
  ui->choose("lstOUTPUT2", 1);
  ui->choose("lstOUT_TYPE", 3);
  EXPECT_EQ(param(202, 1), 3);
  EXPECT_EQ((*ui)("lstOUT_TYPE")->toolTip(),
            workspace::MSG(stateOwner->state().messages, workspace::msg::kDviModeRegardlessEdid));

  // Parameter 212 is a mask that begins at output 2: box 2 is worth 1, box 3 is worth 2 and box 4
  // is worth 4. Box 3 alone gives 2, and the type's mask of 7 offers just these three.
  ui->click(element("chkOUTSTACK", 3));
  EXPECT_EQ(param(212), 2);
  EXPECT_TRUE(ui->shown(element("boxSTACK", 3)));
  // Box 3 and the box of the output it stacks on show the marker's colour.
  for (const int box : {2, 3}) {
    QWidget* w = (*ui)(element("chkOUTSTACK", box));
    const QImage seen = w->grab().toImage();
    EXPECT_EQ(QColor(seen.pixel(seen.width() - 2, 1)), QColor(QRgb(0xFF000000u | unsigned(stack_marker_colour(3)))))
        << box;
  }
  EXPECT_FALSE(ui->shown(element("chkOUTSTACK", 5)));  // the type's mask offers outputs 2 to 4

  ui->choose("lstEDID_TYPE", 1);
  ui->click("cmdEDID_TYPE");
  EXPECT_EQ(param(201), 1);

  // Set only now, so that the settings above go through. The lambda is called on the spot and
  // fills a single field of Faults.
  sim->set_faults("127.0.0.21", [] {
    kxsim::Faults f;
    f.refuse = {"Y 0,343"};
    return f;
  }());
  ui->choose("lstOUT_NOSIGNAL", 2);
  EXPECT_TRUE(ui->shown("labERROR"));
  EXPECT_FALSE(ui->shown("labOK"));
  EXPECT_TRUE(ui->text("labERROR").endsWith("(consider firmware upgrade)"));

  ui->click("cmdOK");
  EXPECT_FALSE(window->isVisible());
}

TEST_F(SetupWindowTest, AReplayConfiguresTheMachineAndClosesTheWindow) {
  // Commands and expected replies are matched by place: entry 0 of DviModes goes with entry 0 of
  // DviModeReplies.
  workspace::owner().change(workspace::Aspect::kQuillo, [](workspace::Workspace& w) {
    workspace::QuilloSettings& q = w.quillo;
    q.HdcpIn = "#Y 0,105,1,0";
    q.HdcpInReply = "~01@Y 0,105,";
    q.DviModes.append("#Y 0,202,2,0");
    q.DviModeReplies.append("~01@Y 0,202,");
  });
  deviceState.change([](devices::DevicesState& d) { d.QuilloBatch = true; });
  open();
  // Without this, a replay that does not finish would keep exec() from returning. reject() makes
  // the result differ from Accepted, so the test fails instead of hanging. With the window as
  // context, the call is dropped if the window is gone sooner.
  QTimer::singleShot(20000, window.get(), [this] { window->reject(); });  // a bound on a broken replay
  EXPECT_EQ(window->exec(), QDialog::Accepted);
  EXPECT_TRUE(window->setup().confirmed());
  EXPECT_EQ(param(105), 1);
  // The stored "#Y 0,202,2,0" sets parameter 202 to 2 at index 0, the first output.
  EXPECT_EQ(param(202, 0), 2);
}

}  // namespace
