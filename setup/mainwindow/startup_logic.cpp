/*
 * Start-up and shutdown steps that work on the workspace through its owner and leave windows to
 * the caller. Questions go through the owner's services, and the machine wizard comes in as a
 * callback. The two status texts depend only on whether the control is enabled.
 */
#include "setup/mainwindow/startup_logic.h"

#include <QFileInfo>
#include <QLibrary>

#include "setup/workspace/failure_report.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace mainwindow {

bool image_library_version(QString& version, QString& error) {
  QLibrary library(QStringLiteral("freeimage"), 3);
  using VersionCall = const char* (*)();
  // Resolving loads the library first, so a null pointer covers both a library that cannot be
  // loaded and one lacking this function; errorString tells which.
  auto call = reinterpret_cast<VersionCall>(library.resolve("FreeImage_GetVersion"));
  if (!call) {
    error = library.errorString();
    return false;
  }
  version = QString::fromLatin1(call());
  return true;
}

void machine_list_run(workspace::StateOwner& owner, const std::function<void()>& showMachineWizard) {
  const QString value = owner.state().options.MachinesFileRun;
  const bool stub = value.toLower() == QLatin1String("stub");
  if (!stub) workspace::restore_machines_ini(owner, value);
  // Announced before the wizard opens, so that followers of the machine table have taken in the
  // list just read.
  owner.announce(workspace::Aspect::kMachines);
  if (showMachineWizard) showMachineWizard();
  // An empty path stands for the default file, both for the save and for the path named in the
  // failure report.
  const QString path = stub ? QString() : value;
  if (!workspace::save_machines_ini(owner.state(), path))
    workspace::report_unwritten_files(owner, {workspace::machines_ini_path(owner.state().settings, path)});
}

bool confirm_close(workspace::StateOwner& owner, bool somethingUnsaved) {
  if (!somethingUnsaved) return true;
  const workspace::MessageTable& messages = owner.state().messages;
  const workspace::Answer a =
      owner.services().ask(workspace::MSG(messages, workspace::msg::kChangedButNotSaved),
                           workspace::MSG(messages, workspace::msg::kDataNotSaved),
                           workspace::Buttons::kOkCancelDefaultCancel, workspace::BoxIcon::kExclamation);
  return a == workspace::Answer::kOk;
}

QString caption_with_file(const QString& caption, const QString& path) {
  // Only the last path component is shown: "Labels" with "data/set/a.ini" gives "Labels (a.ini)".
  return caption + QStringLiteral(" (") + QFileInfo(path).fileName() + QLatin1Char(')');
}

QString import_auto_state_text(const workspace::Workspace& ws) {
  return ws.startup.ControlEnabled ? workspace::MSG(ws.messages, workspace::msg::kAutomaticImportNotUsed) : QString();
}

QString control_state_text(const workspace::Workspace& ws) {
  return ws.startup.ControlEnabled ? workspace::MSG(ws.messages, workspace::msg::kControllerNotConnected) : QString();
}

}  // namespace mainwindow
