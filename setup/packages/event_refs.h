#pragma once
// What the package side needs of the event files "*.KXeve": the overlay
// names an event lists, and the same file with those names changed. The
// schedule's event-file routines stand behind these two calls; the package
// code never touches the program's own event table.

#include <QString>
#include <QStringList>

#include <functional>

namespace packages {

struct EventFileAccess {
  // The overlay names of the event file, in file order; false when the file
  // cannot be read.
  std::function<bool(const QString& path, QStringList* overlays)> readOverlays;
  // Writes the event file back with every overlay name passed through
  // `rename`; false when it cannot be read or written (it stays as it was).
  std::function<bool(const QString& path, const std::function<QString(const QString&)>& rename)> renameOverlays;
};

// The access in force (tests put fakes in place).
EventFileAccess& event_file_access();

// The event files' own access.
EventFileAccess default_event_file_access();

}  // namespace packages
