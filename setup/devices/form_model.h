#pragma once
// What a window's controls show, kept apart from the widgets: the logic's
// handlers change the model, the window puts it into its controls (found by
// their design names; an element of a control array as "name(index)").

#include <QList>
#include <QString>
#include <QStringList>

#include <map>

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
struct ListState {
  QStringList lines;
  QList<int> data;
  QList<bool> ticked;
  int selected = -1;

  int count() const { return lines.size(); }
  void clear();
  // Appends a line; its index.
  int add(const QString& line, int itemData = 0, bool tick = false);
  int selectedData() const;
};

class FormModel {
 public:
  ControlState& operator[](const QString& name) { return controls_[name]; }
  // The state of a control (a default one when none was set).
  ControlState at(const QString& name) const;
  ListState& list(const QString& name) { return lists_[name]; }
  ListState listAt(const QString& name) const;

  const std::map<QString, ControlState>& controls() const { return controls_; }
  const std::map<QString, ListState>& lists() const { return lists_; }

 private:
  std::map<QString, ControlState> controls_;
  std::map<QString, ListState> lists_;
};

// "name(index)": the key of an element of a control array.
QString element(const QString& name, int index);

}  // namespace devices
