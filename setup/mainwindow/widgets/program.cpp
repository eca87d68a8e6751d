/*
 * Brings the program up in a fixed order: application, workspace state and message boxes, then the
 * main window, its parts and its start-up run, and last the event loop. The callbacks stored in
 * hosted() are set while the window is assembled, before Form_Load runs.
 */
#include "setup/mainwindow/widgets/program.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include "setup/devices/online_link.h"
#include "setup/mainwindow/hosted.h"
#include "setup/mainwindow/widgets/message_boxes.h"
#include "setup/pipeline/descriptor.h"
#include "setup/pipeline/product_table.h"
#include "setup/pipeline/template_fonts.h"
#include "setup/programmes/widgets/install_programme_editor.h"
#include "setup/workspace/state.h"

namespace mainwindow {

void install_main_parts(frmMAIN& window) {
  HostedParts& h = hosted();
  // Both link callbacks refer to the window's link itself, not to a copy, so neither may be called
  // once that link is gone.
  devices::OnlineLink& link = window.onlineLink();
  h.startOnlineLink = [&link] { link.start_online_link(); };
  h.stopOnlineLink = [&link] { link.stop_online_link(); };
  h.initFieldTable = [] { pipeline::init_ParseTVDB(); };
  h.runTypeready = [](const QString& rootFolder) { pipeline::run_Typeready(rootFolder); };
  h.saveItems = [] {
    if (!workspace::workspace().overlay.OverlayFolder.isEmpty()) pipeline::save_overlay_settings();
  };
  programmes::install_programme_part(window);
}

std::unique_ptr<frmMAIN> open_main_window(const std::function<void(frmMAIN&)>& assemble) {
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
  auto window = std::make_unique<frmMAIN>();
  // The parts go in before Form_Load, so the start-up run already finds them.
  if (assemble) assemble(*window);
  if (!window->Form_Load()) return nullptr;
  // Form_Load can succeed and the window still have ended meanwhile; it is then returned unshown,
  // and the caller has to ask ended().
  if (!window->ended()) window->show();
  return window;
}

int zeb_setup_main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ZEB-Setup"));
  workspace::resetWorkspace();
  install_message_boxes();
  const std::unique_ptr<frmMAIN> window = open_main_window(install_main_parts);
  // Ended at once, or already during its start-up.
  if (!window || window->ended()) return 0;
  return QApplication::exec();
}

}  // namespace mainwindow
