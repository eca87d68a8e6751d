#pragma once
// Pellam's state file, log and error texts.

#include <QString>

namespace pellam {

// "ERROR:0n ..." for an error code; codes other than 1 to 6 read as code 2.
QString ErrorText(int code);

// The header line of a new state file.
QString StateHeaderLine();

class StateFiles {
 public:
  // folder ends with "/" or is empty (the working folder).
  StateFiles(const QString& folder, const QString& prefix, bool logEnabled);

  // Moves the state file to `stage` (when not empty and new), then appends
  // `message` (when not empty). Errors are ignored.
  void WriteState(const QString& stage, const QString& message);
  // Removes every old state file of the prefix and writes stage "start".
  void WriteStartState(const QString& commandLine);
  void WriteLog(const QString& message);

  const QString& CurrentStage() const { return currentStage_; }
  QString StatePath(const QString& stage) const;
  QString LogPath() const;

 private:
  QString folder_;
  QString prefix_;
  bool logEnabled_;
  QString currentStage_;
};

}  // namespace pellam
