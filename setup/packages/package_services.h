#pragma once
// What the package windows need beyond the workspace's message boxes: the
// folder picker, the open-file dialog and the desktop's "open". The windows
// put the real ones in place (widgets/package_widget_services.h); tests put
// fakes.

#include <QString>

#include <functional>

namespace packages {

struct PackageServices {
  // The folder picker titled `title`, opened in `start` (empty: where the
  // picker likes). The folder chosen, or "" when cancelled.
  std::function<QString(const QString& title, const QString& start)> pickFolder;
  // The open-file dialog titled `title`, opened in the folder part of
  // `startPath` with its file part proposed; `filter` as "description|
  // pattern" ("*.zeb|*.zeb"); read-only files hidden. The path chosen, or ""
  // when cancelled.
  std::function<QString(const QString& title, const QString& filter, const QString& startPath)> pickFile;
  // The desktop's "open" of a document, with `folder` as its working folder;
  // never waits, reports nothing.
  std::function<void(const QString& file, const QString& folder)> shellOpen;
};

// Services that show nothing: the pickers answer as cancelled, "open" does
// nothing.
PackageServices quietPackageServices();

// `services` with every empty member taken from `fallback`.
PackageServices completed(PackageServices services, const PackageServices& fallback);

}  // namespace packages
