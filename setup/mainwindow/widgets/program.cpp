#include "setup/mainwindow/widgets/program.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include "setup/mainwindow/widgets/message_boxes.h"
#include "setup/workspace/state.h"

namespace mainwindow {

std::unique_ptr<frmMAIN> open_main_window() {
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
  auto window = std::make_unique<frmMAIN>();
  if (!window->Form_Load()) return nullptr;
  if (!window->ended()) window->show();
  return window;
}

int zeb_setup_main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZEB-Setup"));
  workspace::resetWorkspace();
  install_message_boxes();
  const std::unique_ptr<frmMAIN> window = open_main_window();
  // Ended at once, or already during its start-up.
  if (!window || window->ended()) return 0;
  return QApplication::exec();
}

}  // namespace mainwindow
