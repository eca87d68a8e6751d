// Pellam's window on the offscreen platform: controls by name, the
// interactive run with its boxes, the automatic run's start, and closing
// the window during a run.

#include <gtest/gtest.h>

#include "pellam/loader_form.h"
#include "tests/support/test_home.h"
#include "tests/support/test_support.h"
#include "tools/kx-sim/simulator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace pellam;

namespace {

void pump_for(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString text(QWidget& w, const char* name) {
  auto* l = w.findChild<QLabel*>(QString::fromLatin1(name));
  return l ? l->text() : QStringLiteral("<missing>");
}

struct FormRun {
  QTemporaryDir dir;
  QString folder = dir.path() + "/";
  kxsim::Simulator sim{kxsim::Options{}};
  ScriptedBoxes boxes;
  std::unique_ptr<Loader_Form> form;

  void start(const QString& options, int size = 10) {
    testsupport::write_file(folder + "a.bin", QByteArray(size, 'a'));
    ASSERT_TRUE(sim.start());
    form = std::make_unique<Loader_Form>(boxes, LoaderTiming{});
    form->show();
    form->Form_Load(QStringLiteral("/x:%1 /i:127.0.0.1:%2 TCP /f:a.bin /b:0 ").arg(folder).arg(sim.port()) + options);
  }
  QPushButton* button(const char* name) { return form->findChild<QPushButton*>(QString::fromLatin1(name)); }
  QStringList state_files() const { return QDir(folder).entryList({"*.state"}, QDir::Files); }
  QString state() const { return QString::fromLatin1(testsupport::read_file(folder + state_files().value(0))); }
};

}  // namespace

TEST(LoaderForm, ControlsAndInteractiveRun) {
  FormRun r;
  r.start("/m:Tag /r:Studio one /k:3 /p:512");
  ASSERT_NE(r.button("cmdLOAD"), nullptr);
  EXPECT_EQ(r.button("cmdLOAD")->text(), "&Load");
  EXPECT_EQ(r.button("cmdCANCEL")->text(), "E&xit");
  EXPECT_EQ(r.form->objectName(), "Loader_Form");
  EXPECT_EQ(text(*r.form, "labINFO"), "127.0.0.1:" + QString::number(r.sim.port()) + " Channel: 3Packlength: 512");
  EXPECT_EQ(text(*r.form, "labFILE"), "Files: 1. Overall: 10 (10)");
  EXPECT_EQ(text(*r.form, "txtMACHINE"), "tag");
  EXPECT_EQ(text(*r.form, "txtROOM"), "studio");
  EXPECT_EQ(text(*r.form, "txtOS_INFO"), "64-bit OS");  // the time-based transfer check
  for (const char* name :
       {"txtJOB", "txtPROGRESS", "labFILE_READ", "txtFILE_READ", "labPACKETS", "txtPACKETS", "labCMD", "txtCMD",
        "labSPEED", "txtSPEED", "labREPORT", "labABOUT", "txtOS_INFO", "lab", "labnn", "lab1", "lab2", "labN"})
    EXPECT_NE(text(*r.form, name), "<missing>") << name;

  pump_for(700);  // without "/a" nothing starts by itself
  EXPECT_EQ(r.sim.connections(), 0);
  r.boxes.answer = false;
  r.button("cmdLOAD")->click();
  EXPECT_EQ(r.boxes.shown, "Loading an image|Loading an image into bank will take a long time. Are you sure?\n");
  EXPECT_EQ(r.sim.connections(), 0);
  // Exit becomes the default button only when a run has come to its end.
  EXPECT_FALSE(r.button("cmdCANCEL")->isDefault());

  r.boxes.answer = true;
  r.boxes.shown.clear();
  r.button("cmdLOAD")->click();
  EXPECT_TRUE(r.boxes.shown.endsWith("Loading done|Loading done\n"));
  EXPECT_TRUE(r.button("cmdCANCEL")->isDefault());
  EXPECT_TRUE(r.state().contains("loaded OK"));
  EXPECT_TRUE(r.form->isVisible());
  EXPECT_EQ(r.sim.banks().at("bank0.ch3"), std::string(10, 'a'));
  // The job line goes with the file; an error after a file shows in it. The
  // file-read line goes when the transfer is over, and stays when the
  // machine refused the file before it.
  auto* job = r.form->findChild<QLabel*>(QStringLiteral("txtJOB"));
  auto* fileRead = r.form->findChild<QLabel*>(QStringLiteral("labFILE_READ"));
  EXPECT_FALSE(job->isVisibleTo(r.form.get()));
  EXPECT_FALSE(fileRead->isVisibleTo(r.form.get()));
  kxsim::Faults flash;
  flash.ackError = true;
  r.sim.set_faults(r.sim.machines().front(), flash);
  r.button("cmdLOAD")->click();
  EXPECT_TRUE(job->isVisibleTo(r.form.get()));
  EXPECT_EQ(job->text(), "ERROR:04 KX machine flash memory error");
  EXPECT_TRUE(fileRead->isVisibleTo(r.form.get()));
  r.form->close();
  EXPECT_EQ(r.state_files(), QStringList({"pellamtag.end.state"}));
}

TEST(LoaderForm, ClosingDuringARunStopsItFirst) {
  FormRun r;
  r.start("/a", 400 * 1024);
  // Slow replies: the file takes about a second, so the close comes while it loads.
  kxsim::Faults slow;
  slow.replyDelayMs = 3;
  r.sim.set_faults(r.sim.machines().front(), slow);
  bool closedWhileRunning = false;
  QTimer closer;
  closer.setInterval(50);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (!closedWhileRunning && r.form->run().State().Running) {
      closedWhileRunning = true;
      r.form->close();
      EXPECT_TRUE(r.form->isVisible());  // not while the run is on the stack
    }
  });
  closer.start();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 30000 && (r.form->isVisible() || r.form->run().in_run()))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(closedWhileRunning);
  EXPECT_FALSE(r.form->isVisible());
  EXPECT_TRUE(r.boxes.shown.contains("Stop loading file|"));
  EXPECT_EQ(r.state_files(), QStringList({"pellam.end.state"}));
  EXPECT_TRUE(r.state().contains("ERROR:03 loading cancelled"));
  EXPECT_TRUE(r.state().contains("finished"));
}

// An automatic run starts half a second after the window loaded, never
// sooner (a coarse timer would fire up to 25 ms early, lined up with
// others), and then connects after its pause of 100 ms.
TEST(LoaderForm, AnAutomaticRunStartsHalfASecondAfterTheWindowLoads) {
  FormRun r;
  QElapsedTimer sinceLoad;
  sinceLoad.start();
  r.start("/a");
  auto* start = r.form->findChild<QTimer*>(QStringLiteral("Timer_start"));
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->interval(), 500);
  EXPECT_TRUE(start->isSingleShot());
  EXPECT_EQ(start->timerType(), Qt::PreciseTimer);
  while (r.sim.connections() == 0 && sinceLoad.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  ASSERT_GT(r.sim.connections(), 0);
  EXPECT_GE(sinceLoad.elapsed(), 600);
  while (!r.state().contains("loaded OK") && sinceLoad.elapsed() < 20000) pump_for(20);
  EXPECT_TRUE(r.state().contains("loaded OK"));
}

// While a file waits for the machine's acknowledgement: the percentage is
// empty (the progress has not moved on), the speeds read 0.00 beside the
// time the file has taken (from its second second on), and a press of Load answered with Cancel empties
// the report and the file-read line and lets the file go on.
TEST(LoaderForm, WhatTheWindowShowsWhileAFileWaitsForItsAcknowledgement) {
  FormRun r;
  r.start("/a", 4096);
  kxsim::Faults slowAck;
  slowAck.ackDelayMs = 3000;
  r.sim.set_faults(r.sim.machines().front(), slowAck);
  QString progress, speed, reportBefore, reportAfter, readBefore, readAfter;
  bool speedShown = false, pressed = false, noNumber = false;
  QTimer look;
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, [&] {
    // In a file's first second there is no speed to divide by.
    const QString shown = text(*r.form, "txtSPEED");
    noNumber = noNumber || shown.contains("nan") || shown.contains("inf");
    const LoaderRunState& s = r.form->run().State();
    if (pressed || !s.Running || s.FileStart < 0 || s.TransferStart >= 0) return;
    auto* speedLabel = r.form->findChild<QLabel*>(QStringLiteral("labSPEED"));
    if (!speedLabel->isVisibleTo(r.form.get()) && r.form->run().elapsed() - s.FileStart < 2400) return;
    pressed = true;
    progress = text(*r.form, "txtPROGRESS");
    speedShown = speedLabel->isVisibleTo(r.form.get());
    speed = text(*r.form, "txtSPEED");
    reportBefore = text(*r.form, "labREPORT");
    readBefore = text(*r.form, "txtFILE_READ");
    r.boxes.answer = false;  // Load pressed: "Stop", answered Cancel
    r.button("cmdLOAD")->click();
    reportAfter = text(*r.form, "labREPORT");
    readAfter = text(*r.form, "txtFILE_READ");
  });
  look.start();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 20000 && !r.state().contains("loaded OK")) pump_for(20);
  ASSERT_TRUE(pressed);
  EXPECT_EQ(progress, QString());
  EXPECT_TRUE(speedShown);
  EXPECT_FALSE(noNumber);
  const QString zero = QLocale::system().toString(0.0, 'f', 2);
  EXPECT_EQ(speed, "overall " + zero + "\r\nraw " + zero);
  EXPECT_TRUE(reportBefore.startsWith("Elapsed - 0:00:0")) << reportBefore.toStdString();
  EXPECT_EQ(readBefore, "4 / 4");
  EXPECT_EQ(reportAfter, QString());
  EXPECT_EQ(readAfter, QString());
  EXPECT_TRUE(r.boxes.shown.contains("Stop loading file|"));
  EXPECT_TRUE(r.state().contains("loaded OK"));
  EXPECT_FALSE(r.state().contains("ERROR"));
}

// The debug view: the count of writes stands when a run begins, until the
// next write, and the list empties once it holds more than 10000 entries.
TEST(LoaderForm, TheDebugCountAndListKeepTheirCourse) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  testsupport::write_file(folder + "a.bin", QByteArray(10, 'a'));
  kxsim::Simulator sim{kxsim::Options{}};
  ASSERT_TRUE(sim.start());
  struct Boxes : MessageBoxes {
    std::function<void(const QString&)> onInform;
    void inform(const QString& text, const QString&) override {
      if (onInform) onInform(text);
    }
    bool confirm(const QString&, const QString&) override { return true; }
  } boxes;
  Loader_Form form(boxes, LoaderTiming{150});
  form.show();
  form.Form_Load(QStringLiteral("/x:%1 /i:127.0.0.1:%2 TCP /d /f:a.bin /b:0").arg(folder).arg(sim.port()));
  form.findChild<QCheckBox*>(QStringLiteral("chkLOGLIST"))->setChecked(true);
  auto* list = form.findChild<QListWidget*>(QStringLiteral("lstLOG"));
  form.findChild<QPushButton*>(QStringLiteral("cmdLOAD"))->click();
  const int entries = list->count();
  ASSERT_EQ(entries, form.run().State().LogCalls);
  ASSERT_EQ(entries % 2, 1);  // a request writes two entries
  for (int i = 0; i < (10001 - entries) / 2; ++i) form.run().SendStrMV5(QStringLiteral("# \r\n"));
  EXPECT_EQ(form.run().State().LogCalls, 10001);
  EXPECT_EQ(list->count(), 0);

  sim.stop();
  QString countWhenTheLinkFailed;
  boxes.onInform = [&](const QString& text) {
    if (text.startsWith("IP link failure"))
      countWhenTheLinkFailed = form.findChild<QLabel*>(QStringLiteral("labN"))->text();
  };
  form.findChild<QPushButton*>(QStringLiteral("cmdLOAD"))->click();
  EXPECT_EQ(countWhenTheLinkFailed, "10001");
  form.close();
}

// Objects Qt's offscreen platform keeps until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libqoffscreen.so\nleak:libQt6Gui.so\nleak:libQt6Core.so\nleak:libQt6Widgets.so\n";
}

int main(int argc, char** argv) {
  const testsupport::TestHome home;
  if (!home.ok()) return 1;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
