#pragma once
// Where the program's file and folder dialogs open: the place the operator
// last used, else the documents folder, never the program's working folder
// (a start from the desktop's menu has "/" or the home there).

#include <QString>
#include <QStringList>

namespace workspace {

struct WorkspaceSettings;

// The start of a file dialog: the first of `remembered` (the last file or
// folder used, in the order to try) that is an existing file (given as it
// is: the dialog opens in its folder with it chosen) or folder, or a file
// that is gone but whose folder exists (that folder); else the documents
// folder, the workspace root or the home folder, the first that exists.
// Relative and empty entries are passed over. A folder ends with '/'.
QString file_dialog_start(const WorkspaceSettings& settings, const QStringList& remembered);

// The same for a folder dialog: a file's folder in place of the file.
QString folder_dialog_start(const WorkspaceSettings& settings, const QStringList& remembered);

}  // namespace workspace
