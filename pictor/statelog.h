#pragma once
// The generator's state file: one file in the working folder whose name tells
// the stage (start, a percentage, end) and which holds time-stamped lines,
// kept by the state-file rules shared with the loader (common/state_file.h).

#include <QDateTime>

#include <cstdint>
#include <memory>
#include <string>

namespace common {
class StateFile;
}

namespace morvo {

inline constexpr int LOG_START = -1;  // held in status as 65535
inline constexpr int LOG_END = 101;

class StatelogFile {
 public:
  StatelogFile();
  StatelogFile(const StatelogFile&) = delete;
  StatelogFile& operator=(const StatelogFile&) = delete;
  // Issues the end stage when the log was opened and not ended.
  ~StatelogFile();

  // Deletes the old state files of the prefix and creates the start file.
  void open(const std::string& folder, const std::string& prefix);

  // Moves the log to a percentage 0 to 100 or to LOG_END; true when the
  // stage changed. File-system failures leave the log where it was.
  bool statelog(int stage);

  void writeLine(const std::string& text);
  void error(int code, const std::string& text);
  void warning(int code, const std::string& text);

  // The end stage, unless the log was never opened or has ended.
  void finish();

  const std::string& path() const { return path_; }
  std::uint16_t status() const { return status_; }

 private:
  std::string stage_name(int stage) const;

  std::unique_ptr<common::StateFile> file_;
  std::string path_;
  std::uint16_t status_ = 0;
};

// The run's single state log, ended at program exit.
StatelogFile& the_statelog();

// Moves the run's state log to a stage.
bool Statelog(int stage);

std::string intToString(int value);

// The text of an ERROR and a WARNING line, without the time stamp.
std::string error_line(int code, const std::string& text);
std::string warning_line(int code, const std::string& text);

// "YYYY-MM-DD HH:MM:SS " (with the trailing blank).
std::string timestampText(const QDateTime& localTime);
std::string timestamp_now();

}  // namespace morvo
