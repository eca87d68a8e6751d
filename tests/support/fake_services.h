#pragma once
// The services of the tests, the render service among them. Every call is
// recorded. A question is answered by the test's on_ask when set, else by
// the next answer of the script, else as a box closed without a button
// would be (cancel_answer); a message calls on_inform when set. The render
// does nothing unless on_render says what it does; the end of the program
// is only counted (then on_end).

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "setup/workspace/owner.h"
#include "setup/workspace/services.h"
#include "tests/support/current_owner.h"

namespace testsupport {

class FakeServices : public workspace::Services, public workspace::RenderService {
 public:
  struct Box {
    QString text;
    QString title;
    workspace::Buttons buttons;
    workspace::BoxIcon icon;
  };

  int32_t render_template(const QString& templatesFolder, const QString& templatePath, const QString& target) override {
    renders.push_back({templatesFolder, templatePath, target});
    return on_render ? on_render(templatesFolder, templatePath, target) : 0;
  }
  void inform(const QString& text, const QString& title) override {
    informed.push_back(Box{text, title, workspace::Buttons::kOk, workspace::BoxIcon::kInformation});
    if (on_inform) on_inform(text, title);
  }
  workspace::Answer ask(const QString& text, const QString& title, workspace::Buttons buttons,
                        workspace::BoxIcon icon) override {
    asked.push_back(Box{text, title, buttons, icon});
    if (on_ask) return on_ask(text, title, buttons, icon);
    if (answers.empty()) return workspace::cancel_answer(buttons);
    const workspace::Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void end_program() override {
    ++ended;
    if (on_end) on_end();
  }

  // The texts asked, in turn.
  QStringList asked_texts() const {
    QStringList texts;
    for (const Box& box : asked) texts << box.text;
    return texts;
  }
  // The texts informed, in turn.
  QStringList informed_texts() const {
    QStringList texts;
    for (const Box& box : informed) texts << box.text;
    return texts;
  }

  // What the test says: the answers in turn, or a service of its own.
  std::deque<workspace::Answer> answers;
  std::function<int32_t(const QString& templatesFolder, const QString& templatePath, const QString& target)> on_render;
  std::function<void(const QString& text, const QString& title)> on_inform;
  std::function<workspace::Answer(const QString& text, const QString& title, workspace::Buttons buttons,
                                  workspace::BoxIcon icon)>
      on_ask;
  std::function<void()> on_end;

  // What was called: the render's three arguments each time, the boxes,
  // the times the program ended.
  std::vector<QStringList> renders;
  std::vector<Box> informed;
  std::vector<Box> asked;
  int ended = 0;
};

// The fake services of the current owner (the test's own). Stops the test
// program when the owner was made with other services.
inline FakeServices& fake_services() {
  auto* fake = dynamic_cast<FakeServices*>(&workspace::owner().services());
  if (fake == nullptr) qFatal("the current state owner was not made with the tests' FakeServices");
  return *fake;
}

}  // namespace testsupport
