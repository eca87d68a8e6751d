#pragma once
// The workspace folders at start-up: labels, playlists and templates folders
// made, stray files of the labels folder removed, the temp folder emptied.

#include <QStringList>

namespace workspace {

class StateOwner;

// The files of the labels folder that the start-up clean-up keeps.
QStringList kept_labels_files();

// Makes LabelsFolder; unless PreserveRootIni is on, deletes every plain
// file directly in it (no hidden file, link or special file) except
// kept_labels_files() (names without regard to case); makes PlaylistsFolder
// and TemplatesFolder; deletes TempFolder with its contents and makes it
// again (of the owner's settings): a link standing in its place is removed, never followed, and a temp
// folder that cannot be made is reported to the operator. Folders that are
// not set are passed over; nothing is deleted in the file-system root, the
// home folder or above it.
void prepare_workspace_folders(const StateOwner& owner);

}  // namespace workspace
