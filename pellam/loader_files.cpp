#include "pellam/loader_files.h"

#include "common/strings.h"
#include "platform/cp1252.h"
#include "platform/names.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pellam {

namespace {

void AppendLine(const QString& path, const QString& message) {
  const QString existing = platform::resolveCase(path);
  QFile file(existing.isEmpty() ? path : existing);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  file.write(platform::toAnsi(message + QLatin1Char(' ') +
                              common::TimeStamp(QDateTime::currentDateTime()) +
                              QStringLiteral("\r\n")));
}

QString FolderForListing(const QString& folder) { return folder.isEmpty() ? QStringLiteral(".") : folder; }

}  // namespace

QString ErrorText(int code) {
  switch (code) {
    case kSocketError: return QStringLiteral("ERROR:01 socket error");
    case kLoadCancelled: return QStringLiteral("ERROR:03 loading cancelled");
    case kFlashError: return QStringLiteral("ERROR:04 KX machine flash memory error");
    case kInvalidFile: return QStringLiteral("ERROR:05 invalid file");
    default: return QStringLiteral("ERROR:02 communication error");
  }
}

QString StateHeaderLine() {
  return QStringLiteral(";Pellam state mark - this file was generated automatically");
}

StateFiles::StateFiles(const QString& folder, const QString& prefix, bool logEnabled)
    : folder_(folder), prefix_(prefix), logEnabled_(logEnabled) {}

QString StateFiles::StatePath(const QString& stage) const {
  return folder_ + prefix_ + QLatin1Char('.') + stage + QStringLiteral(".state");
}

QString StateFiles::LogPath() const { return folder_ + prefix_ + QStringLiteral(".log"); }

void StateFiles::WriteState(const QString& stage, const QString& message) {
  if (!stage.isEmpty() && stage != currentStage_) {
    currentStage_ = stage;
    const QStringList found =
        platform::listFolder(FolderForListing(folder_), prefix_ + QStringLiteral(".*.state"));
    const QString target = StatePath(stage);
    if (!found.isEmpty()) {
      const QString source = QDir(FolderForListing(folder_)).filePath(found.first());
      // A rename never replaces: a file of the new name stays as it is.
      if (platform::resolveCase(target).isEmpty()) QFile::rename(source, target);
    } else {
      QFile file(target);
      if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(platform::toAnsi(StateHeaderLine() + QStringLiteral("\r\n")));
    }
  }
  if (!message.isEmpty() && !currentStage_.isEmpty()) AppendLine(StatePath(currentStage_), message);
}

void StateFiles::WriteStartState(const QString& commandLine) {
  currentStage_.clear();
  // Every leftover goes: a second one would carry old lines into this run.
  for (const QString& name :
       platform::listFolder(FolderForListing(folder_), prefix_ + QStringLiteral(".*.state")))
    QFile::remove(QDir(FolderForListing(folder_)).filePath(name));
  if (!commandLine.trimmed().isEmpty())
    WriteState(QStringLiteral("start"), QStringLiteral("launched ok, command_line: ") + commandLine);
  else
    WriteState(QStringLiteral("start"), QStringLiteral("launched ok, no command_line"));
}

void StateFiles::WriteLog(const QString& message) {
  if (logEnabled_) AppendLine(LogPath(), message);
}

}  // namespace pellam
