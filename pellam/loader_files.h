#pragma once
// Pellam's state file, log and error texts.

#include <QString>

#include "common/load_error_codes.h"
#include "common/state_file.h"

namespace pellam {

// The run's error codes, kept with their readers in common/.
using common::kCommunicationError;
using common::kFlashError;
using common::kInvalidFile;
using common::kLoadCancelled;
using common::kNoLoadError;
using common::kSendFailed;
using common::kSocketError;
using common::LoadErrorCode;

// "ERROR:0n ..." for an error code; codes other than 1 to 5 read as
// kCommunicationError.
QString error_text(int code);

// The header line of a new state file.
QString state_header_line();

class StateFiles {
 public:
  // folder ends with "/" or is empty (the working folder).
  StateFiles(const QString& folder, const QString& prefix, bool logEnabled);

  // Moves the state file to `stage` (when not empty and new; by the rules of
  // common/state_file.h; a run whose file has gone makes the stage's file
  // anew with its header), then appends `message` (when not empty) to the
  // run's file; a stage whose file could not be made gets it with its first
  // line that can be written. Errors are ignored.
  void WriteState(const QString& stage, const QString& message);
  // Removes every old state file of the prefix and writes stage "start".
  void WriteStartState(const QString& commandLine);
  void WriteLog(const QString& message);

  const QString& CurrentStage() const { return file_.stage(); }
  QString state_path(const QString& stage) const;
  QString log_path() const;

 private:
  QString folder_;
  QString prefix_;
  bool logEnabled_;
  common::StateFile file_;
  // The stage last asked for, also when its file could not be made.
  QString wanted_;
};

}  // namespace pellam
