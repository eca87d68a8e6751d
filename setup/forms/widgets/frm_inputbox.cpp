/*
 * Asks for one line of text in a modal dialog, with the length rules left to the input_box
 * functions. The constructor builds and connects the controls, then Form_Load fills them. While
 * the user types, eventFilter refuses keys and txtINPUT_Change renews the hint; OK stores the
 * result in text_, and Cancel, Escape or the close box empties it.
 */
#include "setup/forms/widgets/frm_inputbox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

#include "setup/forms/dialog_logic.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/workspace/state.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace forms {

frmINPUTBOX::frmINPUTBOX(QWidget* parent, const workspace::Workspace& state, InputBoxArgs args)
    : QDialog(parent), messages_(state.messages), args_(std::move(args)) {
  setObjectName(QStringLiteral("frmINPUTBOX"));
  setWindowTitle(QStringLiteral("Enter a text"));
  setModal(true);
  setFixedSize(6000 / kTwipsPerPixel, 2160 / kTwipsPerPixel);

  labHEAD = make_label(this, "labHEAD", QString(), 180, 120, 5640, 480);
  txtINPUT = new QLineEdit(this);
  txtINPUT->setObjectName(QStringLiteral("txtINPUT"));
  place(txtINPUT, 180, 660, 5640, 360);
  txtINFO = make_label(this, "txtINFO", QString(), 180, 1080, 5640, 300);
  txtINFO->setStyleSheet(QStringLiteral("color: rgb(160, 0, 0);"));
  cmdOK = make_button(this, "cmdOK", QStringLiteral("OK"), 2700, 1500, 1500, 450);
  cmdCANCEL = make_button(this, "cmdCANCEL", QStringLiteral("Cancel"), 4320, 1500, 1500, 450);
  cmdOK->setDefault(true);

  // The filter sees a key before the line edit does and can therefore swallow it.
  txtINPUT->installEventFilter(this);
  connect(txtINPUT, &QLineEdit::textChanged, this, [this] { txtINPUT_Change(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCANCEL, &QPushButton::clicked, this, [this] { cmdCANCEL_Click(); });

  Form_Load(state);
}

void frmINPUTBOX::Form_Load(const workspace::Workspace& state) {
  workspace::translate_form(state.language, this);
  // Follows the translation so that the caller's title wins; an empty one leaves the form's own.
  if (!args_.title.isEmpty()) setWindowTitle(args_.title);
  labHEAD->setText(args_.prompt);
  txtINPUT->setText(input_box::initial_text(args_.text, args_.maxLength));
  txtINPUT->setCursorPosition(txtINPUT->text().size());
  txtINPUT->setFocus();
  // setText signals a change only when the text differs, so an empty initial text would otherwise
  // leave the hint unset.
  txtINPUT_Change();
}

bool frmINPUTBOX::eventFilter(QObject* watched, QEvent* event) {
  // A key typed into txtINPUT: characters beyond the limit are dropped.
  if (watched == txtINPUT && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    // Arrow and modifier keys carry no text and pass. Otherwise the first character and the
    // present length decide, and returning true drops the key.
    if (!typed.isEmpty() && !input_box::accepts(typed[0], txtINPUT->text().size(), args_.maxLength)) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void frmINPUTBOX::txtINPUT_Change() {
  txtINFO->setText(input_box::hint(messages_, txtINPUT->text().size(), args_.maxLength));
}

void frmINPUTBOX::cmdOK_Click() {
  // The limit is handed over again because text can also arrive without a key press, for example
  // by a paste from the context menu.
  text_ = input_box::result(txtINPUT->text(), args_.maxLength);
  QDialog::accept();
}

void frmINPUTBOX::cmdCANCEL_Click() {
  text_.reset();
  // Qualified to bypass the override below, which would call back here endlessly.
  QDialog::reject();
}

void frmINPUTBOX::reject() { cmdCANCEL_Click(); }

}  // namespace forms
