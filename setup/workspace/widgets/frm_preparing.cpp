/*
 * Drives the first-run dialog, while the decisions and the copy itself lie in flow_. The
 * constructor builds the controls and ends in Form_Load, which either shows the question or marks
 * the copy to start once the window is drawn. Both the refresh button and the first paint lead to
 * timerSTART, whose handler runs the flow, reports a failure and closes the dialog. The handlers
 * act on the stage the flow returns and keep no stage of their own.
 */
#include "setup/workspace/widgets/frm_preparing.h"
#include "setup/workspace/owner.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/names.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace workspace {

namespace {

// When a shown window is never drawn, the copy starts all the same.
constexpr int kLatestCopyStartMs = 2000;

QLabel* label(QWidget* parent, const char* name, const QString& text = QString()) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setWordWrap(true);
  return l;
}

// The picture whatever its extension says; a null pixmap when the file is
// missing or unreadable.
QPixmap read_picture(const QString& path) {
  const QString existing = platform::resolve_case(path);
  if (existing.isEmpty() || !platform::is_file(existing)) return QPixmap();
  QImageReader reader(existing);
  reader.setDecideFormatFromContent(true);
  return QPixmap::fromImage(reader.read());
}

}  // namespace

frmPREPARING::frmPREPARING(StateOwner& owner, QWidget* parent) : QDialog(parent), owner_(owner), flow_(owner.state()) {
  setObjectName(QStringLiteral("frmPREPARING"));
  setWindowTitle(QStringLiteral("Preparing..."));
  setModal(true);

  labHEAD = label(this, "labHEAD",
                  QStringLiteral("The first run of the application (after it was installed or re-installed)"));
  labINFO = label(this, "labINFO");
  imgBRAND1 = label(this, "imgBRAND1");
  imgBRAND1->setWordWrap(false);
  labWAIT = label(this, "labWAIT", QStringLiteral("The system is preparing the working files. Please wait..."));
  labWAIT->hide();

  frameFOUND = new QGroupBox(this);
  frameFOUND->setObjectName(QStringLiteral("frameFOUND"));
  labEXISTING_FOUND = label(
      frameFOUND, "labEXISTING_FOUND",
      QStringLiteral("The existing user files (templates and overlays) were found. Please select the desired action"));
  cmdUPDATE = new QPushButton(QStringLiteral("Refresh the files from this installation"), frameFOUND);
  cmdUPDATE->setObjectName(QStringLiteral("cmdUPDATE"));
  cmdCANCEL = new QPushButton(QStringLiteral("Keep my files as they are"), frameFOUND);
  cmdCANCEL->setObjectName(QStringLiteral("cmdCANCEL"));
  // In a dialog, push buttons are auto-default, so Enter could press one of them. Switched off,
  // the choice between refreshing and keeping files takes a deliberate press.
  cmdUPDATE->setAutoDefault(false);
  cmdCANCEL->setAutoDefault(false);
  auto* frameLayout = new QVBoxLayout(frameFOUND);
  frameLayout->addWidget(labEXISTING_FOUND);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdUPDATE);
  buttons->addWidget(cmdCANCEL);
  frameLayout->addLayout(buttons);
  frameFOUND->hide();

  Picture1 = label(this, "Picture1");
  Picture2 = label(this, "Picture2");

  timerSTART = new QTimer(this);
  timerSTART->setObjectName(QStringLiteral("timerSTART"));
  timerSTART->setInterval(200);
  // Single shot, so one start of the timer leads to one run of the copy step.
  timerSTART->setSingleShot(true);

  auto* middle = new QVBoxLayout;
  middle->addWidget(imgBRAND1);
  middle->addWidget(labHEAD);
  middle->addWidget(labINFO);
  middle->addWidget(labWAIT);
  middle->addWidget(frameFOUND);
  middle->addStretch(1);
  auto* outer = new QHBoxLayout(this);
  outer->addWidget(Picture1);
  outer->addLayout(middle, 1);
  outer->addWidget(Picture2);

  connect(cmdUPDATE, &QPushButton::clicked, this, [this] { cmdUPDATE_Click(); });
  connect(cmdCANCEL, &QPushButton::clicked, this, [this] { cmdCANCEL_Click(); });
  connect(timerSTART, &QTimer::timeout, this, [this] { timerSTART_Timer(); });

  // Comes last because it translates and fills the controls created above and may show frameFOUND.
  Form_Load();
}

void frmPREPARING::Form_Load() {
  translate_form(owner_.state().language, this);
  labINFO->setText(MSG(owner_.state().messages, msg::kVersion));
  imgBRAND1->setPixmap(read_picture(first_run_logo_path(owner_.state())));
  // An armed flow needs no answer. The window is not visible yet during construction, so only the
  // flag is set here and the timer waits for the first paint.
  if (flow_.load() == FirstRunFlow::Stage::kArmed) {
    startWhenDrawn_ = true;
  } else {
    frameFOUND->show();
  }
}

void frmPREPARING::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The fallback for a window that gets no paint event. If a paint came first, arm_copy_timer
  // finds the flag cleared and does nothing.
  if (startWhenDrawn_) QTimer::singleShot(kLatestCopyStartMs, this, [this] { arm_copy_timer(); });
}

void frmPREPARING::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  arm_copy_timer();
}

// Reached from each paint and from the fallback, but the flag lets only the first call through;
// later ones would restart the 200 ms. While the question is shown the flag is false, so painting
// never starts a copy the operator has not chosen.
void frmPREPARING::arm_copy_timer() {
  if (!startWhenDrawn_) return;
  startWhenDrawn_ = false;
  timerSTART->start();
}

void frmPREPARING::cmdUPDATE_Click() {
  // The window is already on the screen when the button is pressed, so the timer starts directly,
  // without waiting for a paint.
  if (flow_.refresh() == FirstRunFlow::Stage::kArmed) timerSTART->start();
}

void frmPREPARING::cmdCANCEL_Click() {
  if (flow_.keep() == FirstRunFlow::Stage::kClosed) QDialog::reject();
}

void frmPREPARING::timerSTART_Timer() {
  // The callback switches the window from the question to the wait text.
  flow_.timer([this] {
    timerSTART->stop();
    frameFOUND->hide();
    labWAIT->show();
    // The wait text is on the screen while the copy runs.
    if (layout() != nullptr) layout()->activate();
    // The layout was activated first so that the label just shown has its place. repaint() draws
    // at once, whereas update() would only queue a paint for an event loop that the copy keeps
    // busy.
    if (isVisible()) repaint();
  });
  // Unless the flow has closed, the dialog stays open.
  if (flow_.stage() != FirstRunFlow::Stage::kClosed) return;
  // In an unattended run nobody could dismiss the message, so it is left out and the dialog closes
  // by itself.
  if (!flow_.result().ok() && owner_.state().options.Unattended == UnattendedCode::kInteractive) {
    owner_.services().inform(MSG(owner_.state().messages, msg::kFirstRunFilesNotCopied), windowTitle());
  }
  // Accepted after a failed copy too, so the dialog code does not tell success; flow().result()
  // does.
  accept();
}

// QDialog sends Escape and the close box here. Closing while the copy is due would hide the window
// before its timer has run, so that request is dropped.
void frmPREPARING::reject() {
  switch (flow_.stage()) {
    case FirstRunFlow::Stage::kQuestion: cmdCANCEL_Click(); break;
    case FirstRunFlow::Stage::kClosed: QDialog::reject(); break;
    default: break;  // the copy is due
  }
}

}  // namespace workspace
