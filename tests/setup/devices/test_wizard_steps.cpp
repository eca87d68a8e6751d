// The machine wizard's pages and step graph on every path, the method page
// with its scan range, and the fields of the manual path (known address, DIP
// value, high part).

#include "setup/devices/device_test.h"
#include "setup/devices/manual_path.h"
#include "setup/devices/scan_range_page.h"
#include "tests/setup/devices/wizard_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace devices;
using devices_test::WizardTest;

// Runs each test on a wizard that has already been loaded, so a test starts on the machine list
// with the defaults filled in. The tests call the page handlers the way the buttons and fields
// would, then read the result from form() and state(). Some inputs, such as check boxes, are set
// straight in the form and take effect when the next handler reads them.
class WizardStepsTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    // The base SetUp writes the catalogue and makes the wizard but doesn't load it, so this call
    // has to come second.
    wizard->load();
  }
  // Exactly one page is visible: the step's.
  void expect_page(WizardStep step) {
    EXPECT_EQ(step_index(state().current_step), step_index(step));
    // Every page is checked, not just the expected one, so a page left visible by the previous
    // step fails too. The numbers jump from 10 to 20 because the scan pages are numbered apart.
    for (const int32_t s : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 21}) {
      EXPECT_EQ(page_shown(form(), static_cast<WizardStep>(s)), s == step_index(step))
          << "page " << s << " at step " << step_index(step);
    }
  }
  ManualPath& manual() { return wizard->manual(); }
  ScanRangePage& range() { return wizard->range(); }
  // Reads the eight switch labels as one string with the lowest bit first, so character i stands
  // for the value 2^i. The address part 5 = 1 + 4 reads "10100000".
  QString switches() {
    QString s;
    for (int i = 0; i < 8; ++i) s += form().labDIP[i].text;
    return s;
  }
};

TEST_F(WizardStepsTest, LoadShowsTheMachineListAndTheDefaults) {
  expect_page(WizardStep::kMachines);
  EXPECT_EQ(form().lstTYPES.lines, (QStringList{"KX-100 one", "KX-200 two", "KX-400 four", "Camera"}));
  EXPECT_EQ(form().txtLOOKUP1.text, "127.0.0.250");
  EXPECT_EQ(form().txtLOOKUP2.text, "127.0.0.254");
  EXPECT_FALSE(form().txtLOOKUP2.enabled);
  EXPECT_FALSE(form().chkLOOKUP2.checked);
  EXPECT_TRUE(form().selLAN_SLOW.checked);
  EXPECT_TRUE(form().selADD[0].checked);
  EXPECT_TRUE(form().frameDETECT_RANGE.visible);
  EXPECT_EQ(form().txtIPSELECTED.text, "127.0.0.250");
  EXPECT_EQ(form().imgLOGO.text, programFolder() + "logo-T97.gif");
  EXPECT_FALSE(form().labSYNC_GROUP.visible);
  EXPECT_TRUE(wizard->request_close());  // nothing runs: closes at once

  workspace::owner().change(workspace::Aspect::kOptions,
                            [&](workspace::Workspace& w) { w.options.MachinesFileRun = "stub"; });
  workspace::owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.Brand = 1; });
  // The same wizard is loaded a second time and must pick up the changed options and settings: the
  // sync group fields, hidden after the first load, appear and the logo changes.
  wizard->load();
  EXPECT_TRUE(form().labSYNC_GROUP.visible && form().txtSYNC_GROUP.visible && form().cmdSYNC_GROUP.visible);
  EXPECT_EQ(form().imgLOGO.text, programFolder() + "vero-ZA97.zar");
}

TEST_F(WizardStepsTest, TheAutomaticPathAndItsRange) {
  wizard->cmdADD_NEW_MACHINE_Click();
  expect_page(WizardStep::kSelectAdd);
  EXPECT_TRUE(form().cmdNEXT_ADD.enabled);
  // A start address ending in 255 is refused, and NEXT stays blocked as long as the automatic
  // method is selected.
  range().txtLOOKUP1_Change("127.0.0.255");
  EXPECT_TRUE(form().labIP1_WRONG.visible);
  EXPECT_FALSE(form().cmdNEXT_ADD.enabled);
  range().selADD_Click(1);  // manual: the range does not matter
  EXPECT_FALSE(form().frameDETECT_RANGE.visible);
  EXPECT_TRUE(form().cmdNEXT_ADD.enabled);
  // Going back to the automatic method blocks NEXT again, because the refused start address is
  // still in the field.
  range().selADD_Click(0);
  EXPECT_FALSE(form().cmdNEXT_ADD.enabled);
  range().txtLOOKUP1_Change("127.0.3.9");
  EXPECT_EQ(form().txtLOOKUP2.text, "127.0.3.10");  // the end followed the start
  range().chkLOOKUP2_Click(true);
  EXPECT_TRUE(form().txtLOOKUP2.enabled && form().cmdLOOKUP2_DEFAULT.enabled);
  // The end now differs from the start in the third part, 4 against 3, and is refused.
  range().txtLOOKUP2_Change("127.0.4.20");
  EXPECT_TRUE(form().labIP2_WRONG.visible && form().labIP2_WRONG3.visible);
  EXPECT_FALSE(form().cmdNEXT_ADD.enabled);
  range().txtLOOKUP1_Change("127.0.3.30");  // the end follows the start
  EXPECT_EQ(form().txtLOOKUP2.text, "127.0.3.31");
  EXPECT_TRUE(form().cmdNEXT_ADD.enabled);
  range().chkLOOKUP2_Click(false);
  range().txtLOOKUP2_Change("garbage");  // unticked: no effect
  EXPECT_TRUE(form().cmdNEXT_ADD.enabled);
  range().cmdLOOKUP1_DEFAULT_Click();
  EXPECT_EQ(form().txtLOOKUP1.text, "127.0.0.250");

  range().cmdNEXT_ADD_Click();
  expect_page(WizardStep::kScanPrepare);
  EXPECT_EQ(form().txtADD_AUTO_PC_IP.text, "127.0.0.1");
  wizard->cmdBACK20_Click();
  range().txtLOOKUP1_Change("127.0.0.1");
  range().cmdNEXT_ADD_Click();
  EXPECT_EQ(form().txtADD_AUTO_PC_IP.text, "127.0.0.2");
}

TEST_F(WizardStepsTest, TheManualPathWithAKnownAddress) {
  wizard->cmdADD_NEW_MACHINE_Click();
  range().selADD_Click(1);
  range().cmdNEXT_ADD_Click();
  expect_page(WizardStep::kType);
  EXPECT_FALSE(form().cmdNEXT1.enabled);
  // The list row counts from 0 and the selected type from 1, so row 2 is type 3.
  manual().lstTYPES_Click(2);
  EXPECT_EQ(state().selected_type, 3);
  EXPECT_EQ(form().txtTYPESELECTED.text, "KX-400 four");
  EXPECT_TRUE(form().cmdNEXT1.enabled);
  manual().cmdNEXT1_Click();
  expect_page(WizardStep::kMethod);
  EXPECT_EQ(form().labRESULTTYPE.text, "KX-400 four");
  EXPECT_FALSE(form().txtSTEP0_IP.visible);
  manual().selSTEP0_Click(1);
  EXPECT_TRUE(form().txtSTEP0_IP.visible && form().cmdSTEP0_DEFAULT.visible && form().labIP[37].visible);
  // A part with a fraction is wrong too: the known address goes on as typed,
  // and no connection could use "127.0.0.7,4".
  for (const char* wrong : {"127.0.0.0", "127.0.0.255", "127.0.0", "x", "127.0.0.7,4"}) {
    manual().txtSTEP0_IP_Change(wrong);
    EXPECT_TRUE(form().labSTEP0_WRONG.visible) << wrong;
    EXPECT_FALSE(form().cmdNEXT0.enabled) << wrong;
  }
  // The field still holds the last refused text, yet NEXT is enabled, since this choice doesn't
  // use the address.
  manual().selSTEP0_Click(0);  // from scratch: the field hides, NEXT works
  EXPECT_FALSE(form().txtSTEP0_IP.visible);
  EXPECT_TRUE(form().cmdNEXT0.enabled);
  manual().selSTEP0_Click(1);
  manual().txtSTEP0_IP_Change("127.0.0.7");
  EXPECT_TRUE(form().cmdNEXT0.enabled);
  manual().cmdNEXT0_Click();
  expect_page(WizardStep::kTest);
  EXPECT_EQ(state().test_origin, TestOrigin::kKnownAddress);
  EXPECT_EQ(form().txtIPSELECTED.text, "127.0.0.7");
  EXPECT_EQ(form().txtRESULTIP.text, "127.0.0.7");
  EXPECT_TRUE(form().cmdNEXT6.visible);
  EXPECT_EQ(form().txtPC_ADR2.text, "127.0.0.1");
  // BACK from the test page depends on the test origin: a known address returns to the method
  // page, while the manual path returns to the default address page.
  wizard->test().cmdBACK6_Click();
  expect_page(WizardStep::kMethod);
  wizard->cmdBACK0_Click();
  expect_page(WizardStep::kType);
  wizard->cmdBACK1_Click();
  expect_page(WizardStep::kSelectAdd);
}

TEST_F(WizardStepsTest, TheManualPathFromScratchThroughTheDipSwitches) {
  // Jumps straight to the method page, so no machine type has been chosen in this test.
  wizard->show_wizard_step(WizardStep::kMethod);
  manual().selSTEP0_Click(0);
  manual().cmdNEXT0_Click();
  expect_page(WizardStep::kDefaultAddress);
  manual().cmdNEXT2_Click();  // no change wanted: test the default address
  expect_page(WizardStep::kTest);
  EXPECT_EQ(state().test_origin, TestOrigin::kManualPath);
  EXPECT_EQ(form().txtIPSELECTED.text, "127.0.0.250");
  EXPECT_TRUE(form().labDEFAULT.visible);
  wizard->test().cmdBACK6_Click();
  expect_page(WizardStep::kDefaultAddress);

  form().chkWANTCHANGEIP.checked = true;
  manual().cmdNEXT2_Click();
  expect_page(WizardStep::kDipAddress);
  // The DIP page starts with the last part of the default address 127.0.0.250. In bits, 250 = 2 +
  // 8 + 16 + 32 + 64 + 128.
  EXPECT_EQ(form().txtSETIP_DIP.text, "250");
  EXPECT_EQ(switches(), "01011111");  // 250: switches 2, 4 to 8 down
  manual().txtSETIP_DIP_Change("5");
  EXPECT_EQ(switches(), "10100000");
  EXPECT_TRUE(form().imdDIP[0].checked && form().imdDIP[2].checked);
  EXPECT_FALSE(form().imdDIP[1].checked);
  EXPECT_EQ(form().txtFROMIP.text, "127.0.0.5");
  EXPECT_EQ(form().txtRESULTIP.text, "127.0.0.5");
  EXPECT_FALSE(form().labDEFAULT.visible);
  for (const char* wrong : {"0", "255", "abc", ""}) {
    manual().txtSETIP_DIP_Change(wrong);
    EXPECT_TRUE(form().labERR_IP_LOW.visible) << wrong;
    EXPECT_FALSE(form().cmdNEXT3.enabled) << wrong;
    EXPECT_EQ(switches(), "10100000") << wrong;  // the switches keep their state
  }
  // Spaces around the number are accepted and 9.4 counts as 9 = 1 + 8, unlike the known address,
  // where a fraction is refused.
  manual().txtSETIP_DIP_Change(" 9.4 ");
  EXPECT_EQ(switches(), "10010000");
  EXPECT_EQ(form().scrSETIP_DIP.value, 9);
  // The scroll bar and the text field drive each other: typing moved the bar to 9, and moving the
  // bar to 12 = 4 + 8 rewrites the text, the address and the switches.
  manual().scrSETIP_DIP_Change(12);
  EXPECT_EQ(form().txtSETIP_DIP.text, "12");
  EXPECT_EQ(form().txtFROMIP.text, "127.0.0.12");
  EXPECT_EQ(switches(), "00110000");

  manual().cmdNEXT3_Click();  // no high part wanted
  expect_page(WizardStep::kTest);
  EXPECT_EQ(form().txtIPSELECTED.text, "127.0.0.12");
  // The origin is still the manual path, so BACK skips the DIP page and lands on the default
  // address page.
  wizard->test().cmdBACK6_Click();
  expect_page(WizardStep::kDefaultAddress);
  form().chkWANTCHANGEIP.checked = true;
  manual().cmdNEXT2_Click();
  EXPECT_EQ(form().txtSETIP_DIP.text, "250");  // back to the default
  manual().txtSETIP_DIP_Change("1");
  form().chkWANTCHANGEIPHIGH.checked = true;
  manual().cmdNEXT3_Click();
  expect_page(WizardStep::kHighPrepare);
  EXPECT_EQ(form().labIP_PCSET.text, "127.0.0.2");
  EXPECT_EQ(form().labIPLOWSET.text, "1");
  wizard->cmdNEXT4_Click();
  expect_page(WizardStep::kHighPart);
  // The high part must be exactly three numbers: these have too few or too many parts, a leading
  // 0, a part above 255, or letters.
  for (const char* wrong : {"127.0", "127.0.0.1", "0.0.1", "127.256.0", "a.b.c"}) {
    manual().txtSETIPHIGH_Change(wrong);
    EXPECT_TRUE(form().labERR_IP_HIGH.visible) << wrong;
    EXPECT_FALSE(form().cmdNEXT5.enabled) << wrong;
  }
  manual().txtSETIPHIGH_Change("127.0.9");
  EXPECT_TRUE(form().cmdNEXT5.enabled);
  // The result joins the new high part with the DIP value 1. The address to start from keeps the
  // old high part, as the device is still reached there until the change is sent.
  EXPECT_EQ(form().txtRESULTIP.text, "127.0.9.1");
  EXPECT_EQ(form().txtFROMIP.text, "127.0.0.1");
  answers = {workspace::Answer::kCancel};
  manual().cmdNEXT5_Click();  // Cancel: nothing sent, the page stays
  EXPECT_EQ(questions.size(), 1);
  expect_page(WizardStep::kHighPart);
  wizard->cmdBACK5_Click();  // back to the DIP page, which starts again from the defaults
  expect_page(WizardStep::kDipAddress);
  EXPECT_EQ(form().txtSETIP_DIP.text, "250");
  EXPECT_EQ(form().txtSETIPHIGH.text, "127.0.0");
  EXPECT_EQ(form().txtRESULTIP.text, "127.0.0.250");
  // The DIP value of the earlier visit (1) is gone: without the high part
  // the test goes to the default address the page shows.
  EXPECT_EQ(form().txtIPSELECTED.text, "127.0.0.250");
  form().chkWANTCHANGEIPHIGH.checked = false;
  manual().cmdNEXT3_Click();
  expect_page(WizardStep::kTest);
  EXPECT_EQ(form().txtIPSELECTED.text, "127.0.0.250");
}

// Each page under the number its heading and prompt are indexed by; a
// number between them names no page.
TEST(WizardPages, EachStepNumberNamesItsFrame) {
  // The rows include 0 and 11, just outside the run of pages 1 to 10, to check the edges of the
  // mapping.
  const struct {
    int32_t number;
    const char* frame;
  } cases[] = {
      {0, ""},
      {1, "frameMACHINES"},
      {2, "frameSELECT_ADD"},
      {3, "frameSELMACH"},
      {4, "frameSETIP"},
      {5, "frameMANUAL_METHOD"},
      {6, "frameDEFAULTIP"},
      {7, "frameSETIPHIGH1"},
      {8, "frameSETIPHIGH2"},
      {9, "frameTEST"},
      {10, "frameFINISH"},
      {11, ""},
      {20, "frameSCAN_PREPARE"},
      {21, "frameSCAN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(step_frame(static_cast<WizardStep>(c.number)), QLatin1String(c.frame)) << c.number;
  }
}

TEST(FitPicture, KeepsTheProportionsAndCentres) {
  // The height limits a square picture to 100 x 100. Of the 200 wide area 100 is left over, and
  // half of it moves the left edge from 10 to 60.
  EXPECT_EQ(fit_picture(QSize(100, 100), QRect(10, 20, 200, 100)), QRect(60, 20, 100, 100));
  // The width limits this one: 400 x 100 is halved to 200 x 50, and half of the spare 50 in height
  // moves the top from 20 to 45.
  EXPECT_EQ(fit_picture(QSize(400, 100), QRect(10, 20, 200, 100)), QRect(10, 45, 200, 50));
  // An empty picture has no proportions to keep, so the whole area comes back unchanged.
  EXPECT_EQ(fit_picture(QSize(0, 0), QRect(0, 0, 5, 5)), QRect(0, 0, 5, 5));
}

}  // namespace
