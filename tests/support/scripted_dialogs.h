#pragma once
// The small shared dialogs for logic tests: each call is recorded and
// answered from the script (an empty script answers Cancel).

#include <QDate>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "setup/forms/dialogs.h"

namespace testsupport {

class ScriptedDialogs : public forms::Dialogs {
 public:
  std::optional<QString> input_box(const forms::InputBoxArgs& args) override {
    inputs.push_back(args);
    if (while_asking) while_asking();
    return next(texts);
  }
  std::optional<QDate> pick_date(const QDate& start, const QDate&) override {
    date_starts.push_back(start);
    return next(dates);
  }
  void show_info(const forms::InfoBoxArgs& args) override { infos.push_back(args); }

  // The answers, in turn.
  std::deque<std::optional<QString>> texts;
  std::deque<std::optional<QDate>> dates;
  // Runs while the input box is open (a re-entry from the message loop).
  std::function<void()> while_asking;

  // What was asked.
  std::vector<forms::InputBoxArgs> inputs;
  std::vector<QDate> date_starts;
  std::vector<forms::InfoBoxArgs> infos;

 private:
  template <typename T>
  static std::optional<T> next(std::deque<std::optional<T>>& script) {
    if (script.empty()) return std::nullopt;
    std::optional<T> answer = script.front();
    script.pop_front();
    return answer;
  }
};

}  // namespace testsupport
