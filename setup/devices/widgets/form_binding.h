#pragma once
// A window's controls bound to the FormModel its logic works on, by their
// design names ("name(index)" for an element of a control array, whose
// widgets share the name and carry the dynamic property "index").
//
// seed() takes the controls as the window built and translated them into the
// model, so the model holds every control's design state; show() puts the
// model into the controls with their signals blocked, so nothing the code
// shows runs a handler. Labels with the dynamic property "picture" keep
// their text out of it (the window shows the picture the text names).

#include <QString>

#include <map>

#include "setup/devices/form_model.h"

class QWidget;

namespace devices {

class FormBinding {
 public:
  // Every named control below `window`.
  explicit FormBinding(QWidget* window);

  // Controls the model does not hold yet go into it as they are.
  void seed(FormModel& model) const;
  void show(const FormModel& model) const;

  QWidget* widget(const QString& key) const;
  template <typename W>
  W* get(const QString& key) const {
    return dynamic_cast<W*>(widget(key));
  }

 private:
  std::map<QString, QWidget*> widgets_;
};

// A control's key: its objectName, with "(index)" for an array element.
QString control_key(const QWidget* widget);

}  // namespace devices
