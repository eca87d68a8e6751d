/*
 * Keeps a state file whose name carries its current stage, so a change of stage is a rename.
 * start() clears old files and writes the first one, move_to() renames it and append() adds to it.
 * stage_ is empty until a write succeeds, and then names the file that path() gives.
 */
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

QString StateFile::path_of(const QString& stage) const { return folder_ + state_name(prefix_, stage); }

QString StateFile::path() const { return stage_.isEmpty() ? QString() : path_of(stage_); }

void StateFile::remove_matching(const QString& pattern) const {
  for (const QString& name : platform::list_folder(listed(folder_), pattern, platform::EntryKind::kFiles)) {
    QFile::remove(platform::join_path(listed(folder_), name));
  }
}

bool StateFile::start(const QString& stage, const QByteArray& firstBytes) {
  // Cleared first, so after a failed start move_to() and append() refuse.
  stage_.clear();
  remove_matching(state_pattern(prefix_));
  if (platform::write_file_replacing(path_of(stage), firstBytes) != platform::kFileOk) return false;
  stage_ = stage;
  return true;
}

bool StateFile::move_to(const QString& stage) {
  if (stage_.isEmpty() || stage.isEmpty() || stage == stage_) return false;
  const QString target = path_of(stage);
  // Only the final stage may displace an existing file; for any other stage a taken name is a
  // refusal.
  if (stage == QLatin1String(kFinalStage)) {
    remove_matching(platform::last_component(target));
  } else if (!platform::resolve_case(target).isEmpty()) {
    return false;
  }
  // rename can silently replace its target, hence the check before it; stage_ changes only once it
  // has succeeded.
  if (std::rename(QFile::encodeName(path()).constData(), QFile::encodeName(target).constData()) != 0) return false;
  stage_ = stage;
  return true;
}

// Does not need a current stage, so it also works after a failed start.
bool StateFile::remake(const QString& stage, const QByteArray& firstBytes) {
  if (stage.isEmpty()) return false;
  const QString target = path_of(stage);
  if (stage == QLatin1String(kFinalStage)) {
    remove_matching(platform::last_component(target));
  } else if (!platform::resolve_case(target).isEmpty()) {
    return false;
  }
  if (platform::write_file_replacing(target, firstBytes) != platform::kFileOk) return false;
  stage_ = stage;
  return true;
}

bool StateFile::append(const QByteArray& bytes) {
  return !stage_.isEmpty() && platform::append_to_file(path(), bytes) == platform::kFileOk;
}

}  // namespace common
