#pragma once
// The program-wide state of the shared routines: the error state, the
// default line files and folder tree that the numbered and named routines
// work on (both report into the error state), the listed files and the
// virtual screen. Code that may meet another read or walk (anything reachable
// from a wait that lets the event loop run) keeps a LineFile or FolderTree
// of its own.

#include <QRect>
#include <QString>

#include <cstdint>

#include "common/foldertree.h"
#include "common/linefiles.h"
#include "common/lists.h"

namespace common {

// Run-time error numbers that the routines leave in the error state.
enum ErrorNumber : int {
  kNoError = 0,
  kErrFileMissing = -1,     // OpenTextIn of a path that names no file
  kErrBadFileNumber = 52,
  kErrFileNotFound = 53,
  kErrFileAlreadyOpen = 55,
  kErrPermissionDenied = 70,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
  kErrTreeBusy = 10001,     // a walk was asked of a FolderTree while it walks
  kErrProtectedFolder = 10002,  // a tree delete of an empty, root or home folder
};

// The defaults by their older names.
using TextState = NumberedLineFiles;
using TreeState = FolderTree;

struct CommonState {
  int Err = kNoError;  // the error state; 0 = none pending
  NumberedLineFiles text;  // lineFiles()
  FolderTree tree{&Err};   // tree()
  StringList ListedFiles;  // filled by list_files_to_array
  QRect screen;            // the virtual screen in pixels, as last read
};

// The one state of the program.
CommonState& state();

inline int ErrNumber() { return state().Err; }
inline void ClearErr() { state().Err = kNoError; }
inline void SetErr(int number) { state().Err = number; }

}  // namespace common
