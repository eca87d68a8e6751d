/*
 * Implements PackageServices with real dialogs and the desktop's own opener. Both pickers run over
 * window_, a QPointer that turns null when the window is destroyed, so a late call simply passes
 * no parent. The workspace state is read through owner_ at each folder request and not kept, so
 * the sidebar follows the state of that moment.
 */
#include "setup/packages/widgets/package_widget_services.h"

#include <QDir>
#include <QFileDialog>
#include <QUrl>
#include <QWidget>

#include "platform/process.h"
#include "setup/packages/usb_export.h"
#include "setup/templates/widgets/wizard_widget_services.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace packages {

namespace {

QString pick_folder_dialog(QWidget* window, const workspace::Workspace& state, const QString& title,
                           const QString& start) {
  QFileDialog dialog(window, title, start);
  dialog.setObjectName(QStringLiteral("DPDlg1"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  // The sidebar set below is a feature of Qt's own dialog; a native one would not show these
  // places.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // Removable drives are mounted below these folders; the workspace is at hand too.
  QList<QUrl> places;
  for (const QString& folder : usb_mount_points(state)) places << QUrl::fromLocalFile(folder);
  const QString root = state.settings.RootFolder;
  if (!root.isEmpty()) places << QUrl::fromLocalFile(root);
  places << QUrl::fromLocalFile(QDir::homePath());
  dialog.setSidebarUrls(places);
  // Cancel and an empty selection both end as an empty string, so callers must read that as no
  // folder chosen.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

}  // namespace

WindowPackageServices::WindowPackageServices(QWidget* window, const workspace::StateOwner& owner)
    : window_(window), owner_(owner) {}

QString WindowPackageServices::pick_folder(const QString& title, const QString& start) {
  return pick_folder_dialog(window_, owner_.state(), title, start);
}

QString WindowPackageServices::pick_file(const QString& title, const QString& filter, const QString& startPath) {
  return templates::ask_existing_file(window_, title, filter, startPath);
}

void WindowPackageServices::shell_open(const QString& file, const QString&) { platform::open_with_desktop(file); }

}  // namespace packages
