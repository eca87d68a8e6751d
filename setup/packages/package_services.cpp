/*
 * Builds a set of services that opens no dialog, its pickers answering with the empty path of a
 * cancelled one, and fills the unset members of a given set from a fallback.
 */
#include "setup/packages/package_services.h"

namespace packages {

PackageServices quietPackageServices() {
  PackageServices s;
  s.pickFolder = [](const QString&, const QString&) { return QString(); };
  s.pickFile = [](const QString&, const QString&, const QString&) { return QString(); };
  s.shellOpen = [](const QString&, const QString&) {};
  return s;
}

PackageServices completed(PackageServices services, const PackageServices& fallback) {
  if (!services.pickFolder) services.pickFolder = fallback.pickFolder;
  if (!services.pickFile) services.pickFile = fallback.pickFile;
  if (!services.shellOpen) services.shellOpen = fallback.shellOpen;
  return services;
}

}  // namespace packages
