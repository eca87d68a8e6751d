#pragma once
// What the package windows need beyond the workspace's message boxes: the
// folder picker, the open-file dialog and the desktop's "open". The windows
// have the real ones (widgets/package_widget_services.h); tests give a fake.

#include <QString>

namespace packages {

class PackageServices {
 public:
  virtual ~PackageServices() = default;

  // The folder picker titled `title`, opened in `start` (empty: where the
  // picker likes). The folder chosen, or "" when cancelled.
  virtual QString pick_folder(const QString& title, const QString& start) = 0;
  // The open-file dialog titled `title`, opened in the folder part of
  // `startPath` with its file part proposed; `filter` as "description|
  // pattern" ("*.zeb|*.zeb"); read-only files hidden. The path chosen, or ""
  // when cancelled.
  virtual QString pick_file(const QString& title, const QString& filter, const QString& startPath) = 0;
  // The desktop's "open" of a document, with `folder` as its working folder;
  // never waits, reports nothing.
  virtual void shell_open(const QString& file, const QString& folder) = 0;
};

}  // namespace packages
