/*
 * Reads the overlay names out of an event file and rewrites the file when a caller's function
 * changes some of them. Both entry points parse the file afresh through one helper and give up
 * unless it was found and readable. The rename edits the parsed record in memory and writes it
 * back as a whole, so nothing reaches the disk before that last step.
 */
#include "setup/packages/event_refs.h"

#include <QDateTime>

#include "setup/schedule/event_file.h"
#include "setup/workspace/environment.h"
#include "setup/workspace/ini_io.h"

namespace packages {

namespace {

schedule::EventFileRead read_event(const workspace::Environment& env, const QString& path) {
  return schedule::read_event_file(path, env.now ? env.now() : QDateTime::currentDateTime());
}

}  // namespace

bool event_overlay_names(const workspace::Environment& env, const QString& path, QStringList* overlays) {
  const schedule::EventFileRead read = read_event(env, path);
  if (!read.found || !read.readable) return false;
  // The caller's list is emptied only once the read has succeeded; on false it keeps what it held.
  overlays->clear();
  for (const schedule::EventOverlay& o : read.event.Overlays) overlays->append(o.Name);
  return true;
}

workspace::MessageText rename_event_overlays(const workspace::Environment& env, const QString& path,
                                             const std::function<QString(const QString&)>& rename) {
  schedule::EventFileRead read = read_event(env, path);
  if (!read.found || !read.readable) return {workspace::msg::kEventCannotBeRead, {}};
  bool changed = false;
  for (schedule::EventOverlay& o : read.event.Overlays) {
    const QString renamed = rename(o.Name);
    if (renamed == o.Name) continue;
    o.Name = renamed;
    changed = true;
  }
  if (!changed) return {};
  if (!read.badLines.isEmpty()) {
    const schedule::BadEventLine& bad = read.badLines.first();
    return {workspace::msg::kEventLineCannotBeRead, {QString::number(bad.number), bad.text.trimmed()}};
  }
  if (!workspace::write_line_file(path, schedule::event_file_lines(env, read.event))) {
    return {workspace::msg::kEventCannotBeWritten, {}};
  }
  return {};
}

}  // namespace packages
