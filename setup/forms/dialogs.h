#pragma once
// The small shared dialogs as the logic sees them: what each one is opened
// with and what it hands back. `Dialogs` is the service a logic object that
// asks the operator is given when it is made; the program gives it the
// windows (setup/forms/widgets/shared_dialogs.h), a test a scripted one.

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

namespace forms {

// The input box frmINPUTBOX.
struct InputBoxArgs {
  QString title;          // window caption; empty keeps the window's own
  QString prompt;         // the heading above the text box
  QString text;           // the text the box starts with
  int32_t maxLength = 1;  // the most characters the result may have (at least 1)
};

// The information box frmINFO_SMALL.
struct InfoBoxArgs {
  QString caption;
  QString text;
  int32_t seconds = 0;  // before the box closes by itself; 0: never by itself
};

// The about box frmABOUT.
struct AboutBoxArgs {
  QString top;          // the bold top line
  QString middle;       // the second line
  QString body;         // the scrollable text
  int32_t seconds = 0;  // before the box closes by itself
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The text after OK, trimmed and cut to the limit; nullopt after Cancel.
  virtual std::optional<QString> input_box(const InputBoxArgs& args) = 0;
  // frmCALENDAR opened at `start` (`today` when it is not valid; its Today
  // button goes to `today`): the chosen date after OK; nullopt after Cancel.
  virtual std::optional<QDate> pick_date(const QDate& start, const QDate& today) = 0;
  virtual void show_info(const InfoBoxArgs& args) = 0;
};

}  // namespace forms
