/*
 * Records a run's progress in the name of one state file and its messages in that file's lines.
 * open() has to come first: until it sets path_, stage moves and lines are dropped. After that
 * statelog() moves the file to a new stage through common::StateFile and updates path_ and status_
 * once the move has succeeded, while error() and warning() format their text and pass it to
 * writeLine(). The shared log ends itself through its destructor.
 */
#include "pictor/statelog.h"

#include <QFile>

#include <cstdio>
#include <ctime>

#include "common/state_file.h"

namespace morvo {

namespace {

QString fs_name(const std::string& bytes) { return QFile::decodeName(bytes.c_str()); }

}  // namespace

// Defined here and not in the header, because the unique_ptr member needs the complete StateFile
// type, which the header only declares.
StatelogFile::StatelogFile() = default;

StatelogFile::~StatelogFile() { finish(); }

void StatelogFile::finish() {
  if (!path_.empty() && status_ != LOG_END) statelog(LOG_END);
}

std::string StatelogFile::stage_name(int stage) const {
  if (stage == LOG_END) return common::kFinalStage;
  std::string number = std::to_string(stage);
  // Pads to three digits in two steps: 7 becomes "07" and then "007", 42 becomes "042", and 100
  // stays as it is.
  if (stage <= 99) number = "0" + number;
  if (stage <= 9) number = "0" + number;
  return number;
}

void StatelogFile::open(const std::string& folder, const std::string& prefix) {
  file_ = std::make_unique<common::StateFile>(fs_name(folder), fs_name(prefix));
  const bool started = file_->start(QLatin1String(common::kStartStage));
  // A start file that cannot be made keeps its name: the next line that
  // can be written makes it, and the log goes on from there.
  path_ = QFile::encodeName(file_->path_of(QLatin1String(common::kStartStage))).toStdString();
  if (started) status_ = static_cast<std::uint16_t>(LOG_START);
}

bool StatelogFile::statelog(int stage) {
  // Compared in 16 bits, as status_ is held, so LOG_START (-1) matches 65535. Asking for the
  // current stage again touches no file.
  if (static_cast<std::uint16_t>(stage) == status_) return false;
  if (path_.empty()) return false;
  if (stage != LOG_END && (stage < 0 || stage > 100)) return false;
  if (!file_->move_to(QString::fromStdString(stage_name(stage)))) return false;
  path_ = QFile::encodeName(file_->path()).toStdString();
  status_ = static_cast<std::uint16_t>(stage);
  // Written after the move, so the line goes into the file under its final name.
  if (stage == LOG_END) writeLine("END");
  return true;
}

void StatelogFile::writeLine(const std::string& text) {
  if (path_.empty()) return;
  const std::string line = timestamp_now() + text + "\r\n";
  const QByteArray bytes(line.data(), static_cast<int>(line.size()));
  // An empty stage means that no state file stands yet, so the line becomes the first content of a
  // newly made start file.
  if (file_->stage().isEmpty()) {
    (void)file_->remake(QLatin1String(common::kStartStage), bytes);
    return;
  }
  (void)file_->append(bytes);
}

void StatelogFile::error(int code, const std::string& text) { writeLine(error_line(code, text)); }

void StatelogFile::warning(int code, const std::string& text) { writeLine(warning_line(code, text)); }

std::string error_line(int code, const std::string& text) {
  std::string s = intToString(code);
  if (!text.empty()) s += " " + text;
  return std::string(common::kErrorLinePrefix) + " " + s;
}

std::string warning_line(int code, const std::string& text) {
  std::string s = intToString(code);
  if (!text.empty()) s += ": " + text;
  return "WARNING: " + s;
}

StatelogFile& the_statelog() {
  // Built at first use and destroyed at program exit, where the destructor issues the end stage.
  static StatelogFile log;
  return log;
}

bool Statelog(int stage) { return the_statelog().statelog(stage); }

std::string intToString(int value) { return std::to_string(value); }

namespace {

std::string stamp_of(int year, int month, int day, int hour, int minute, int second) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d ", year, month, day, hour, minute, second);
  return text;
}

}  // namespace

std::string timestampText(const QDateTime& localTime) {
  const QDate d = localTime.date();
  const QTime t = localTime.time();
  return stamp_of(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

std::string timestamp_now() {
  // The C library's clock, so a line written at program exit still has its
  // time after Qt's own state is gone.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return stamp_of(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace morvo
