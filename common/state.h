#pragma once
// The program-wide state of the shared routines: the error state, the line
// reader's results and encoding flags, and the folder-tree results.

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
  kErrPermissionDenied = 70,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
  kErrTreeBusy = 10001,     // a tree walk was asked for while one runs
  kErrProtectedFolder = 10002,  // a tree delete of an empty, root or home folder
};

struct TextState {
  QString IniKey;   // key of the last ReadIniLine, trimmed, case as written
  QString IniLine;  // the last line read, or the value part after ReadIniLine
  bool TextUtf8 = false;
  bool TextBomPending = false;
};

struct TreeState {
  QString TreeMask = QStringLiteral("*.*");
  StringList TreeFiles;
  StringList TreeFilesRel;
  StringList TreeDirs;
  StringList TreeDirsRel;
  LongList TreeDirFileCount;  // index 0: the root
  LongList TreeDirSubCount;
  int32_t TreeCopiedCount = 0;
  // File operations of the last delete or copy that failed (also those that
  // the walk passes over); 0 when everything went through.
  int32_t TreeFailedCount = 0;
  bool walking = false;
};

struct CommonState {
  int Err = kNoError;  // the error state; 0 = none pending
  TextState text;
  TreeState tree;
  StringList ListedFiles;  // filled by list_files_to_array
  QRect screen;            // the virtual screen in pixels, as last read
};

// The one state of the program.
CommonState& state();

inline int ErrNumber() { return state().Err; }
inline void ClearErr() { state().Err = kNoError; }
inline void SetErr(int number) { state().Err = number; }

}  // namespace common
