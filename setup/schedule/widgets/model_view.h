#pragma once
// Puts the Scheduling mode's view model into its controls, found below a
// widget by their design names (a control array's element as "name(i)").
// Every named control takes its shown and enabled state; check boxes and
// options their tick; the lists their lines and selected line; the
// controls of modelTextControls() their text. Nothing that is already as
// the model says is touched, so no handler runs and nothing flickers; a
// text box with the focus keeps what the operator types until the model's
// text changes.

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

// The model's name of a control: its objectName, with "(index)" for an
// element of a control array.
QString model_name(const QWidget* control);

class ModelView {
 public:
  // Takes the named controls below `root` (once: they do not change).
  explicit ModelView(QWidget* root);

  void show(const SchedulingModel& model);
  // The model's text into this text box, also while it has the focus (after
  // its own handler ran).
  void showText(QLineEdit* box, const SchedulingModel& model);

 private:
  struct Control {
    QString name;
    QWidget* widget;
    bool text;  // its text comes from the model
  };
  void showControl(const Control& c, const SchedulingModel& model);
  void showText(const Control& c, const ControlState& state, bool force);

  std::vector<Control> controls_;
  QHash<const QWidget*, QString> shownTexts_;  // the model's text each control was given last
};

}  // namespace schedule
