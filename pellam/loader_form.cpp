#include "pellam/loader_form.h"

#include "common/strings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <limits>

namespace pellam {

void WidgetBoxes::inform(const QString& text, const QString& title) {
  QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}

bool WidgetBoxes::confirm(const QString& text, const QString& title) {
  return QMessageBox::question(nullptr, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

namespace {
// The window's places in pixels: wide enough for the longest texts the run
// writes (the waits' diagnostic line, the counters, "maxpacket: " with five
// hexadecimal digits), no text over another or over the progress bar.
constexpr int kWidth = 480;
constexpr int kHeight = 356;
constexpr int kLogWidth = 360;
constexpr int kBarLeft = 12;
constexpr int kBarRight = kWidth - 12;
constexpr int kBarTop = 42;
constexpr int kValueLeft = 104;
constexpr int kSecondColumn = 262;
constexpr int kButtonTop = 316;
constexpr int kButtonWidth = 90;
}  // namespace

QLabel* Loader_Form::label(const char* name, const QString& text, int x, int y, int w, int h) {
  auto* l = new QLabel(text, this);
  l->setObjectName(QString::fromLatin1(name));
  l->setGeometry(x, y, w, h);
  return l;
}

Loader_Form::Loader_Form(MessageBoxes& boxes, LoaderTiming timing, QWidget* parent) : QWidget(parent), boxes_(boxes) {
  setObjectName(QStringLiteral("Loader_Form"));
  setWindowTitle(QStringLiteral("Pellam"));
  // The places are measured for this font, whatever the desktop's is.
  setFont(QFont(QStringLiteral("Liberation Sans"), 9));
  setFixedSize(kWidth, kHeight);
  cmdLOAD = new QPushButton(QStringLiteral("&Load"), this);
  cmdLOAD->setObjectName(QStringLiteral("cmdLOAD"));
  cmdLOAD->setGeometry(12, kButtonTop, kButtonWidth, 28);
  cmdCANCEL = new QPushButton(QStringLiteral("E&xit"), this);
  cmdCANCEL->setObjectName(QStringLiteral("cmdCANCEL"));
  cmdCANCEL->setGeometry(kWidth - 12 - kButtonWidth, kButtonTop, kButtonWidth, 28);
  // Two lines above the progress bar: a note about the playback after the
  // run is longer than the job texts and error lines.
  txtJOB = label("txtJOB", "-", 12, 6, kWidth - 84, 34);
  txtJOB->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  txtJOB->setWordWrap(true);
  txtPROGRESS = label("txtPROGRESS", "0%", kWidth - 60, 8, 48);
  txtPROGRESS->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lineDONE = new QFrame(this);
  lineDONE->setObjectName(QStringLiteral("lineDONE"));
  lineDONE->setStyleSheet(QStringLiteral("background: white"));
  lineNOTDONE = new QFrame(this);
  lineNOTDONE->setObjectName(QStringLiteral("lineNOTDONE"));
  lineNOTDONE->setStyleSheet(QStringLiteral("background: grey"));
  lineDONE->setGeometry(kBarLeft, kBarTop, 0, 3);
  lineNOTDONE->setGeometry(kBarLeft, kBarTop, kBarRight - kBarLeft, 3);
  lineDONE->hide();
  lineNOTDONE->hide();
  labFILE = label("labFILE", "-", 12, 50, kWidth - 24, 68);
  labFILE->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  const int valueWidth = kSecondColumn - kValueLeft - 8;
  const int secondValueLeft = kSecondColumn + 80;
  const int secondValueWidth = kWidth - 12 - secondValueLeft;
  labFILE_READ = label("labFILE_READ", "File read:", 12, 122, 90);
  txtFILE_READ = label("txtFILE_READ", QString(), kValueLeft, 122, kWidth - 12 - kValueLeft);
  labINTERFACE = label("labINTERFACE", "Interface:", 12, 142, 90);
  labINFO = label("labINFO", QString(), kValueLeft, 142, kWidth - 12 - kValueLeft);
  labMACHINE = label("labMACHINE", "Machine:", 12, 162, 90);
  txtMACHINE = label("txtMACHINE", QString(), kValueLeft, 162, valueWidth);
  labROOM = label("labROOM", "Job:", kSecondColumn, 162, 76);
  txtROOM = label("txtROOM", QString(), secondValueLeft, 162, secondValueWidth);
  labPACKETS = label("labPACKETS", "Packets:", 12, 182, 90);
  txtPACKETS = label("txtPACKETS", QString(), kValueLeft, 182, valueWidth);
  labCMD = label("labCMD", "Commands:", kSecondColumn, 182, 76);
  txtCMD = label("txtCMD", QString(), secondValueLeft, 182, secondValueWidth);
  labSPEED = label("labSPEED", "Speed (kBps):", 12, 202, 90);
  txtSPEED = label("txtSPEED", QString(), kValueLeft, 202, kWidth - 12 - kValueLeft, 34);
  labREPORT = label("labREPORT", QString(), 12, 238, kWidth - 24);
  labABOUT = label("labABOUT", "-", 12, 258, kWidth - 24);
  // The waits' diagnostic line (the time, the deadline, the reply waited
  // for) takes two lines where it must.
  txtOS_INFO = label("txtOS_INFO", "-", 12, 278, kWidth - 24, 34);
  txtOS_INFO->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  txtOS_INFO->setWordWrap(true);
  const int betweenLeft = 12 + kButtonWidth + 8;
  const int betweenRight = kWidth - 12 - kButtonWidth - 8;
  lab = label("lab", "-", betweenLeft, kButtonTop + 6, 130);
  labnn = label("labnn", QString(), betweenLeft + 136, kButtonTop + 6, betweenRight - betweenLeft - 136);
  lab1 = label("lab1", "-", kWidth + 8, 8, kLogWidth - 16);
  lab2 = label("lab2", "-", kWidth + 8, 28, kLogWidth - 16);
  labN = label("labN", "0", kWidth + 8, 48, 80);
  chkLOGLIST = new QCheckBox(QStringLiteral("Log to list"), this);
  chkLOGLIST->setObjectName(QStringLiteral("chkLOGLIST"));
  chkLOGLIST->setGeometry(kWidth + 100, 48, 120, 20);
  lstLOG = new QListWidget(this);
  lstLOG->setObjectName(QStringLiteral("lstLOG"));
  lstLOG->setGeometry(kWidth + 8, 72, kLogWidth - 16, kHeight - 12 - 72);
  // One line per entry: the list lays out a new entry without measuring the
  // others again, also when it holds thousands.
  lstLOG->setUniformItemSizes(true);
  lstLOG->hide();
  for (QLabel* l : {labPACKETS, labCMD, labSPEED}) l->hide();

  Timer_start = new QTimer(this);
  Timer_start->setObjectName(QStringLiteral("Timer_start"));
  Timer_start->setInterval(500);
  Timer_start->setSingleShot(true);
  // Half a second, not the 475 to 525 ms of a coarse timer, which Qt lines
  // up with its other timers.
  Timer_start->setTimerType(Qt::PreciseTimer);
  Timer_time = new QTimer(this);
  Timer_time->setObjectName(QStringLiteral("Timer_time"));
  Timer_time->setInterval(500);
  connect(Timer_start, &QTimer::timeout, this, [this] { Timer_start_Timer(); });
  connect(Timer_time, &QTimer::timeout, this, [this] { Timer_time_Timer(); });
  connect(cmdLOAD, &QPushButton::clicked, this, [this] { cmdLOAD_Click(); });
  connect(cmdCANCEL, &QPushButton::clicked, this, [this] { close(); });
  loader_ = std::make_unique<Loader>(boxes_, static_cast<LoaderView*>(this), timing);
}

Loader_Form::~Loader_Form() = default;

void Loader_Form::Form_Load(const QString& commandLine) {
  labREPORT->clear();
  txtFILE_READ->clear();
  savedCaption_ = windowTitle();
  txtOS_INFO->setText(QStringLiteral("64-bit OS"));
  loader_->start_up(commandLine);
  const LoaderOptions& o = loader_->options();
  if (o.AutoStart && !o.DebugView) showMinimized();
  labABOUT->setText(
      QStringLiteral("Pellam v%1.%2 - KX machine bank loader").arg(version_major()).arg(version_revision()));
  if (o.DebugView) {
    setFixedSize(kWidth + kLogWidth, height());
    lstLOG->clear();
    lstLOG->show();
  }
  txtMACHINE->setText(o.Machine);
  labMACHINE->setVisible(!o.Machine.isEmpty());
  QString room = o.Room;
  const QString firstWord = common::GetToken(room, QStringLiteral(" "));
  txtROOM->setText(firstWord);
  labROOM->setVisible(!firstWord.isEmpty());
  labINFO->setText(loader_->info_line());
  labFILE->setText(loader_->file_summary());
  if (o.HelpRequested) boxes_.inform(msg(kMsgHelp), msg(kMsgProgramTitle));
  Timer_time->start();
  if (!o.AutoStart) return;
  if (!o.DebugView) showMinimized();
  Timer_start->start();
}

void Loader_Form::Timer_start_Timer() {
  Timer_start->stop();
  cmdLOAD_Click();
  if (loader_->options().ExitWhenDone && depth_ == 0) close();
}

void Loader_Form::cmdLOAD_Click() {
  ++depth_;
  loader_->run();
  --depth_;
  if (depth_ == 0) after_run();
}

void Loader_Form::after_run() {
  if (closePending_ || loader_->quit_requested()) close();
}

void Loader_Form::closeEvent(QCloseEvent* event) {
  if (loader_->in_run()) {
    // The run is on the stack: the window closes once it has ended.
    event->ignore();
    closePending_ = true;
    if (loader_->State().Running) loader_->run();  // asks whether to stop
    return;
  }
  if (!unloaded_) {
    unloaded_ = true;
    loader_->finish();
  }
  event->accept();
}

void Loader_Form::Timer_time_Timer() {
  const LoaderRunState& s = loader_->State();
  if (s.FileStart >= 0) {
    labPACKETS->show();
    txtPACKETS->setText(QStringLiteral("%1/%2").arg(s.PacketsSent).arg(s.ReplyLines));
    labCMD->show();
    txtCMD->setText(QStringLiteral("%1/%2").arg(s.CommandsSent).arg(s.CommandReplies));
    const qint64 now = loader_->elapsed();
    // A transfer not begun yet began at the earliest time there is: its
    // seconds are more than 5 and its raw speed is 0.
    const bool transferBegun = s.TransferStart >= 0;
    const qint64 sinceTransfer = transferBegun ? (now - s.TransferStart) / 1000 : std::numeric_limits<qint64>::max();
    const qint64 sinceFile = (now - s.FileStart) / 1000;
    // In the first second of a file there is no speed to show (it would be
    // a division by zero).
    if (sinceTransfer > 5 && sinceFile > 0) {
      const float bytes = static_cast<float>(s.PacketIndex) * static_cast<float>(loader_->options().PacketLength);
      const float raw = transferBegun ? bytes / static_cast<float>(sinceTransfer) / 1024.0f : 0.0f;
      const float overall = bytes / static_cast<float>(sinceFile) / 1024.0f;
      labSPEED->show();
      // Two decimals with the system's decimal separator, as the size texts.
      const QLocale locale = QLocale::system();
      txtSPEED->setText(msg(kMsgOverallRate) + QLatin1Char(' ') + locale.toString(overall, 'f', 2) +
                        QStringLiteral("\r\n") + msg(kMsgRawRate) + QLatin1Char(' ') + locale.toString(raw, 'f', 2));
      labREPORT->setText(msg(kMsgElapsed) + QStringLiteral(" - ") +
                         QStringLiteral("%1:%2:%3")
                             .arg(sinceFile / 3600)
                             .arg(sinceFile / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(sinceFile % 60, 2, 10, QLatin1Char('0')));
    }
  } else {
    for (QLabel* l : {labPACKETS, labCMD, labSPEED}) l->hide();
    for (QLabel* l : {txtPACKETS, txtCMD, txtSPEED, labREPORT}) l->clear();
  }
}

void Loader_Form::show_job(const QString& text) {
  txtJOB->setText(text);
  txtJOB->show();
}

void Loader_Form::ShowProgress(int n) {
  const int split = kBarLeft + common::round_long((kBarRight - kBarLeft) / 100.0 * n);
  lineDONE->setGeometry(kBarLeft, kBarTop, split - kBarLeft, 3);
  lineNOTDONE->setGeometry(split, kBarTop, kBarRight - split, 3);
  txtPROGRESS->setText(QString::number(n) + QLatin1Char('%'));
  setWindowTitle(QString::number(n) + QStringLiteral("% ") + savedCaption_);
}

void Loader_Form::show_file_text(const QString& text) { labFILE->setText(text); }

void Loader_Form::show_file_read(const QString& text) { txtFILE_READ->setText(text); }

void Loader_Form::show_file_read_line(bool visible) {
  labFILE_READ->setVisible(visible);
  txtFILE_READ->setVisible(visible);
}

void Loader_Form::show_os_info(const QString& text) { txtOS_INFO->setText(text); }

void Loader_Form::show_packet_label(const QString& text) { lab->setText(text); }

void Loader_Form::show_debug(const QString& sent, int line) {
  // A request's line end (CR LF NUL) would show as a second, empty line.
  QString text = sent;
  while (!text.isEmpty() && text.back() < QLatin1Char(' ')) text.chop(1);
  labN->setText(QString::number(loader_->State().LogCalls));
  if (chkLOGLIST->isChecked()) {
    lstLOG->addItem(text);
    lstLOG->setCurrentRow(lstLOG->count() - 1);
    if (lstLOG->count() > 10000) lstLOG->clear();
  }
  (line == 1 ? lab1 : lab2)->setText(text);
}

void Loader_Form::show_log_count(const QString& text) { labnn->setText(text); }

void Loader_Form::run_started() {
  if (loader_->options().DebugView) lstLOG->clear();
}

void Loader_Form::run_ended() { cmdCANCEL->setDefault(true); }

void Loader_Form::show_report(const QString& text) { labREPORT->setText(text); }

void Loader_Form::running_changed(bool running) {
  cmdLOAD->setText(running ? msg(kMsgStop) : QStringLiteral("&Load"));
  cmdCANCEL->setEnabled(!running);
  // The job line shows again when an error is reported after the file.
  for (QWidget* w : std::initializer_list<QWidget*>{txtPROGRESS, lineDONE, lineNOTDONE, txtJOB, labnn})
    w->setVisible(running);
  if (running) {
    txtPROGRESS->clear();
    txtJOB->setText(msg(kMsgPreparingImage));
  }
}

}  // namespace pellam
