// The pages of the step wizards: every step's frame exists and is found by
// its name while it is hidden, one step is shown at a time, the pages take
// the size of their largest step whichever is shown, and the focus moves on
// with the shown step.

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "setup/forms/widgets/step_pages.h"

namespace {

using forms::StepPages;

// A frame's content: a narrow label, or a box of a fixed width (the step
// that sets the window's width), then a text box.
void fill(QGroupBox* frame, int width) {
  auto* column = new QVBoxLayout(frame);
  if (width > 0) {
    auto* wide = new QLabel(frame);
    wide->setFixedWidth(width);
    column->addWidget(wide);
  } else {
    column->addWidget(new QLabel(QStringLiteral("x"), frame));
  }
  auto* box = new QLineEdit(frame);
  box->setObjectName(frame->objectName() + QStringLiteral("_box"));
  column->addWidget(box);
}

struct StepDesign {
  int step;
  const char* name;
  const char* title;
  int width;  // 0: narrow
};
constexpr StepDesign kSteps[] = {
    {2, "frameNARROW", "Narrow", 0},
    {5, "frameWIDE", "Wide", 460},
    {9, "frameUNTITLED", "", 0},
};

// A window: the pages, then a button below them.
struct Window {
  QWidget window;
  StepPages* pages = new StepPages(&window);
  QPushButton* below = new QPushButton(QStringLiteral("Close"), &window);

  Window() {
    auto* outer = new QVBoxLayout(&window);
    outer->addWidget(pages, 1);
    outer->addWidget(below);
    for (const StepDesign& d : kSteps) fill(pages->add_step(d.step, d.name, QString::fromLatin1(d.title)), d.width);
  }
};

TEST(StepPagesTest, EveryStepHasItsFrameFoundByNameWhileOneIsShown) {
  Window w;
  w.window.show();
  for (const StepDesign& d : kSteps) {
    QGroupBox* frame = w.pages->frame(d.step);
    ASSERT_NE(frame, nullptr) << d.name;
    EXPECT_EQ(w.window.findChild<QGroupBox*>(QString::fromLatin1(d.name)), frame);
    EXPECT_EQ(frame->title(), QString::fromLatin1(d.title));
  }
  EXPECT_EQ(w.pages->frame(3), nullptr);

  // The first step added is the one shown; showing a step hides the others.
  const int shows[] = {2, 9, 5, 2};
  for (int shown : shows) {
    w.pages->show_step(shown);
    QApplication::processEvents();
    EXPECT_EQ(w.pages->shown_step(), shown);
    EXPECT_EQ(w.pages->shown_frame(), w.pages->frame(shown));
    EXPECT_EQ(w.pages->shown_frame()->geometry(), w.pages->rect()) << "step " << shown;
    for (const StepDesign& d : kSteps) {
      EXPECT_EQ(w.pages->frame(d.step)->isVisible(), d.step == shown) << "step " << d.step << " with " << shown;
    }
  }
  // A number that is no step changes nothing.
  w.pages->show_step(3);
  EXPECT_EQ(w.pages->shown_step(), 2);
  EXPECT_TRUE(w.pages->frame(2)->isVisible());
}

TEST(StepPagesTest, TheWindowTakesTheSizeOfItsLargestStepWhicheverIsShown) {
  // The same window over a stacked widget: the size to keep.
  QWidget reference;
  auto* stack = new QStackedWidget(&reference);
  auto* referenceLayout = new QVBoxLayout(&reference);
  referenceLayout->addWidget(stack, 1);
  referenceLayout->addWidget(new QPushButton(QStringLiteral("Close"), &reference));
  for (const StepDesign& d : kSteps) {
    auto* frame = new QGroupBox(QString::fromLatin1(d.title), stack);
    frame->setObjectName(QString::fromLatin1(d.name));
    stack->addWidget(frame);
    fill(frame, d.width);
  }

  Window w;
  EXPECT_GT(w.pages->sizeHint().width(), 460);
  for (const StepDesign& d : kSteps) {
    w.pages->show_step(d.step);
    EXPECT_EQ(w.window.sizeHint(), reference.sizeHint()) << d.name;
    EXPECT_EQ(w.window.minimumSizeHint(), reference.minimumSizeHint()) << d.name;
    EXPECT_EQ(w.pages->sizePolicy(), stack->sizePolicy());
  }
  w.window.show();
  reference.show();
  EXPECT_EQ(w.window.size(), reference.size());
}

TEST(StepPagesTest, TheFocusMovesOnWithTheShownStepOnly) {
  Window w;
  w.window.show();
  QLineEdit* narrowBox = w.window.findChild<QLineEdit*>(QStringLiteral("frameNARROW_box"));
  QLineEdit* wideBox = w.window.findChild<QLineEdit*>(QStringLiteral("frameWIDE_box"));
  QLineEdit* untitledBox = w.window.findChild<QLineEdit*>(QStringLiteral("frameUNTITLED_box"));
  ASSERT_TRUE(narrowBox && wideBox && untitledBox);

  // Focus in the step shown: it goes to the first control of the next one.
  narrowBox->setFocus();
  ASSERT_EQ(w.window.focusWidget(), narrowBox);
  w.pages->show_step(5);
  EXPECT_EQ(w.window.focusWidget(), wideBox);
  w.pages->show_step(9);
  EXPECT_EQ(w.window.focusWidget(), untitledBox);

  // Focus outside the pages stays where it is.
  w.below->setFocus();
  w.pages->show_step(2);
  EXPECT_EQ(w.window.focusWidget(), w.below);
}

}  // namespace
