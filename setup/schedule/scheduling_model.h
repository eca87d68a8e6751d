#pragma once
// What the Scheduling mode's controls show, kept apart from the widgets: the
// handlers change this model, and the window puts it into its controls
// (found by their design names) after each change.

#include <QList>
#include <QString>
#include <QStringList>

#include <map>

namespace schedule {

// The pictures of the LED ledEXECUTE.
enum class Led { kOff, kGray, kGreen, kYellow, kBlue };

struct ControlState {
  bool visible = true;
  bool enabled = true;
  QString text;  // caption or text; unused where the control has none
  bool checked = false;
};

// A list control: its lines with their item data, and the selected line
// (-1: none).
struct ListState {
  QStringList lines;
  QList<int> data;
  int selected = -1;

  int count() const { return lines.size(); }
  void clear();
  void add(const QString& line, int itemData = 0);
  QString selectedLine() const;
  int selectedData() const;
};

struct SchedulingModel {
  // Controls by their design names.
  std::map<QString, ControlState> controls;
  ListState lstPLAYLISTS;
  ListState lstEVENTS;
  ListState lstOVERLAYS_EV;
  ListState lstEVENT_LOG;
  Led led = Led::kOff;
  int progressPercent = 0;      // the bar beside labPROG2
  bool stateBoxOld = false;     // txtSTATE_EV shows an older log line
  bool daySundayFirst = false;  // chkDAY(7) shown instead of chkDAY(6)

  ControlState& operator[](const QString& name) { return controls[name]; }
  // The state of a control (a default one when none was set).
  ControlState at(const QString& name) const;
  // The list control of that design name; nullptr when it is none.
  const ListState* list(const QString& name) const;
};

// The names of the controls that enable_playlist_controls switches, in the
// order it switches them.
QStringList playlistEditingControls();

// The controls whose text or caption the handlers set (the others keep the
// caption of their design or of the language file).
QStringList modelTextControls();

}  // namespace schedule
