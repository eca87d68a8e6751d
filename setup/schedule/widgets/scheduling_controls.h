#pragma once
// Puts the Scheduling mode's view model into its controls. The window binds
// each control to its field of the model once, when it has built them; a
// bound control takes its shown and enabled state, check boxes and options
// their tick, the lists their lines and selected line, the controls bound
// with their text their text. Nothing that is already as the model says is
// touched, so no handler runs and nothing flickers; a text box with the
// focus keeps what the operator types until the model's text changes.

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

#include "setup/schedule/scheduling_model.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

namespace schedule {

// The lines of a list control.
QStringList items_of(const QComboBox* list);
QStringList items_of(const QListWidget* list);

class SchedulingControls {
 public:
  // Controls below `root`; they are put in the order of root's children,
  // whatever the order they are bound in.
  explicit SchedulingControls(QWidget* root) : root_(root) {}

  // The control shows `state` (kept by the caller, alive as long as this).
  void bind(QWidget* control, const ControlState& state);
  // ... and its text comes from the model.
  void bind_text(QWidget* control, const ControlState& state);
  // A drop-down list or list box that shows `list`.
  void bind_list(QWidget* control, const ListState& list);
  // True when the control is bound.
  bool binds(const QWidget* control) const;

  void show();
  // The model's text into this text box, also while it has the focus (after
  // its own handler ran).
  void show_text(QLineEdit* box);

 private:
  struct Control {
    QWidget* widget;
    const ControlState* state;
    const ListState* list;  // nullptr: no list
    bool text;              // its text comes from the model
  };
  void add(const Control& c);
  void show_control(const Control& c);
  void show_text(const Control& c, bool force);

  QWidget* root_;
  std::vector<Control> controls_;
  bool ordered_ = false;
  QHash<const QWidget*, QString> shownTexts_;  // the model's text each control was given last
};

}  // namespace schedule
