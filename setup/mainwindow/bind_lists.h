#pragma once
// The bind-overlay dialog's two lists over the machine table: the outputs
// available and the outputs the current overlay is bound to. The lists edit
// their own copy of BoundMachines while the dialog is open; OK gives the
// clean list to put in its place, Cancel leaves the state as it was.

#include <QString>
#include <QVector>

#include <cstdint>

#include "common/lists.h"
#include "setup/workspace/tables.h"

namespace workspace {
struct Workspace;
}

namespace mainwindow {

struct BindEntry {
  QString text;     // name + " - " + comment
  int32_t machine;  // the machine's number in KXmachs
};

class BindLists {
 public:
  // The dialog's load: the machine table and its binding, then fill().
  void load(const workspace::MachinesState& machines);
  // fill_bind_lists: every machine in table order, bound when it occurs
  // anywhere in the binding, else available.
  void fill();

  const QVector<BindEntry>& available() const { return available_; }
  const QVector<BindEntry>& bound() const { return bound_; }
  // BoundMachines as the moves so far left it.
  const common::LongList& binding() const { return binding_; }

  // Bind ->: appends the machine unless it is bound already.
  void bind(int32_t machine);
  // <- Unbind: the first slot of the machine becomes 0 (the slot stays).
  void unbind(int32_t machine);
  // OK: the binding rebuilt from the bound list, in its order, without
  // slots of 0 and without duplicates.
  common::LongList ok() const;

 private:
  common::List<workspace::KXmach> machines_;
  common::LongList binding_;
  QVector<BindEntry> available_;
  QVector<BindEntry> bound_;
};

// show_machine_info: type key in upper case, " ", message 317, ": ", the
// output (channel + 1), CR LF; message 320 + ": " + the comment and CR LF
// when there is one; the address.
QString machine_info_text(const workspace::Workspace& ws, int32_t machine);

}  // namespace mainwindow
