#pragma once
// Playlists are the folders directly below the playlists folder; their
// events are the event files inside (sub-folders are carried along but are
// no playlists).

#include <QString>
#include <QStringList>

#include "setup/schedule/item_names.h"

namespace schedule {

// Every playlist lies in `root`, the playlists folder of the settings
// (PlaylistsFolder).

// root + name + "/" (as spelt on disk when it exists); empty without a
// playlists folder.
QString playlist_folder(const QString& root, const QString& name);

// The playlists, sorted without regard to case; hidden folders left out.
// A missing playlists folder gives none.
QStringList list_playlist_names(const QString& root);

// True when the folder holds at least one file of its own.
bool folder_holds_file(const QString& folder);

// A new playlist. A folder of that name that holds a file is refused
// (kItemNameTaken); an empty one cannot be made again (kItemDiskError).
ItemResult create_playlist(const QString& root, const QString& name);

// Renames the playlist's folder; refused when the new name is taken by a
// folder that holds a file (kItemNameTaken) or by any other folder
// (kItemDiskError, the folder is never merged).
ItemResult rename_playlist(const QString& root, const QString& oldName, const QString& newName);

// The name offered for a copy: the first of name, name(1), name(2) ...
// whose folder holds no file (so an empty playlist offers its own name).
QString propose_playlist_copy(const QString& root, const QString& name);

// A new playlist holding copies of every file and sub-folder of the old
// one; refused as create_playlist refuses, also for an empty folder of the
// new name (the playlist's own included).
ItemResult duplicate_playlist(const QString& root, const QString& oldName, const QString& newName);

// Deletes the playlist's folder with everything in it, for good. False when
// something was left.
bool delete_playlist(const QString& root, const QString& name);

}  // namespace schedule
