// frmSETUP_EXT_CONTROL driven by key events: the port and identifier rules,
// the allowed controllers, and Cancel putting back what the window found.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "setup/control/widgets/frm_setup_ext_control.h"
#include "tests/setup/control/control_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using workspace::owner;

// Runs the real window against the shared workspace state, so each test can compare what a box
// shows with what is stored. Typed keys go through the box's key handling, while setText skips it
// and lets a test put in text that typing would refuse. The Validate methods are called directly,
// so no test depends on focus moving between boxes.
class SetupExtControlTest : public control_test::ControlTest {
 protected:
  QLineEdit* edit(const char* name) { return window->findChild<QLineEdit*>(name); }
  // Character 8 is sent as Backspace and character 1 as Ctrl+A. Other keys use the upper-case
  // code, as Qt's letter key codes do, while the event text keeps the case that was typed.
  // sendEvent delivers at once, so the box can be checked right after the call.
  void type(QLineEdit* box, const QString& keys) {
    for (const QChar k : keys) {
      const int code =
          k == QChar(8) ? int(Qt::Key_Backspace) : (k == QChar(1) ? int(Qt::Key_A) : k.toUpper().unicode());
      const Qt::KeyboardModifiers mods = k == QChar(1) ? Qt::ControlModifier : Qt::NoModifier;
      QKeyEvent press(QEvent::KeyPress, code, mods, QString(k));
      QApplication::sendEvent(box, &press);
    }
  }
  void SetUp() override {
    ControlTest::SetUp();
    // Must come before the window is built: the port box is expected to show 5000 straight away,
    // and Cancel to bring back these values.
    owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) {
      w.startup.ControlPort = 5000;
      w.startup.ControlSN = "1";
    });
    window = std::make_unique<control::frmSETUP_EXT_CONTROL>(workspace::owner());
  }
  std::unique_ptr<control::frmSETUP_EXT_CONTROL> window;
};

TEST_F(SetupExtControlTest, PortBox) {
  QLineEdit* port = edit("txtCONTROL_PORT");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->text(), "5000");
  port->clear();
  window->txtCONTROL_PORT_Validate();
  EXPECT_EQ(owner().state().startup.ControlPort, 1);
  EXPECT_EQ(port->text(), "1");
  port->setText("70000");
  window->txtCONTROL_PORT_Validate();
  EXPECT_EQ(owner().state().startup.ControlPort, 65535);
  EXPECT_EQ(port->text(), "65535");

  port->setText("1234");
  // Puts the cursor at the end with nothing selected, so keys append: 1234 takes the 5, then x and
  // 6 are refused.
  port->end(false);
  type(port, "5x6");  // a letter never, a sixth digit not
  EXPECT_EQ(port->text(), "12345");
  port->selectAll();
  type(port, "6");
  EXPECT_EQ(port->text(), "6");
  type(port, QString(QChar(8)));
  EXPECT_EQ(port->text(), "");

  // Ctrl+A selects the whole port, so a new one is typed over it.
  port->setText("5000");
  port->end(false);
  // Without the selection, the 4 would make 50004 and the full box would refuse the remaining
  // digits.
  type(port, QString(QChar(1)) + "47123");
  EXPECT_EQ(port->text(), "47123");
}

TEST_F(SetupExtControlTest, IdentifierBoxAndCancel) {
  QLineEdit* sn = edit("txtCONTROL_SN");
  sn->clear();
  type(sn, QString(22, 'z'));
  EXPECT_EQ(sn->text(), QString(20, 'z'));
  type(sn, QString(QChar(8)));
  EXPECT_EQ(sn->text().size(), 19);
  type(sn, QString(QChar(1)));  // Ctrl+A selects everything
  EXPECT_EQ(sn->selectedText(), sn->text());
  window->txtCONTROL_SN_Validate();
  EXPECT_EQ(owner().state().startup.ControlSN, QString(19, 'z'));

  edit("txtCONTROL_PORT")->setText("6001");
  window->txtCONTROL_PORT_Validate();
  edit("txtCONTROL_ALLOWED")->setText("10.0.0.0/8 no-such-address");
  window->txtCONTROL_ALLOWED_Validate();
  EXPECT_EQ(owner().state().startup.ControlAllowed, "127.0.0.0/8 ::1");  // not taken
  EXPECT_EQ(edit("txtCONTROL_ALLOWED")->text(), "127.0.0.0/8 ::1");
  // The double space is stored as a single one.
  edit("txtCONTROL_ALLOWED")->setText("127.0.0.1  10.0.0.0/8");
  window->txtCONTROL_ALLOWED_Validate();
  EXPECT_EQ(owner().state().startup.ControlAllowed, "127.0.0.1 10.0.0.0/8");

  // The Validate calls have already written port, identifier and list to the workspace, so Cancel
  // has to undo stored changes, not just drop the box texts.
  window->findChild<QPushButton*>("cmdCANCEL")->click();
  EXPECT_EQ(owner().state().startup.ControlPort, 5000);
  EXPECT_EQ(owner().state().startup.ControlSN, "1");
  EXPECT_EQ(owner().state().startup.ControlAllowed, "127.0.0.0/8 ::1");
}

TEST_F(SetupExtControlTest, OkKeepsWhatTheBoxesHold) {
  // No Validate call follows these edits, so OK itself has to store the box texts.
  edit("txtCONTROL_PORT")->setText("7000");
  edit("txtCONTROL_SN")->setText("Studio 4");
  window->findChild<QPushButton*>("cmdOK")->click();
  EXPECT_EQ(owner().state().startup.ControlPort, 7000);
  EXPECT_EQ(owner().state().startup.ControlSN, "Studio 4");
  for (const char* name : {"labCONTROL_PORT", "labCONTROL_SN", "labHELP", "cmdCONTROL_PDF"}) {
    EXPECT_NE(window->findChild<QWidget*>(name), nullptr) << name;
  }
}

}  // namespace
