// Pellam: loads bank files into a KX machine. The exit code is always 0; the
// outcome is in the state file.

#include "common/guarded_application.h"
#include "pellam/loader_form.h"
#include "pellam/loader_options.h"
#include "pellam/socket_module.h"

#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

// A window can be shown: an X or Wayland display, and a platform that draws
// on it (offscreen and minimal windows nobody can answer).
bool display_available() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.startsWith("offscreen") || platform.startsWith("minimal")) return false;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  // "/h" without a display: the help box would wait for ever, so the help
  // goes to standard output and the program ends.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (pellam::ParseCommandLine(pellam::join_arguments(arguments)).HelpRequested && !display_available()) {
    QString help = pellam::msg(pellam::kMsgProgramTitle) + QStringLiteral("\n\n") + pellam::msg(pellam::kMsgHelp) +
                   QLatin1Char('\n');
    help.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fputs(help.toLocal8Bit().constData(), stdout);
    return 0;
  }
  common::GuardedApplication app(argc, argv);
  pellam::WidgetBoxes boxes;
  pellam::socket_module().ShowMessageBox = [&boxes](const QString& text, const QString& title) {
    boxes.inform(text, title);
  };
  // Length of one second of the time-outs; only tests shorten it.
  const int secondMs = qEnvironmentVariableIntValue("KX_PELLAM_SECOND_MS");
  pellam::Loader_Form form(boxes, pellam::LoaderTiming{secondMs > 0 ? secondMs : 1000});
  // A handler's failure goes to the log; it is shown unless the run is
  // unattended (a box would hold up the run that waits for the state file).
  app.set_failure_report([&form, &boxes](const QString& text) {
    form.run().Files().WriteLog(QLatin1Char(' ') + text);
    const pellam::LoaderOptions& o = form.run().options();
    if (!(o.AutoStart && o.ExitWhenDone)) boxes.inform(text, pellam::msg(pellam::kMsgProgramTitle));
  });
  form.show();
  form.Form_Load(pellam::join_arguments(app.arguments().mid(1)));
  app.exec();
  return 0;
}
