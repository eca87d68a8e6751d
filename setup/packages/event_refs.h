#pragma once
// What the package side needs of the event files "*.KXeve": the overlay
// names an event lists, and the same file with those names changed. Both go
// through the schedule's event-file reader and writer on a record of their
// own; the program's event table is never touched.

#include <QString>
#include <QStringList>

#include <functional>

#include "setup/workspace/messages.h"

namespace workspace {
struct Environment;
}

namespace packages {

// Both read the file over an event's defaults at the time of `env`'s clock.

// The overlay names of the event file, in file order; false when the file
// is missing or cannot be read whole.
bool event_overlay_names(const workspace::Environment& env, const QString& path, QStringList* overlays);

// Writes the event file anew with every overlay name passed through
// `rename`, replacing it only by a complete new file. A file whose names all
// stay is left as it is, also one with a line whose value cannot be taken.
// Returns why the names could not be changed: the file cannot be read,
// holds a line whose value could not be taken (a rewrite would lose it), or
// cannot be written; empty when done.
[[nodiscard]] workspace::MessageText rename_event_overlays(const workspace::Environment& env, const QString& path,
                                                           const std::function<QString(const QString&)>& rename);

}  // namespace packages
