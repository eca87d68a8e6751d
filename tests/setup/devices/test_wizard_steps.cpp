// The machine wizard's pages and step graph on every path, the method page
// with its scan range, and the fields of the manual path (known address, DIP
// value, high part).

#include "setup/devices/device_test.h"
#include "setup/devices/manual_path.h"
#include "setup/devices/scan_range_page.h"
#include "tests/setup/devices/wizard_fixture.h"

namespace {

using namespace devices;
using devices_test::WizardTest;

class WizardStepsTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    wizard.load();
  }
  // Exactly one page is visible: the step's.
  void expectPage(int32_t step) {
    EXPECT_EQ(state().current_step, step);
    for (const int32_t s : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 21}) {
      EXPECT_EQ(form()[step_frame(s)].visible, s == step) << "page " << s << " at step " << step;
    }
  }
  ManualPath& manual() { return wizard.manual(); }
  ScanRangePage& range() { return wizard.range(); }
  QString switches() {
    QString s;
    for (int i = 0; i < 8; ++i) s += form()[element("labDIP", i)].text;
    return s;
  }
};

TEST_F(WizardStepsTest, LoadShowsTheMachineListAndTheDefaults) {
  expectPage(kStepMachines);
  EXPECT_EQ(form().list("lstTYPES").lines, (QStringList{"KX-100 one", "KX-200 two", "KX-400 four", "Camera"}));
  EXPECT_EQ(text("txtLOOKUP1"), "127.0.0.250");
  EXPECT_EQ(text("txtLOOKUP2"), "127.0.0.254");
  EXPECT_FALSE(enabled("txtLOOKUP2"));
  EXPECT_FALSE(form()["chkLOOKUP2"].checked);
  EXPECT_TRUE(form()["selLAN_SLOW"].checked);
  EXPECT_TRUE(form()[element("selADD", 0)].checked);
  EXPECT_TRUE(shown("frameDETECT_RANGE"));
  EXPECT_EQ(text("txtIPSELECTED"), "127.0.0.250");
  EXPECT_EQ(text("imgLOGO"), programFolder() + "logo-T97.gif");
  EXPECT_FALSE(shown("labSYNC_GROUP"));
  EXPECT_TRUE(wizard.requestClose());  // nothing runs: closes at once

  workspace::workspace().options.MachinesFileRun = "stub";
  workspace::settings().Brand = 1;
  wizard.load();
  EXPECT_TRUE(shown("labSYNC_GROUP") && shown("txtSYNC_GROUP") && shown("cmdSYNC_GROUP"));
  EXPECT_EQ(text("imgLOGO"), programFolder() + "vero-ZA97.zar");
}

TEST_F(WizardStepsTest, TheAutomaticPathAndItsRange) {
  wizard.cmdADD_NEW_MACHINE_Click();
  expectPage(kStepSelectAdd);
  EXPECT_TRUE(enabled("cmdNEXT_ADD"));
  range().txtLOOKUP1_Change("127.0.0.255");
  EXPECT_TRUE(shown("labIP1_WRONG"));
  EXPECT_FALSE(enabled("cmdNEXT_ADD"));
  range().selADD_Click(1);  // manual: the range does not matter
  EXPECT_FALSE(shown("frameDETECT_RANGE"));
  EXPECT_TRUE(enabled("cmdNEXT_ADD"));
  range().selADD_Click(0);
  EXPECT_FALSE(enabled("cmdNEXT_ADD"));
  range().txtLOOKUP1_Change("127.0.3.9");
  EXPECT_EQ(text("txtLOOKUP2"), "127.0.3.10");  // the end followed the start
  range().chkLOOKUP2_Click(true);
  EXPECT_TRUE(enabled("txtLOOKUP2") && enabled("cmdLOOKUP2_DEFAULT"));
  range().txtLOOKUP2_Change("127.0.4.20");
  EXPECT_TRUE(shown("labIP2_WRONG") && shown("labIP2_WRONG3"));
  EXPECT_FALSE(enabled("cmdNEXT_ADD"));
  range().txtLOOKUP1_Change("127.0.3.30");  // the end follows the start
  EXPECT_EQ(text("txtLOOKUP2"), "127.0.3.31");
  EXPECT_TRUE(enabled("cmdNEXT_ADD"));
  range().chkLOOKUP2_Click(false);
  range().txtLOOKUP2_Change("garbage");  // unticked: no effect
  EXPECT_TRUE(enabled("cmdNEXT_ADD"));
  range().cmdLOOKUP1_DEFAULT_Click();
  EXPECT_EQ(text("txtLOOKUP1"), "127.0.0.250");

  range().cmdNEXT_ADD_Click();
  expectPage(kStepScanPrepare);
  EXPECT_EQ(text("txtADD_AUTO_PC_IP"), "127.0.0.1");
  wizard.cmdBACK20_Click();
  range().txtLOOKUP1_Change("127.0.0.1");
  range().cmdNEXT_ADD_Click();
  EXPECT_EQ(text("txtADD_AUTO_PC_IP"), "127.0.0.2");
}

TEST_F(WizardStepsTest, TheManualPathWithAKnownAddress) {
  wizard.cmdADD_NEW_MACHINE_Click();
  range().selADD_Click(1);
  range().cmdNEXT_ADD_Click();
  expectPage(kStepType);
  EXPECT_FALSE(enabled("cmdNEXT1"));
  manual().lstTYPES_Click(2);
  EXPECT_EQ(state().selected_type, 3);
  EXPECT_EQ(text("txtTYPESELECTED"), "KX-400 four");
  EXPECT_TRUE(enabled("cmdNEXT1"));
  manual().cmdNEXT1_Click();
  expectPage(kStepMethod);
  EXPECT_EQ(text("labRESULTTYPE"), "KX-400 four");
  EXPECT_FALSE(shown("txtSTEP0_IP"));
  manual().selSTEP0_Click(1);
  EXPECT_TRUE(shown("txtSTEP0_IP") && shown("cmdSTEP0_DEFAULT") && shown("labIP(37)"));
  for (const char* wrong : {"127.0.0.0", "127.0.0.255", "127.0.0", "x"}) {
    manual().txtSTEP0_IP_Change(wrong);
    EXPECT_TRUE(shown("labSTEP0_WRONG")) << wrong;
    EXPECT_FALSE(enabled("cmdNEXT0")) << wrong;
  }
  manual().selSTEP0_Click(0);  // from scratch: the field hides, NEXT works
  EXPECT_FALSE(shown("txtSTEP0_IP"));
  EXPECT_TRUE(enabled("cmdNEXT0"));
  manual().selSTEP0_Click(1);
  manual().txtSTEP0_IP_Change("127.0.0.7");
  EXPECT_TRUE(enabled("cmdNEXT0"));
  manual().cmdNEXT0_Click();
  expectPage(kStepTest);
  EXPECT_EQ(state().test_origin, kFromKnownAddress);
  EXPECT_EQ(text("txtIPSELECTED"), "127.0.0.7");
  EXPECT_EQ(text("txtRESULTIP"), "127.0.0.7");
  EXPECT_TRUE(shown("cmdNEXT6"));
  EXPECT_EQ(text("txtPC_ADR2"), "127.0.0.1");
  wizard.test().cmdBACK6_Click();
  expectPage(kStepMethod);
  wizard.cmdBACK0_Click();
  expectPage(kStepType);
  wizard.cmdBACK1_Click();
  expectPage(kStepSelectAdd);
}

TEST_F(WizardStepsTest, TheManualPathFromScratchThroughTheDipSwitches) {
  wizard.show_wizard_step(kStepMethod);
  manual().selSTEP0_Click(0);
  manual().cmdNEXT0_Click();
  expectPage(kStepDefaultAddress);
  manual().cmdNEXT2_Click();  // no change wanted: test the default address
  expectPage(kStepTest);
  EXPECT_EQ(state().test_origin, kFromManualPath);
  EXPECT_EQ(text("txtIPSELECTED"), "127.0.0.250");
  EXPECT_TRUE(shown("labDEFAULT"));
  wizard.test().cmdBACK6_Click();
  expectPage(kStepDefaultAddress);

  form()["chkWANTCHANGEIP"].checked = true;
  manual().cmdNEXT2_Click();
  expectPage(kStepDipAddress);
  EXPECT_EQ(text("txtSETIP_DIP"), "250");
  EXPECT_EQ(switches(), "01011111");  // 250: switches 2, 4 to 8 down
  manual().txtSETIP_DIP_Change("5");
  EXPECT_EQ(switches(), "10100000");
  EXPECT_TRUE(form()[element("imdDIP", 0)].checked && form()[element("imdDIP", 2)].checked);
  EXPECT_FALSE(form()[element("imdDIP", 1)].checked);
  EXPECT_EQ(text("txtFROMIP"), "127.0.0.5");
  EXPECT_EQ(text("txtRESULTIP"), "127.0.0.5");
  EXPECT_FALSE(shown("labDEFAULT"));
  for (const char* wrong : {"0", "255", "abc", ""}) {
    manual().txtSETIP_DIP_Change(wrong);
    EXPECT_TRUE(shown("labERR_IP_LOW")) << wrong;
    EXPECT_FALSE(enabled("cmdNEXT3")) << wrong;
    EXPECT_EQ(switches(), "10100000") << wrong;  // the switches keep their state
  }
  manual().txtSETIP_DIP_Change(" 9.4 ");
  EXPECT_EQ(switches(), "10010000");
  EXPECT_EQ(form()["scrSETIP_DIP"].value, 9);
  manual().scrSETIP_DIP_Change(12);
  EXPECT_EQ(text("txtSETIP_DIP"), "12");
  EXPECT_EQ(text("txtFROMIP"), "127.0.0.12");
  EXPECT_EQ(switches(), "00110000");

  manual().cmdNEXT3_Click();  // no high part wanted
  expectPage(kStepTest);
  EXPECT_EQ(text("txtIPSELECTED"), "127.0.0.12");
  wizard.test().cmdBACK6_Click();
  expectPage(kStepDefaultAddress);
  form()["chkWANTCHANGEIP"].checked = true;
  manual().cmdNEXT2_Click();
  EXPECT_EQ(text("txtSETIP_DIP"), "250");  // back to the default
  manual().txtSETIP_DIP_Change("1");
  form()["chkWANTCHANGEIPHIGH"].checked = true;
  manual().cmdNEXT3_Click();
  expectPage(kStepHighPrepare);
  EXPECT_EQ(text("labIP_PCSET"), "127.0.0.2");
  EXPECT_EQ(text("labIPLOWSET"), "1");
  wizard.cmdNEXT4_Click();
  expectPage(kStepHighPart);
  for (const char* wrong : {"127.0", "127.0.0.1", "0.0.1", "127.256.0", "a.b.c"}) {
    manual().txtSETIPHIGH_Change(wrong);
    EXPECT_TRUE(shown("labERR_IP_HIGH")) << wrong;
    EXPECT_FALSE(enabled("cmdNEXT5")) << wrong;
  }
  manual().txtSETIPHIGH_Change("127.0.9");
  EXPECT_TRUE(enabled("cmdNEXT5"));
  EXPECT_EQ(text("txtRESULTIP"), "127.0.9.1");
  EXPECT_EQ(text("txtFROMIP"), "127.0.0.1");
  answers = {workspace::Answer::kCancel};
  manual().cmdNEXT5_Click();  // Cancel: nothing sent, the page stays
  EXPECT_EQ(questions.size(), 1);
  expectPage(kStepHighPart);
  wizard.cmdBACK5_Click();  // back to the DIP page, which starts again from the defaults
  expectPage(kStepDipAddress);
  EXPECT_EQ(text("txtSETIP_DIP"), "250");
  EXPECT_EQ(text("txtSETIPHIGH"), "127.0.0");
  EXPECT_EQ(text("txtRESULTIP"), "127.0.0.250");
}

TEST(FitPicture, KeepsTheProportionsAndCentres) {
  EXPECT_EQ(fit_picture(QSize(100, 100), QRect(10, 20, 200, 100)), QRect(60, 20, 100, 100));
  EXPECT_EQ(fit_picture(QSize(400, 100), QRect(10, 20, 200, 100)), QRect(10, 45, 200, 50));
  EXPECT_EQ(fit_picture(QSize(0, 0), QRect(0, 0, 5, 5)), QRect(0, 0, 5, 5));
}

}  // namespace
