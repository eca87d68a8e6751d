// make-language-file TARGET: writes the English language file TARGET, the
// language template of ZEB-Setup's own windows and messages (every window's
// texts and every default message), as the translator's starting point
// (replacing TARGET in one step; on failure TARGET stays as it was). The
// about box's text is left out: it follows the brand, which a language file
// would fix for every start.
//
// The windows are made offscreen on a state of their own: the user's
// folders and the program folder are a temporary folder, so no language
// file, setting or workspace of the machine colours the texts.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <iostream>
#include <memory>

#include "setup/program/language_template.h"
#include "setup/program/program_services.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/environment.h"
#include "setup/workspace/message_names.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/services.h"
#include "tools/installdata/offscreen_app.h"
#include "tools/toolargs/tool_options.h"

namespace {

// No one to ask: every question is cancelled, what the writer tells is kept
// for the failure report, and the end of the program is the tool's own.
class QuietServices final : public workspace::Services {
 public:
  void inform(const QString& text, const QString&) override { told += text + QLatin1Char('\n'); }
  workspace::Answer ask(const QString&, const QString&, workspace::Buttons buttons, workspace::BoxIcon) override {
    return workspace::cancel_answer(buttons);
  }
  void end_program() override {}
  QString told;
};

// The file's bytes without the message `n` (its "Message=" line and the
// "Caption=" line after it).
QByteArray without_message(QByteArray bytes, int n) {
  const QByteArray key = "\r\nMessage=MSG(" + QByteArray::number(n) + ")\r\nCaption=";
  const int at = bytes.indexOf(key);
  if (at < 0) return bytes;
  const int end = bytes.indexOf("\r\n", at + key.size());
  return bytes.remove(at, (end < 0 ? bytes.size() : end) - at);
}

}  // namespace

int main(int argc, char** argv) {
  static const char kUsage[] = "usage: make-language-file TARGET.lng\n";
  const toolargs::Leading lead = toolargs::read_leading_options(argc, argv, kUsage);
  if (lead.exitCode >= 0) return lead.exitCode;
  if (argc - lead.first != 1) return toolargs::refuse_arguments(kUsage);
  const QString target = QString::fromLocal8Bit(argv[lead.first]);

  QTemporaryDir home;
  if (!home.isValid()) {
    std::cerr << "make-language-file: no temporary folder\n";
    return 1;
  }
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
    qputenv(name, QFile::encodeName(home.path()));
  const auto app = installdata::start_offscreen_application<QApplication>(argc, argv);

  workspace::Environment env = workspace::system_environment();
  env.programFolder = QDir(home.path()).absolutePath() + QLatin1Char('/');
  env.dataFolder = env.programFolder;
  env.argumentText.clear();
  QuietServices services;
  workspace::StateOwner owner(env, services);
  workspace::restore_settings_ini(owner);
  program::ProgramRender render(owner);

  const QString written = program::write_language_template(owner, render);
  if (written.isEmpty() || !written.startsWith(env.dataFolder)) {
    std::cerr << "make-language-file: " << services.told.toStdString();
    return 1;
  }
  QFile in(written);
  if (!in.open(QIODevice::ReadOnly)) {
    std::cerr << "make-language-file: cannot read " << written.toStdString() << '\n';
    return 1;
  }
  const QByteArray bytes = without_message(in.readAll(), workspace::msg::kAbout);
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    std::cerr << "make-language-file: cannot write " << target.toStdString() << '\n';
    return 1;
  }
  return 0;
}
