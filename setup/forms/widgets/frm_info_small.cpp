/*
 * Implements two modal text boxes that close themselves, on a shared base that builds the text
 * box, the OK button and the one-second timer. Showing or activating a box calls its
 * Form_Activate, which fills in the texts and starts the count. Each timeout then goes to
 * Timer1_Timer, which either refreshes the caption of OK or closes the box through cmdOK_Click.
 */
#include "setup/forms/widgets/frm_info_small.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <utility>

#include "setup/forms/widgets/form_controls.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace forms {

namespace {

void show_text(QPlainTextEdit* box, const QString& text) {
  // Setting the text again would move the cursor and the scroll position back to the start, so a
  // box that is merely reactivated keeps the reader's place.
  if (box->toPlainText() != text) box->setPlainText(text);
}

}  // namespace

CountDownBox::CountDownBox(QWidget* parent, const char* name, int width, int height, const QRect& text, const QRect& ok)
    : QDialog(parent) {
  setObjectName(QString::fromLatin1(name));
  setModal(true);
  setFixedSize(width / kTwipsPerPixel, height / kTwipsPerPixel);
  txtOTHER = new QPlainTextEdit(this);
  txtOTHER->setObjectName(QStringLiteral("txtOTHER"));
  txtOTHER->setReadOnly(true);
  place(txtOTHER, text.x(), text.y(), text.width(), text.height());
  cmdOK = make_button(this, "cmdOK", QStringLiteral("OK"), ok.x(), ok.y(), ok.width(), ok.height());
  cmdOK->setDefault(true);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  // Timer1_Timer is pure virtual in this class, so the timer is only connected here; Form_Activate
  // of the derived box starts it.
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void CountDownBox::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Qt sends this event on losing activation too; only gaining it restarts the count.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void CountDownBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Showing the box may be followed by its activation, so Form_Activate can run twice in a row and
  // must bear repeating.
  Form_Activate();
}

frmINFO_SMALL::frmINFO_SMALL(QWidget* parent, InfoBoxArgs args)
    : CountDownBox(parent, "frmINFO_SMALL", 6840, 5160, QRect(120, 120, 6600, 4200), QRect(5040, 4470, 1680, 480)),
      args_(std::move(args)) {
  // Presses on the text go to the viewport and not to the dialog's mousePressEvent, so a filter
  // has to watch for them.
  txtOTHER->viewport()->installEventFilter(this);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  // No translation: the caller's texts are taken from the message table.
}

void frmINFO_SMALL::Form_Activate() {
  setWindowTitle(args_.caption);
  show_text(txtOTHER, args_.text);
  count_.start(args_.seconds);
  // If the count is not running after start, the box stays open until the user closes it, and a
  // timer left from an earlier activation is stopped.
  if (count_.running())
    Timer1->start();
  else
    Timer1->stop();
  cmdOK->setText(info_ok_caption(count_));
}

void frmINFO_SMALL::Timer1_Timer() {
  // A true result means the time is up, and the box closes just as if OK had been clicked.
  if (count_.tick()) {
    cmdOK_Click();
    return;
  }
  cmdOK->setText(info_ok_caption(count_));
}

void frmINFO_SMALL::cmdOK_Click() {
  // Closing a dialog does not stop its timer, which would go on ticking while the object lives.
  Timer1->stop();
  accept();
}

void frmINFO_SMALL::mousePressEvent(QMouseEvent* event) {
  QDialog::mousePressEvent(event);
  count_.restart();
}

bool frmINFO_SMALL::eventFilter(QObject* watched, QEvent* event) {
  // Only restarts the count; the event still goes on, so selecting text works as usual.
  if (watched == txtOTHER->viewport() && event->type() == QEvent::MouseButtonPress) count_.restart();
  return QDialog::eventFilter(watched, event);
}

frmABOUT::frmABOUT(QWidget* parent, const workspace::LanguageState& language, AboutBoxArgs args)
    : CountDownBox(parent, "frmABOUT", 9360, 6180, QRect(180, 1080, 9000, 4260), QRect(7200, 5520, 1980, 480)),
      args_(std::move(args)) {
  setWindowTitle(QStringLiteral("About"));
  labTOP = make_label(this, "labTOP", QStringLiteral("-"), 180, 120, 9000, 360);
  set_bold(labTOP, 11);
  labMID = make_label(this, "labMID", QStringLiteral("-"), 180, 540, 9000, 480);
  // The ampersand makes Alt+1 a shortcut for the button.
  cmdOK->setText(QStringLiteral("&1. OK"));
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  workspace::translate_form(language, this);
}

void frmABOUT::Form_Activate() {
  labTOP->setText(args_.top);
  labMID->setText(args_.middle);
  show_text(txtOTHER, args_.body);
  count_.start(args_.seconds, true);
  // Started without asking count_.running(), unlike in the information box.
  Timer1->start();
  cmdOK->setText(about_ok_caption(count_));
}

void frmABOUT::Timer1_Timer() {
  if (count_.tick()) {
    cmdOK_Click();
    return;
  }
  cmdOK->setText(about_ok_caption(count_));
}

void frmABOUT::cmdOK_Click() {
  Timer1->stop();
  // Set before accept, so that handlers of the closing see it. Escape goes through QDialog::reject
  // and leaves it false.
  closed_ = true;
  accept();
}

}  // namespace forms
