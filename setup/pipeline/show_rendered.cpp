/*
 * Picks the first PNG in the folder listing and hands its short path to the image viewer, together
 * with the overlay folder.
 */
#include "setup/pipeline/show_rendered.h"

#include <QStringList>

#include "common/pathnames.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/environment.h"
#include "setup/workspace/viewer_launch.h"

namespace pipeline {

bool show_rendered(const workspace::Environment& env, const QString& overlayFolder) {
  if (overlayFolder.isEmpty()) return false;
  const QString folder = platform::with_trailing_separator(overlayFolder);
  const QStringList frames = platform::list_folder(folder, QStringLiteral("*.png"));
  // Leaves before first() is called, which needs a list that is not empty.
  if (frames.isEmpty()) return false;
  workspace::show_in_viewer(env, common::ShortPath(folder + frames.first()), folder);
  return true;
}

}  // namespace pipeline
