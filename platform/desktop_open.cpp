// The desktop's "open", apart from the rest of the process routines: only
// the programs that hand files to the desktop load the GUI library for it.

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

#include "platform/process.h"

namespace platform {

bool open_with_desktop(const QString& path) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  }
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  return !opener.isEmpty() && start_detached(opener, {path}, QString(), nullptr);
}

}  // namespace platform
