#pragma once
// What a control of a device window shows, kept apart from the widget: the
// logic's handlers change these values, the window puts them into its
// controls. A window's controls are the typed fields of its form struct,
// named as the controls are; an array of controls is a ControlArray indexed
// as the array is.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace devices {

struct ControlState {
  bool visible = true;
  bool enabled = true;
  QString text;  // caption, text or picture file; unused where a control has none
  QString toolTip;
  bool checked = false;  // check and option boxes
  int value = 0;         // scroll bars
  int colour = -1;       // background 0xRRGGBB; -1 the form's own
};

// A list control: its lines with their item data and tick boxes, and the
// selected line (-1: none).
struct ListState : ControlState {
  QStringList lines;
  QList<int> data;
  QList<bool> ticked;
  int selected = -1;

  int count() const { return lines.size(); }
  void clear();
  // Appends a line; its index.
  int add(const QString& line, int itemData = 0, bool tick = false);
  int selected_data() const;
};

// The elements First to First + Count - 1 of a control array.
template <int First, int Count>
struct ControlArray {
  static constexpr int kFirst = First;
  static constexpr int kCount = Count;
  std::array<ControlState, First + Count> elements{};

  ControlState& operator[](int index) { return elements.at(size_t(index)); }
  const ControlState& operator[](int index) const { return elements.at(size_t(index)); }
};

}  // namespace devices

// A form's controls as one list: CONTROL(name), LIST(name) and
// ARRAY(name, first, count) entries. The form struct gets a field per entry;
// the window binds each field to the widget of the same object name.
#define KX_CONTROL_FIELD(name) ::devices::ControlState name;
#define KX_LIST_FIELD(name) ::devices::ListState name;
#define KX_ARRAY_FIELD(name, first, count) ::devices::ControlArray<first, count> name;
#define KX_FORM_FIELDS(controls) controls(KX_CONTROL_FIELD, KX_LIST_FIELD, KX_ARRAY_FIELD)
