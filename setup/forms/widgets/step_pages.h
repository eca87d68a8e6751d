#pragma once
// The pages of a step wizard: one frame per step, all at the same place,
// one of them shown. The pages are sized over all their steps, the hidden
// ones included, so that no step makes the window grow or shrink; showing
// a step hides the one before it and, when the focus was in that step,
// moves it to the first control of the new one.

#include <QHash>
#include <QString>
#include <QWidget>

class QGroupBox;
class QStackedLayout;

namespace forms {

// No Q_OBJECT: it has no signals of its own.
class StepPages : public QWidget {
 public:
  explicit StepPages(QWidget* parent = nullptr);

  // Adds the frame of step `step`, named `name`, titled `title` (an empty
  // title: a frame without one). The first step added is the one shown.
  QGroupBox* add_step(int step, const char* name, const QString& title = QString());

  // The frame of a step (nullptr for a number that is no step).
  QGroupBox* frame(int step) const { return frames_.value(step, nullptr); }
  // Shows the frame of `step`; a number that is no step changes nothing.
  void show_step(int step);
  // The frame shown (nullptr before the first step is added).
  QGroupBox* shown_frame() const;
  // The step shown (0 before the first step is added).
  int shown_step() const;

 private:
  QStackedLayout* layout_ = nullptr;
  QHash<int, QGroupBox*> frames_;
};

}  // namespace forms
