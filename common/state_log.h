#pragma once
// State files that the render and load children leave behind: lines with
// "ERROR:" followed by a code and a text, and lines with "done:".

#include <QString>

#include "common/lists.h"

namespace common {

struct StateLog {
  enum Status { kRead, kMissing, kUnreadable };
  Status status = kMissing;
  // The leading number after "ERROR:" of every error line, as decimal
  // numbers separated by one blank; empty when there is none.
  QString codes;
  StringList errors;  // the trimmed texts after "ERROR:"
  StringList done;    // the trimmed texts after "done:" (not error lines)
};

// Reads the state file (ANSI, found without regard to case). A missing file
// and one that cannot be read give empty codes and lists; `status` tells them
// apart.
StateLog read_state_log(const QString& path);

}  // namespace common
