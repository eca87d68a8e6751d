#pragma once
// A fresh workspace with its folders and English messages for the template
// wizard's tests; scripted message boxes and text-input answers; a view
// that records what the wizard shows.

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QStringList>

#include <deque>
#include <utility>
#include <vector>

#include "setup/templates/template_wizard.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/video_modes.h"
#include "tests/setup/templates/fake_wizard_services.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace templates_test {

using workspace_test::crlf;

// A message box the wizard showed.
struct Box {
  QString text;
  QString title;
  workspace::Buttons buttons;
};

// A text-input box the wizard showed.
struct Prompt {
  QString prompt;
  QString title;
  QString text;
  int maxLength;
};

class RecordingView : public templates::WizardView {
 public:
  void show_step(templates::WizardStep step) override { steps.push_back(step); }
  void refresh(templates::WizardPart part) override { parts.push_back(part); }
  void show_template_menu() override { ++menus; }
  void close_wizard() override { ++closes; }
  templates::WizardStep last() const { return steps.empty() ? templates::WizardStep::kNone : steps.back(); }
  // The numbers of the steps shown.
  std::vector<int> numbers() const {
    std::vector<int> n;
    for (templates::WizardStep step : steps) n.push_back(static_cast<int>(step));
    return n;
  }

  std::vector<templates::WizardStep> steps;
  std::vector<templates::WizardPart> parts;
  int menus = 0;
  int closes = 0;
};

class WizardTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    load_settings();
    workspace::load_default_MSG(*stateOwner);
    templatesFolder = workspace::owner().state().settings.TemplatesFolder;
    ASSERT_FALSE(templatesFolder.isEmpty());
    QDir().mkpath(templatesFolder);
    QDir().mkpath(workspace::owner().state().settings.TempFolder);
    testsupport::fake_services().on_ask = [this](const QString& text, const QString& title, workspace::Buttons buttons,
                                                 workspace::BoxIcon) {
      boxes.push_back(Box{text, title, buttons});
      if (answers.empty()) return workspace::cancel_answer(buttons);
      const workspace::Answer a = answers.front();
      answers.pop_front();
      return a;
    };
    services.askText = [this](const QString& prompt, const QString& title, const QString& text, int maxLength) {
      prompts.push_back(Prompt{prompt, title, text, maxLength});
      if (typed.empty()) return QString();
      const QString t = typed.front();
      typed.pop_front();
      return t;
    };
    services.setClipboard = [this](const QString& text) { clipboard = text; };
    services.processEvents = [] {};
  }

  // A template folder holding "programme.ini" and the given files.
  void make_template(const QString& rel, const QMap<QString, QByteArray>& files = {}) {
    ASSERT_TRUE(write(templatesFolder + rel + "/programme.ini", crlf({";programme of " + rel})));
    for (auto it = files.begin(); it != files.end(); ++it)
      ASSERT_TRUE(write(templatesFolder + rel + "/" + it.key(), it.value()));
  }
  void makeFolder(const QString& rel) { ASSERT_TRUE(QDir().mkpath(templatesFolder + rel)); }

  // Every file below a folder: relative path -> bytes.
  static QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      out.insert(QDir(folder).relativeFilePath(path), testsupport::read_file(path));
    }
    return out;
  }
  // Every folder below a folder, relative.
  static QStringList folders(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
  }

  // The wizard on the recording view, started in the given mode.
  templates::TemplateWizard& start(int mode, const QString& path = QString(), int openExisting = 0) {
    wizardState.change([&](templates::TemplatesState& t) {
      templates::TemplateWizardRequest& r = t.wizard;
      r = templates::TemplateWizardRequest();
      r.WizardMode = mode;
      r.TemplatePath = path;
      r.OpenExisting = openExisting;
    });
    wizard = std::make_unique<templates::TemplateWizard>(view, *stateOwner, wizardState, services);
    wizard->Form_Load(QRect(10, 20, 400, 200), QSize(320, 180));
    return *wizard;
  }

  // The message table of the test's owner.
  const workspace::MessageTable& messages() const { return stateOwner->state().messages; }

  QString templatesFolder;
  // The wizard's own state, as the program's main holds it.
  templates::TemplatesOwner wizardState;
  FakeWizardServices services;
  RecordingView view;
  std::unique_ptr<templates::TemplateWizard> wizard;
  std::vector<Box> boxes;
  std::deque<workspace::Answer> answers;
  std::vector<Prompt> prompts;
  std::deque<QString> typed;
  QString clipboard;
};

}  // namespace templates_test
