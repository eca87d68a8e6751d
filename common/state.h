#pragma once
// The run-time error numbers of the shared routines. There is no
// program-wide error state: each LineFile, NumberedLineFiles and FolderTree
// keeps its own, and the other routines return their result.

#include <cstdint>

namespace common {

// Run-time error numbers that the routines leave in their error state.
enum ErrorNumber : int {
  kNoError = 0,
  kErrFileMissing = -1,  // OpenTextIn of a path that names no file
  kErrBadFileNumber = 52,
  kErrFileNotFound = 53,
  kErrFileAlreadyOpen = 55,
  kErrPermissionDenied = 70,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
  kErrTreeBusy = 10001,         // a walk was asked of a FolderTree while it walks
  kErrProtectedFolder = 10002,  // a tree delete of an empty, root or home folder
};

}  // namespace common
