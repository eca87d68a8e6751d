#pragma once
// Every message box of Pellam goes through this interface, so tests answer
// them without a display.

#include <QString>

namespace pellam {

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // OK only.
  virtual void inform(const QString& text, const QString& title) = 0;
  // OK and Cancel; true for OK.
  virtual bool confirm(const QString& text, const QString& title) = 0;
};

// Answers every box without showing it and remembers what was asked.
class ScriptedBoxes : public MessageBoxes {
 public:
  bool answer = true;
  QString shown;  // "title|text" lines
  int count = 0;
  void inform(const QString& text, const QString& title) override { note(text, title); }
  bool confirm(const QString& text, const QString& title) override {
    note(text, title);
    return answer;
  }

 private:
  void note(const QString& text, const QString& title) {
    ++count;
    shown += title + QLatin1Char('|') + text + QLatin1Char('\n');
  }
};

}  // namespace pellam
