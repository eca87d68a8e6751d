#pragma once
// The package windows' services on real windows: the folder picker (with
// the drives' mount points at hand), the open-file dialog and the desktop's
// "open".

#include "setup/packages/package_services.h"

class QWidget;

namespace packages {

// `services` with every empty member filled by the windows' own.
PackageServices complete_package_services(PackageServices services, QWidget* owner);

}  // namespace packages
