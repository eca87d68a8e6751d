#include "pellam/loader_form.h"

#include "common/strings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <limits>

namespace pellam {

void WidgetBoxes::Inform(const QString& text, const QString& title) {
  QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}

bool WidgetBoxes::Confirm(const QString& text, const QString& title) {
  return QMessageBox::question(nullptr, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

namespace {
constexpr int kWidth = 420;
constexpr int kLogWidth = 360;
constexpr int kBarLeft = 12;
constexpr int kBarRight = kWidth - 12;
}  // namespace

QLabel* Loader_Form::label(const char* name, const QString& text, int x, int y, int w, int h) {
  auto* l = new QLabel(text, this);
  l->setObjectName(QString::fromLatin1(name));
  l->setGeometry(x, y, w, h);
  return l;
}

Loader_Form::Loader_Form(MessageBoxes& boxes, LoaderTiming timing, QWidget* parent)
    : QWidget(parent), boxes_(boxes) {
  setObjectName(QStringLiteral("Loader_Form"));
  setWindowTitle(QStringLiteral("Pellam"));
  setFixedSize(kWidth, 330);
  cmdLOAD = new QPushButton(QStringLiteral("&Load"), this);
  cmdLOAD->setObjectName(QStringLiteral("cmdLOAD"));
  cmdLOAD->setGeometry(12, 290, 90, 28);
  cmdCANCEL = new QPushButton(QStringLiteral("E&xit"), this);
  cmdCANCEL->setObjectName(QStringLiteral("cmdCANCEL"));
  cmdCANCEL->setGeometry(kWidth - 102, 290, 90, 28);
  // Two lines: a note about the playback after the run is longer than the
  // job texts and error lines.
  txtJOB = label("txtJOB", "-", 12, 6, kWidth - 84, 34);
  txtJOB->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  txtJOB->setWordWrap(true);
  txtPROGRESS = label("txtPROGRESS", "0%", kWidth - 60, 8, 48);
  lineDONE = new QFrame(this);
  lineDONE->setObjectName(QStringLiteral("lineDONE"));
  lineDONE->setStyleSheet(QStringLiteral("background: white"));
  lineNOTDONE = new QFrame(this);
  lineNOTDONE->setObjectName(QStringLiteral("lineNOTDONE"));
  lineNOTDONE->setStyleSheet(QStringLiteral("background: grey"));
  lineDONE->setGeometry(kBarLeft, 30, 0, 3);
  lineNOTDONE->setGeometry(kBarLeft, 30, kBarRight - kBarLeft, 3);
  lineDONE->hide();
  lineNOTDONE->hide();
  labFILE = label("labFILE", "-", 12, 40, kWidth - 24, 68);
  labFILE->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  labFILE_READ = label("labFILE_READ", "File read:", 12, 112, 90);
  txtFILE_READ = label("txtFILE_READ", QString(), 104, 112, 200);
  labINTERFACE = label("labINTERFACE", "Interface:", 12, 132, 90);
  labINFO = label("labINFO", QString(), 104, 132, 300);
  labMACHINE = label("labMACHINE", "Machine:", 12, 152, 90);
  txtMACHINE = label("txtMACHINE", QString(), 104, 152, 120);
  labROOM = label("labROOM", "Job:", 230, 152, 40);
  txtROOM = label("txtROOM", QString(), 272, 152, 130);
  labPACKETS = label("labPACKETS", "Packets:", 12, 172, 90);
  txtPACKETS = label("txtPACKETS", QString(), 104, 172, 120);
  labCMD = label("labCMD", "Commands:", 230, 172, 80);
  txtCMD = label("txtCMD", QString(), 312, 172, 90);
  labSPEED = label("labSPEED", "Speed (kBps):", 12, 192, 90);
  txtSPEED = label("txtSPEED", QString(), 104, 192, 200, 34);
  labREPORT = label("labREPORT", QString(), 12, 228, 300);
  labABOUT = label("labABOUT", "-", 12, 248, kWidth - 24);
  txtOS_INFO = label("txtOS_INFO", "-", 12, 268, kWidth - 24);
  lab = label("lab", "-", 110, 296, 100);
  labnn = label("labnn", QString(), 214, 296, 90);
  lab1 = label("lab1", "-", kWidth + 8, 8, kLogWidth - 16);
  lab2 = label("lab2", "-", kWidth + 8, 28, kLogWidth - 16);
  labN = label("labN", "0", kWidth + 8, 48, 80);
  chkLOGLIST = new QCheckBox(QStringLiteral("Log to list"), this);
  chkLOGLIST->setObjectName(QStringLiteral("chkLOGLIST"));
  chkLOGLIST->setGeometry(kWidth + 100, 48, 120, 20);
  lstLOG = new QListWidget(this);
  lstLOG->setObjectName(QStringLiteral("lstLOG"));
  lstLOG->setGeometry(kWidth + 8, 72, kLogWidth - 16, 246);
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
  loader_->StartUp(commandLine);
  const LoaderOptions& o = loader_->Options();
  if (o.AutoStart && !o.DebugView) showMinimized();
  labABOUT->setText(QStringLiteral("Pellam v%1.%2 - KX machine bank loader").arg(VersionMajor()).arg(VersionRevision()));
  if (o.DebugView) {
    setFixedSize(kWidth + kLogWidth, height());
    lstLOG->clear();
    lstLOG->show();
  }
  txtMACHINE->setText(o.Machine);
  labMACHINE->setVisible(!o.Machine.isEmpty());
  QString room = o.Room;
  const QString first_word = common::GetToken(room, QStringLiteral(" "));
  txtROOM->setText(first_word);
  labROOM->setVisible(!first_word.isEmpty());
  labINFO->setText(loader_->InfoLine());
  labFILE->setText(loader_->FileSummary());
  if (o.HelpRequested) boxes_.Inform(Msg(20), Msg(29));
  Timer_time->start();
  if (!o.AutoStart) return;
  if (!o.DebugView) showMinimized();
  Timer_start->start();
}

void Loader_Form::Timer_start_Timer() {
  Timer_start->stop();
  cmdLOAD_Click();
  if (loader_->Options().ExitWhenDone && depth_ == 0) close();
}

void Loader_Form::cmdLOAD_Click() {
  ++depth_;
  loader_->Run();
  --depth_;
  if (depth_ == 0) AfterRun();
}

void Loader_Form::AfterRun() {
  if (closePending_ || loader_->QuitRequested()) close();
}

void Loader_Form::closeEvent(QCloseEvent* event) {
  if (loader_->InRun()) {
    // The run is on the stack: the window closes once it has ended.
    event->ignore();
    closePending_ = true;
    if (loader_->State().Running) loader_->Run();  // asks whether to stop
    return;
  }
  if (!unloaded_) {
    unloaded_ = true;
    loader_->Finish();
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
    const qint64 now = loader_->Elapsed();
    // A transfer not begun yet began at the earliest time there is: its
    // seconds are more than 5 and its raw speed is 0.
    const bool transferBegun = s.TransferStart >= 0;
    const qint64 sinceTransfer = transferBegun ? (now - s.TransferStart) / 1000 : std::numeric_limits<qint64>::max();
    const qint64 sinceFile = (now - s.FileStart) / 1000;
    // In the first second of a file there is no speed to show (it would be
    // a division by zero).
    if (sinceTransfer > 5 && sinceFile > 0) {
      const float bytes = static_cast<float>(s.PacketIndex) * static_cast<float>(loader_->Options().PacketLength);
      const float raw = transferBegun ? bytes / static_cast<float>(sinceTransfer) / 1024.0f : 0.0f;
      const float overall = bytes / static_cast<float>(sinceFile) / 1024.0f;
      labSPEED->show();
      // Two decimals with the system's decimal separator, as the size texts.
      const QLocale locale = QLocale::system();
      txtSPEED->setText(Msg(31) + QLatin1Char(' ') + locale.toString(overall, 'f', 2) + QStringLiteral("\r\n") +
                        Msg(32) + QLatin1Char(' ') + locale.toString(raw, 'f', 2));
      labREPORT->setText(Msg(28) + QStringLiteral(" - ") +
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

void Loader_Form::ShowJob(const QString& text) {
  txtJOB->setText(text);
  txtJOB->show();
}

void Loader_Form::ShowProgress(int n) {
  const int split = kBarLeft + common::RoundLong((kBarRight - kBarLeft) / 100.0 * n);
  lineDONE->setGeometry(kBarLeft, 30, split - kBarLeft, 3);
  lineNOTDONE->setGeometry(split, 30, kBarRight - split, 3);
  txtPROGRESS->setText(QString::number(n) + QLatin1Char('%'));
  setWindowTitle(QString::number(n) + QStringLiteral("% ") + savedCaption_);
}

void Loader_Form::ShowFileText(const QString& text) { labFILE->setText(text); }

void Loader_Form::ShowFileRead(const QString& text) { txtFILE_READ->setText(text); }

void Loader_Form::ShowFileReadLine(bool visible) {
  labFILE_READ->setVisible(visible);
  txtFILE_READ->setVisible(visible);
}

void Loader_Form::ShowOsInfo(const QString& text) { txtOS_INFO->setText(text); }

void Loader_Form::ShowPacketLabel(const QString& text) { lab->setText(text); }

void Loader_Form::ShowDebug(const QString& sent, int line) {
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

void Loader_Form::ShowLogCount(const QString& text) { labnn->setText(text); }

void Loader_Form::RunStarted() {
  if (loader_->Options().DebugView) lstLOG->clear();
}

void Loader_Form::RunEnded() { cmdCANCEL->setDefault(true); }

void Loader_Form::ShowReport(const QString& text) { labREPORT->setText(text); }

void Loader_Form::RunningChanged(bool running) {
  cmdLOAD->setText(running ? Msg(7) : QStringLiteral("&Load"));
  cmdCANCEL->setEnabled(!running);
  // The job line shows again when an error is reported after the file.
  for (QWidget* w : std::initializer_list<QWidget*>{txtPROGRESS, lineDONE, lineNOTDONE, txtJOB, labnn})
    w->setVisible(running);
  if (running) {
    txtPROGRESS->clear();
    txtJOB->setText(Msg(1));
  }
}

}  // namespace pellam
