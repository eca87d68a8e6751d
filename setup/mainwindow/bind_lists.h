#pragma once
// The bind-overlay dialog's two lists over the machine table: the outputs
// available and the outputs the current overlay is bound to. The dialog
// edits BoundMachines in place while it is open; OK leaves a clean list,
// Cancel the list it had before.

#include <QString>
#include <QVector>

#include <cstdint>

#include "common/lists.h"

namespace mainwindow {

struct BindEntry {
  QString text;     // name + " - " + comment
  int32_t machine;  // the machine's number in KXmachs
};

class BindLists {
 public:
  // The dialog's load: keeps BoundMachines for Cancel, then fill().
  void load();
  // fill_bind_lists: every machine in table order, bound when it occurs
  // anywhere in BoundMachines, else available.
  void fill();

  const QVector<BindEntry>& available() const { return available_; }
  const QVector<BindEntry>& bound() const { return bound_; }

  // Bind ->: appends the machine unless it is bound already.
  void bind(int32_t machine);
  // <- Unbind: the first slot of the machine becomes 0 (the slot stays).
  void unbind(int32_t machine);
  // OK: BoundMachines rebuilt from the bound list, in its order, without
  // slots of 0 and without duplicates.
  void ok();
  // Cancel (and the window's close box): BoundMachines as it was at load.
  void cancel();

 private:
  common::LongList saved_;
  QVector<BindEntry> available_;
  QVector<BindEntry> bound_;
};

// show_machine_info: type key in upper case, " ", message 317, ": ", the
// output (channel + 1), CR LF; message 320 + ": " + the comment and CR LF
// when there is one; the address.
QString machine_info_text(int32_t machine);

}  // namespace mainwindow
