// The control makers: placed controls land at their form units' pixels
// (15 to a pixel, rounded), elements of a control array carry their index,
// and the two kinds of option differ as the forms need: laid-out options of
// one frame untick each other, placed ones leave that to the view model.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

#include "setup/forms/widgets/form_controls.h"

namespace {

using namespace forms;

// The makers take different arguments, so each is wrapped in a lambda of one shape and a single
// loop can check them all. A maker runs only when the loop calls it, so the look-up of txtA has to
// come after the loop.
TEST(FormControlsTest, PlacedControlsLandAtTheirPixelsUnderTheirNames) {
  QWidget form;
  struct Case {
    const char* name;
    std::function<QWidget*(const char*)> make;
  };
  // Every maker at left 150, top 307 (20.47 px), width 1508 (100.53 px), height 442 (29.47 px).
  const Case cases[] = {
      {"labA", [&](const char* n) { return make_label(&form, n, QStringLiteral("A"), 150, 307, 1508, 442); }},
      {"cmdA", [&](const char* n) { return make_button(&form, n, QStringLiteral("A"), 150, 307, 1508, 442); }},
      {"chkA", [&](const char* n) { return make_check(&form, n, QStringLiteral("A"), 150, 307, 1508, 442); }},
      {"frameA", [&](const char* n) { return make_frame(&form, n, QStringLiteral("A"), 150, 307, 1508, 442); }},
      {"txtA", [&](const char* n) { return make_text_box(&form, n, QStringLiteral("A"), 4, 150, 307, 1508, 442); }},
      {"selA", [&](const char* n) { return make_free_option(&form, n, QStringLiteral("A"), 150, 307, 1508, 442); }},
      {"imgA", [&](const char* n) { return make_picture_button(&form, n, 150, 307, 1508, 442); }},
      {"cboA", [&](const char* n) { return make_drop_down(&form, n, 150, 307, 1508, 442); }},
      {"lstA", [&](const char* n) { return make_list(&form, n, 150, 307, 1508, 442); }},
      {"boxA", [&](const char* n) { return make_box_label(&form, n, 0xFFFFFF, 150, 307, 1508, 442); }},
      {"picA", [&](const char* n) { return make_picture(&form, n, 150, 307, 1508, 442); }},
      {"clkA", [&](const char* n) { return make_click_label(&form, n, QStringLiteral("A"), 150, 307, 1508, 442); }},
  };
  for (const Case& c : cases) {
    QWidget* w = c.make(c.name);
    EXPECT_EQ(w->parentWidget(), &form) << c.name;
    EXPECT_EQ(w->objectName(), QString::fromLatin1(c.name));
    // Left 150 / 15 = 10 and top 20.47 gives 20, while width 100.53 gives 101, which cutting off
    // the fraction would miss. Height is rounded by itself: rounding the bottom edge instead, (307
    // + 442) / 15 = 49.93 to 50, less 20, would give 30, not 29.
    EXPECT_EQ(w->geometry(), QRect(10, 20, 101, 29)) << c.name;
  }
  // The object name is the key findChild searches by. The 4 passed to make_text_box is the length
  // limit, so six characters set from code are cut to the first four.
  auto* box = form.findChild<QLineEdit*>(QStringLiteral("txtA"));
  box->setText(QStringLiteral("123456"));
  EXPECT_EQ(box->text(), QStringLiteral("1234"));
}

TEST(FormControlsTest, ElementsOfAControlArrayCarryTheirIndex) {
  QWidget form;
  // Each element's position here equals the index it is made with, which lets the loop compare
  // against its own counter. A new element needs the next index and a higher loop bound.
  QWidget* const elements[] = {
      make_label(&form, "labROW", QStringLiteral("a"), 0),
      make_plain_label(&form, "labROW", QStringLiteral("b"), 1),
      make_check(&form, "chkROW", QStringLiteral("c"), QString(), 2),
      make_option(&form, "selROW", QStringLiteral("d"), QString(), 3),
      make_picture(&form, "imgROW", 4),
      named(new QLineEdit(&form), "txtROW", 5),
  };
  for (int i = 0; i < 6; ++i) EXPECT_EQ(elements[i]->property("index"), QVariant(i)) << i;
  // A single control has no index at all.
  EXPECT_FALSE(make_label(&form, "labONE", QStringLiteral("e"))->property("index").isValid());
  // An absent index differs from index 0: property() returns an invalid QVariant for a name that
  // was never set, whereas labROW's element 0 holds a valid 0.
  EXPECT_FALSE(named(new QLineEdit(&form), "txtONE")->property("index").isValid());
}

// All four options share one parent, so the parent alone cannot account for the difference between
// the two kinds.
TEST(FormControlsTest, LaidOutOptionsUntickEachOtherPlacedOnesDoNot) {
  QWidget form;
  QRadioButton* laid[] = {make_option(&form, "selA", QStringLiteral("A")),
                          make_option(&form, "selB", QStringLiteral("B"))};
  QRadioButton* placed[] = {make_free_option(&form, "selC", QStringLiteral("C"), 0, 0, 600, 300),
                            make_free_option(&form, "selD", QStringLiteral("D"), 0, 300, 600, 300)};
  // The click order carries the proof. B follows A and must untick it; C and D follow B and must
  // leave it ticked; D follows C and must leave that ticked too.
  for (QRadioButton* b : {laid[0], laid[1], placed[0], placed[1]}) b->click();
  EXPECT_FALSE(laid[0]->isChecked());
  EXPECT_TRUE(laid[1]->isChecked());
  EXPECT_TRUE(placed[0]->isChecked());
  EXPECT_TRUE(placed[1]->isChecked());
}

TEST(FormControlsTest, ButtonsNeverTakeTheDialogsDefault) {
  QWidget form;
  // The argument after the caption selects the overload: a string is the tool tip of a laid-out
  // button, four numbers place the other.
  const QPushButton* const buttons[] = {
      make_button(&form, "cmdLAID", QStringLiteral("Laid"), QStringLiteral("tip")),
      make_button(&form, "cmdPLACED", QStringLiteral("Placed"), 0, 0, 900, 400),
  };
  // In a QDialog, an auto-default button becomes the default one when it gets the focus, and Enter
  // then presses it.
  for (const QPushButton* b : buttons) EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
  EXPECT_EQ(buttons[0]->toolTip(), QStringLiteral("tip"));
}

}  // namespace
