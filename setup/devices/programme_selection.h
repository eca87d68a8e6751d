#pragma once
// The programme panel of the main window (frameSELECT_PROGRAM) as logic:
// the list of the overlay's programmes, the selection with its buttons, and
// queuing the selected programme on every bound machine, now or after the
// current one. The panel never talks to a machine: the device link sends
// what it queues. The main window shows view() after every changed().
// The panel reads the programmes from the workspace and the link's
// online_program from the device side's state, and changes them through
// the holders it is made with.

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "setup/devices/devices_state.h"

namespace workspace {
class StateOwner;
struct Workspace;
}  // namespace workspace

namespace devices {

class ProgrammeSelection : public QObject {
  Q_OBJECT

 public:
  // What the panel's controls show.
  struct View {
    QStringList entries;          // lstNEXT_PROGRAM: "n. name"
    int selected = -1;            // the entry selected, -1 none
    bool actionsEnabled = false;  // cmdAPPLY_PROGRAM and cmdSET_NEXT_PROGRAM
    // The programme "Set next" queued ("n. name"), until the machines play
    // it, "Apply now" queues another or the list is filled again; "" none.
    QString nextSet;
  };

  ProgrammeSelection(workspace::StateOwner& owner, DevicesOwner& devices, QObject* parent = nullptr);

  const View& view() const { return view_; }

  // One entry per programme; nothing selected; online_program 0 (the
  // current-programme caption is then empty).
  void fill_program_list();
  // Selects the programme the machines play (online_program), when it names
  // an entry; else the selection stays.
  void cmdTHIS_PROGRAM_Click();
  // The entry before / after the selected one, round the list.
  void cmdPREV_PROGRAM_Click();
  void cmdNEXT_PROGRAM_Click();
  // The operator chose an entry (-1: none).
  void lstNEXT_PROGRAM_Click(int index);
  // Queues the selected programme now / next on every bound machine (-1
  // when no entry is selected).
  void cmdAPPLY_PROGRAM_Click();
  void cmdSET_NEXT_PROGRAM_Click();

  // The external controller's request for programme n (counted from 1) now
  // or next: sets online_program to n, selects it and queues it. A list
  // that does not hold the overlay's programmes (the panel was not shown
  // for it) is filled first, so the programme asked for is the one queued.
  // False, and nothing changed, when n is not one of the overlay's
  // programmes.
  bool controller_program(int32_t n, bool next);
  // The machines' programme as the device link last reported it
  // (online_program): the programme set next is no longer shown once they
  // play it.
  void programme_reported();

 signals:
  void changed();

 private:
  void select(int index);
  void set_online_program(int32_t n);
  int programme_count() const;
  void queue(int index, bool next);
  int nextIndex_ = -1;  // the entry of view_.nextSet

  workspace::StateOwner& owner_;
  DevicesOwner& devices_;
  View view_;
};

// The caption of txtCURR_PROGRAM (the main window's 1-second clock):
// online_program, ". " and its name when it names a programme, else "".
// labCURR_PROGRAM is shown exactly when it is not empty.
QString current_programme_caption(const workspace::Workspace& ws, const DeviceLinkState& link);

}  // namespace devices
