#pragma once
// The event files of a playlist folder: "<event name>.KXeve" (the extension
// in any case).

#include <QString>
#include <QStringList>

#include "setup/schedule/item_names.h"

namespace schedule {

// The event file's extension as the program writes it.
inline constexpr char kEventExtension[] = ".KXeve";

// The paths of the folder's event files, in the order of their event names
// (without regard to case).
QStringList list_event_files(const QString& currentPlaylistFolder);

// The file of an event name in the folder: the existing one in any case, or
// folder + name + ".KXeve".
QString event_file_path(const QString& currentPlaylistFolder, const QString& eventName);

// A new event file holding only the stub line (ANSI).
ItemResult add_event_file(const QString& currentPlaylistFolder, const QString& name);

// Renames the event file `path` to the event name `newName`.
ItemResult rename_event_file(const QString& currentPlaylistFolder, const QString& path, const QString& newName);

// The name offered for a copy: the first of name, name(1), name(2) ...
// without an event file.
QString propose_event_copy(const QString& currentPlaylistFolder, const QString& name);

// Copies the event file `path` to the event name `newName`.
ItemResult duplicate_event_file(const QString& currentPlaylistFolder, const QString& path, const QString& newName);

// Deletes the event file for good; false when it is still there.
bool delete_event_file(const QString& path);

}  // namespace schedule
