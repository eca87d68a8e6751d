#include "common/state_file.h"

#include <QFile>

#include <cstdio>

#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"

namespace common {

namespace {

QString listed(const QString& folder) { return folder.isEmpty() ? QStringLiteral(".") : folder; }

}  // namespace

StateFile::StateFile(const QString& folder, const QString& prefix) : folder_(folder), prefix_(prefix) {}

QString StateFile::pathOf(const QString& stage) const {
  return folder_ + prefix_ + QLatin1Char('.') + stage + QStringLiteral(".state");
}

QString StateFile::path() const { return stage_.isEmpty() ? QString() : pathOf(stage_); }

void StateFile::removeMatching(const QString& pattern) const {
  for (const QString& name : platform::listFolder(listed(folder_), pattern, platform::EntryKind::Files)) {
    QFile::remove(platform::joinPath(listed(folder_), name));
  }
}

bool StateFile::start(const QString& stage, const QByteArray& firstBytes) {
  stage_.clear();
  removeMatching(prefix_ + QStringLiteral(".*.state"));
  if (platform::writeFileReplacing(pathOf(stage), firstBytes) != platform::kFileOk) return false;
  stage_ = stage;
  return true;
}

bool StateFile::moveTo(const QString& stage) {
  if (stage_.isEmpty() || stage.isEmpty() || stage == stage_) return false;
  const QString target = pathOf(stage);
  if (stage == QLatin1String(kFinalStage)) {
    removeMatching(platform::lastComponent(target));
  } else if (!platform::resolveCase(target).isEmpty()) {
    return false;
  }
  if (std::rename(QFile::encodeName(path()).constData(), QFile::encodeName(target).constData()) != 0) return false;
  stage_ = stage;
  return true;
}

bool StateFile::append(const QByteArray& bytes) {
  return !stage_.isEmpty() && platform::appendToFile(path(), bytes) == platform::kFileOk;
}

}  // namespace common
