#pragma once
// The program-wide state of the shared routines: the error state (which the
// numbered line-file routines and the named folder-tree routines report
// into), the listed files and the virtual screen. The line reader's and the
// tree walk's own state lives in their objects (LineFile, FolderTree).

#include <QRect>
#include <QString>

#include <cstdint>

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

struct CommonState {
  int Err = kNoError;  // the error state; 0 = none pending
  StringList ListedFiles;  // filled by list_files_to_array
  QRect screen;            // the virtual screen in pixels, as last read
};

// The one state of the program.
CommonState& state();

inline int ErrNumber() { return state().Err; }
inline void ClearErr() { state().Err = kNoError; }
inline void SetErr(int number) { state().Err = number; }

}  // namespace common
