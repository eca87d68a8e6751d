#pragma once
// Pellam's state file, log and error texts.

#include <QString>

#include <cstdint>

#include "common/state_file.h"

namespace pellam {

// The run's error codes, by the numbers of the state file's "ERROR:0n" lines.
enum LoadErrorCode : int32_t {
  kNoLoadError = 0,
  kSocketError = 1,         // the link could not be made
  kCommunicationError = 2,  // a reply did not come in time
  kLoadCancelled = 3,       // stopped by the operator or an abort request
  kFlashError = 4,          // the machine reported an error for the bank
  kInvalidFile = 5,         // nothing to load, or a file missing, empty or too large
  kSendFailed = 6,          // a packet could not go out; reported as a communication error
};

// "ERROR:0n ..." for an error code; codes other than 1 to 5 read as
// kCommunicationError.
QString ErrorText(int code);

// The header line of a new state file.
QString StateHeaderLine();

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
  QString StatePath(const QString& stage) const;
  QString LogPath() const;

 private:
  QString folder_;
  QString prefix_;
  bool logEnabled_;
  common::StateFile file_;
  // The stage last asked for, also when its file could not be made.
  QString wanted_;
};

}  // namespace pellam
