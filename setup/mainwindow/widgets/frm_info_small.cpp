/*
 * Shows two modal boxes that fill themselves from shared texts and close when a count-down ends.
 * Being shown or becoming the active window leads to Form_Activate, which copies the texts into
 * the controls and starts count_ afresh. Timer1 then ticks once a second: each tick either renews
 * the caption of the OK button or, at the end of the count, closes the box just as OK does.
 */
#include "setup/mainwindow/widgets/frm_info_small.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "setup/mainwindow/widgets/form_controls.h"
#include "setup/workspace/state.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace mainwindow {

namespace {

// Hands out a reference to the shared state, so what close_box writes to Closed is seen by others
// who read these texts.
workspace::DialogTexts& texts() { return workspace::workspace().main.Texts; }

QPlainTextEdit* textBox(QWidget* parent, int left, int top, int width, int height) {
  auto* t = new QPlainTextEdit(parent);
  t->setObjectName(QStringLiteral("txtOTHER"));
  t->setReadOnly(true);
  place(t, left, top, width, height);
  return t;
}

QTimer* secondTimer(QObject* parent) {
  auto* t = new QTimer(parent);
  t->setObjectName(QStringLiteral("Timer1"));
  t->setInterval(1000);
  return t;
}

// Qt sends ActivationChange on both gaining and losing activation; isActiveWindow() keeps only the
// gain.
bool becameActive(const QWidget* w, const QEvent* event) {
  return event->type() == QEvent::ActivationChange && w->isActiveWindow();
}

}  // namespace

frmINFO_SMALL::frmINFO_SMALL(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmINFO_SMALL"));
  setModal(true);
  setFixedSize(6840 / kTwipsPerPixel, 5160 / kTwipsPerPixel);
  txtOTHER = textBox(this, 120, 120, 6600, 4200);
  cmdOK = make_button(this, "cmdOK", QStringLiteral("OK"), 5040, 4470, 1680, 480);
  cmdOK->setDefault(true);
  Timer1 = secondTimer(this);
  // Mouse presses over the text go to the viewport and not to the dialog, so mousePressEvent alone
  // would miss them.
  txtOTHER->viewport()->installEventFilter(this);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  // No translation: the caller's texts are taken from the message table.
}

void frmINFO_SMALL::Form_Activate() {
  const workspace::DialogTexts& t = texts();
  setWindowTitle(t.Title);
  // Setting the text again would lose the scroll position and selection, so an unchanged text is
  // left alone when the box is activated again.
  if (txtOTHER->toPlainText() != t.Text) txtOTHER->setPlainText(t.Text);
  count_.start(t.CountDown);
  // A count that is not running leaves the timer stopped, and the box then stays until the user
  // closes it.
  if (count_.running())
    Timer1->start();
  else
    Timer1->stop();
  cmdOK->setText(info_ok_caption(count_));
}

void frmINFO_SMALL::Timer1_Timer() {
  // tick() gives true when the count is over; the timer is stopped before accept() so that no
  // further tick follows.
  if (count_.tick()) {
    Timer1->stop();
    accept();
    return;
  }
  cmdOK->setText(info_ok_caption(count_));
}

void frmINFO_SMALL::cmdOK_Click() {
  Timer1->stop();
  accept();
}

void frmINFO_SMALL::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (becameActive(this, event)) Form_Activate();
}

// Showing the box can also bring an activation change, so Form_Activate may run twice; the second
// run just starts the count again.
void frmINFO_SMALL::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}

void frmINFO_SMALL::mousePressEvent(QMouseEvent* event) {
  QDialog::mousePressEvent(event);
  // A click on the box gives the reader the count-down afresh; the new caption appears with the
  // next tick.
  count_.restart();
}

bool frmINFO_SMALL::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtOTHER->viewport() && event->type() == QEvent::MouseButtonPress) count_.restart();
  // The press is only observed: the base class result is returned, so the text box still gets it
  // for selecting.
  return QDialog::eventFilter(watched, event);
}

frmABOUT::frmABOUT(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmABOUT"));
  setWindowTitle(QStringLiteral("About"));
  setModal(true);
  setFixedSize(9360 / kTwipsPerPixel, 6180 / kTwipsPerPixel);
  labTOP = make_label(this, "labTOP", QStringLiteral("-"), 180, 120, 9000, 360);
  set_bold(labTOP, 11);
  labMID = make_label(this, "labMID", QStringLiteral("-"), 180, 540, 9000, 480);
  txtOTHER = textBox(this, 180, 1080, 9000, 4260);
  cmdOK = make_button(this, "cmdOK", QStringLiteral("&1. OK"), 7200, 5520, 1980, 480);
  cmdOK->setDefault(true);
  Timer1 = secondTimer(this);
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  // Needs the controls to exist already; the "-" placeholders are replaced later by Form_Activate.
  workspace::translate_form(this);
}

void frmABOUT::Form_Activate() {
  const workspace::DialogTexts& t = texts();
  labTOP->setText(t.Title);
  labMID->setText(t.Text);
  if (txtOTHER->toPlainText() != t.Body) txtOTHER->setPlainText(t.Body);
  count_.start(t.CountDown, true);
  // Started without asking count_.running(), unlike in frmINFO_SMALL.
  Timer1->start();
  cmdOK->setText(about_ok_caption(count_));
}

void frmABOUT::Timer1_Timer() {
  if (count_.tick()) {
    close_box();
    return;
  }
  cmdOK->setText(about_ok_caption(count_));
}

void frmABOUT::cmdOK_Click() { close_box(); }

// Shared by the OK button and the end of the count-down, so both set Closed before the dialog
// ends.
void frmABOUT::close_box() {
  Timer1->stop();
  texts().Closed = 1;
  accept();
}

void frmABOUT::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (becameActive(this, event)) Form_Activate();
}

void frmABOUT::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}

}  // namespace mainwindow
