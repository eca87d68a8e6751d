#pragma once
// The package windows' services on real windows: the folder picker (with
// the drives' mount points at hand), the open-file dialog and the desktop's
// "open".

#include <QPointer>
#include <QString>

#include "setup/packages/package_services.h"

class QWidget;

namespace workspace {
class StateOwner;
}

namespace packages {

class WindowPackageServices final : public PackageServices {
 public:
  // The pickers open over `window` (a window of the caller's, alive or
  // gone); the folder picker offers the workspace root of `owner`'s state.
  WindowPackageServices(QWidget* window, const workspace::StateOwner& owner);

  QString pick_folder(const QString& title, const QString& start) override;
  QString pick_file(const QString& title, const QString& filter, const QString& startPath) override;
  void shell_open(const QString& file, const QString& folder) override;

 private:
  QPointer<QWidget> window_;
  const workspace::StateOwner& owner_;
};

}  // namespace packages
