#pragma once
// A window's controls bound to the typed form its logic works on: each
// field of the form goes to the widget of the same object name ("name(index)"
// for an element of a control array, whose widgets share the name and carry
// the dynamic property "index").
//
// seed() takes the controls as the window built and translated them into the
// form, so the form holds every control's state as built; show() puts the form
// into the controls with their signals blocked, so nothing the code shows
// runs a handler. Labels with the dynamic property "picture" keep their text
// out of it (the window shows the picture the text names).

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>
#include <vector>

#include "setup/devices/control_state.h"

namespace devices {

// "name(index)": the key of an element of a control array.
QString element(const QString& name, int index);
// A control's key: its objectName, with "(index)" for an array element.
QString control_key(const QWidget* widget);

// What a widget shows, into and out of its ControlState or ListState.
void seed_control(const QWidget* widget, ControlState& state);
void seed_list(const QListWidget* widget, ListState& state);
void show_control(QWidget* widget, const ControlState& state);
void show_list(QListWidget* widget, const ListState& state);

// Every named control below a window, by its key.
class NamedControls {
 public:
  explicit NamedControls(QWidget* window);
  QWidget* widget(const QString& key) const;
  template <typename W>
  W* get(const QString& key) const {
    return dynamic_cast<W*>(widget(key));
  }

 private:
  std::map<QString, QWidget*> widgets_;
};

template <typename Form>
class ControlBinding : public NamedControls {
 public:
  explicit ControlBinding(QWidget* window) : NamedControls(window) {}

  // `field` is a generic lambda giving the field of a form (const or not).
  template <typename Field>
  void control(const char* name, Field field) {
    add(QLatin1String(name), widget(QLatin1String(name)), field, field, nullptr, nullptr);
  }
  template <typename Field>
  void list(const char* name, Field field) {
    add(QLatin1String(name), widget(QLatin1String(name)), nullptr, nullptr, field, field);
  }
  template <typename Element>
  void array(const char* name, int first, int count, Element elementOf) {
    for (int i = first; i < first + count; ++i) {
      const QString key = element(QLatin1String(name), i);
      entries_.push_back(Entry{key, widget(key), i, elementOf, elementOf, nullptr, nullptr});
    }
  }

  void seed(Form& form) const {
    for (const Entry& e : entries_) {
      if (e.widget == nullptr) continue;
      if (e.editList != nullptr) {
        ListState& l = e.editList(form);
        seed_control(e.widget, l);
        if (const auto* w = qobject_cast<const QListWidget*>(e.widget)) seed_list(w, l);
      } else {
        seed_control(e.widget, e.edit(form, e.index));
      }
    }
  }
  void show(const Form& form) const {
    for (const Entry& e : entries_) {
      if (e.widget == nullptr) continue;
      if (e.readList != nullptr) {
        const ListState& l = e.readList(form);
        show_control(e.widget, l);
        if (auto* w = qobject_cast<QListWidget*>(e.widget)) show_list(w, l);
      } else {
        show_control(e.widget, e.read(form, e.index));
      }
    }
  }
  // The fields without their control on the window (a list's must be a list).
  QStringList unbound() const {
    QStringList out;
    for (const Entry& e : entries_) {
      const bool bound = e.readList != nullptr ? qobject_cast<QListWidget*>(e.widget) != nullptr : e.widget != nullptr;
      if (!bound) out << e.key;
    }
    return out;
  }

 private:
  struct Entry {
    QString key;
    QWidget* widget;
    int index;
    ControlState& (*edit)(Form&, int);
    const ControlState& (*read)(const Form&, int);
    ListState& (*editList)(Form&);
    const ListState& (*readList)(const Form&);
  };
  void add(const QString& key, QWidget* w, ControlState& (*edit)(Form&, int),
           const ControlState& (*read)(const Form&, int), ListState& (*editList)(Form&),
           const ListState& (*readList)(const Form&)) {
    entries_.push_back(Entry{key, w, -1, edit, read, editList, readList});
  }

  std::vector<Entry> entries_;
};

}  // namespace devices

// Binds every field of a form listed as the form struct lists them. Each
// lambda names its reference type (decltype of the field as an expression),
// so that every compiler turns it into the entry's function pointer, the
// const one included.
#define KX_BIND_CONTROL(name) binding.control(#name, [](auto& f, int) -> decltype((f.name)) { return f.name; });
#define KX_BIND_LIST(name) binding.list(#name, [](auto& f) -> decltype((f.name)) { return f.name; });
#define KX_BIND_ARRAY(name, first, count) \
  binding.array(#name, first, count, [](auto& f, int i) -> decltype((f.name[i])) { return f.name[i]; });
#define KX_BIND_FORM(binding_object, controls)             \
  do {                                                     \
    auto& binding = (binding_object);                      \
    controls(KX_BIND_CONTROL, KX_BIND_LIST, KX_BIND_ARRAY) \
  } while (false)
