/*
 * Shows a message or question as a modal Qt box and turns the button pressed into the caller's
 * answer. Both public methods go through show_box, which adds the buttons and reads the answer
 * back from the same list, so the two cannot disagree. No state is kept between calls.
 */
#include "setup/forms/widgets/message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace forms {

namespace {

using workspace::Answer;
using workspace::BoxIcon;
using workspace::Buttons;

// The boxes' buttons in their order, with the answer each gives.
std::vector<std::pair<QMessageBox::StandardButton, Answer>> buttons_of(Buttons buttons) {
  switch (buttons) {
    case Buttons::kOk: return {{QMessageBox::Ok, Answer::kOk}};
    case Buttons::kOkCancel:
    case Buttons::kOkCancelDefaultCancel:
      return {{QMessageBox::Ok, Answer::kOk}, {QMessageBox::Cancel, Answer::kCancel}};
    case Buttons::kYesNo: return {{QMessageBox::Yes, Answer::kYes}, {QMessageBox::No, Answer::kNo}};
    case Buttons::kYesNoCancel:
      return {{QMessageBox::Yes, Answer::kYes}, {QMessageBox::No, Answer::kNo}, {QMessageBox::Cancel, Answer::kCancel}};
    case Buttons::kRetryCancel: return {{QMessageBox::Retry, Answer::kRetry}, {QMessageBox::Cancel, Answer::kCancel}};
  }
  // Reached only by a value outside the cases above. The list must not be empty, since show_box
  // takes its front() as the default button.
  return {{QMessageBox::Ok, Answer::kOk}};
}

QMessageBox::Icon icon_of(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kNone: return QMessageBox::NoIcon;
    case BoxIcon::kInformation: return QMessageBox::Information;
    case BoxIcon::kQuestion: return QMessageBox::Question;
    case BoxIcon::kExclamation: return QMessageBox::Warning;
    case BoxIcon::kCritical: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

// The pair is replaced before the single \r: "a\r\nb\rc" gives "a\nb\nc", while the other order
// would turn the pair into two line breaks.
QString box_text(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

Answer show_box(const QString& text, const QString& title, Buttons buttons, BoxIcon icon) {
  QMessageBox box(icon_of(icon), title.isEmpty() ? QApplication::applicationDisplayName() : title, box_text(text),
                  QMessageBox::NoButton, QApplication::activeWindow());
  box.setObjectName(QStringLiteral("messageBox"));
  const auto list = buttons_of(buttons);
  QMessageBox::StandardButton escape = QMessageBox::NoButton;
  const Answer cancel = workspace::cancel_answer(buttons);
  for (const auto& b : list) {
    box.addButton(b.first);
    // Escape presses the button whose answer equals the cancel answer of this set.
    if (b.second == cancel) escape = b.first;
  }
  // Enter on kYesNoCancel thus means Yes; only kOkCancelDefaultCancel starts on Cancel.
  box.setDefaultButton(buttons == Buttons::kOkCancelDefaultCancel ? QMessageBox::Cancel : list.front().first);
  box.setEscapeButton(escape);
  box.exec();
  const QAbstractButton* clicked = box.clickedButton();
  // The clicked button is matched by pointer; with no match the cancel answer is returned.
  for (const auto& b : list)
    if (clicked == box.button(b.first)) return b.second;
  return cancel;
}

}  // namespace

void QtMessageBoxes::inform(const QString& text, const QString& title) {
  show_box(text, title, Buttons::kOk, BoxIcon::kInformation);
}

Answer QtMessageBoxes::ask(const QString& text, const QString& title, Buttons buttons, BoxIcon icon) {
  return show_box(text, title, buttons, icon);
}

}  // namespace forms
