// Pellam's window on a real X server: the "/d" debug view during and after
// a run, the count of debug-view writes also without "/d", and every text in
// its place.

#include <gtest/gtest.h>

#include "pellam/loader_form.h"
#include "tests/pellam/pellam_test_helpers.h"
#include "tests/support/caption_fit.h"
#include "tests/support/test_support.h"
#include "tests/support/window_support.h"
#include "tools/kx-sim/simulator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace pellam;

namespace {

QString text(QWidget* w, const char* name) {
  auto* l = testsupport::control<QLabel>(w, QString::fromLatin1(name));
  return l ? l->text() : QStringLiteral("<missing>");
}

struct WindowRun : pellamtest::RunSetting {
  std::unique_ptr<Loader_Form> form;
  QString shotDuringRun;
  QString labnnDuringRun;
  int replyDelayMs = 8;
  // What did not fit, or lay over another text, at any look during the run.
  QStringList misfits;

  // Loads a file of `size` bytes with Load pressed; a screenshot halfway.
  void run(const QString& options, const QString& shot, int size = 96 * 1024) {
    testsupport::write_file(folder + "a.bin", QByteArray(size, 'a'));
    simOptions.faults.replyDelayMs = replyDelayMs;
    sim = std::make_unique<kxsim::Simulator>(simOptions);
    ASSERT_TRUE(sim->start());
    form = std::make_unique<Loader_Form>(boxes, LoaderTiming{});
    form->show();
    form->Form_Load(QStringLiteral("/x:%1 /i:127.0.0.1:%2 TCP /m:Stage /f:a.bin /b:5 ").arg(folder).arg(sim->port()) +
                    options);
    auto* list = testsupport::control<QCheckBox>(form.get(), "chkLOGLIST");
    ASSERT_NE(list, nullptr);
    list->setChecked(true);
    QTimer halfway;
    halfway.setInterval(50);
    QObject::connect(&halfway, &QTimer::timeout, [&] {
      const LoaderRunState& s = form->run().State();
      for (const QString& m : testsupport::clipped_captions(form.get()) + testsupport::overlapping_texts(form.get())) {
        const QString seen = m + " (" + text(form.get(), qPrintable(m.section(':', 0, 0))) + ")";
        if (!misfits.contains(seen)) misfits << seen;
      }
      if (shotDuringRun.isEmpty() && s.Running && s.PacketIndex > s.PacketCount / 2) {
        labnnDuringRun = text(form.get(), "labnn");
        shotDuringRun = testsupport::save_window_shot(form.get(), shot);
      }
    });
    halfway.start();
    testsupport::control<QPushButton>(form.get(), "cmdLOAD")->click();
    halfway.stop();
  }
  QString state() const {
    const QStringList names = QDir(folder).entryList({"*.state"}, QDir::Files);
    return QString::fromLatin1(testsupport::read_file(folder + names.value(0)));
  }
};

}  // namespace

TEST(LoaderWindow, DebugViewShowsItsCountersTextsAndList) {
  WindowRun r;
  r.run("/d", "pellam-debug-view");
  EXPECT_TRUE(r.state().contains("loaded OK"));
  ASSERT_FALSE(r.shotDuringRun.isEmpty());
  EXPECT_GE(r.form->width(), 700);  // widened for the debug view
  auto* list = testsupport::control<QListWidget>(r.form.get(), "lstLOG");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  const int entries = list->count();
  // Every request, in text and in hexadecimal, and every load packet.
  EXPECT_GE(entries, 2 * 3 + 96);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("(sent) #Y 0,150,0,0"));  // without its line end
  EXPECT_EQ(text(r.form.get(), "labN"), QString::number(r.form->run().State().LogCalls));
  EXPECT_EQ(text(r.form.get(), "lab1"), "(sent) #Y 0,150,1,0");
  EXPECT_TRUE(text(r.form.get(), "lab2").startsWith("(sent 15) 23 59 20 30 2C 31 35 30 2C 31 2C 30"));
  EXPECT_FALSE(r.labnnDuringRun.isEmpty());

  // A second run starts with an empty list.
  r.boxes.shown.clear();
  testsupport::control<QPushButton>(r.form.get(), "cmdLOAD")->click();
  EXPECT_EQ(list->count(), entries);
  testsupport::save_window_shot(r.form.get(), "pellam-debug-view-after");
  r.form->close();
}

TEST(LoaderWindow, WithoutDebugViewOnlyTheCountIsWritten) {
  WindowRun r;
  r.run("", "pellam-running");
  EXPECT_TRUE(r.state().contains("loaded OK"));
  ASSERT_FALSE(r.shotDuringRun.isEmpty());
  EXPECT_LT(r.form->width(), 700);
  // The count stands beside the load button while the file loads.
  bool isNumber = false;
  EXPECT_GT(r.labnnDuringRun.toInt(&isNumber), 0) << r.labnnDuringRun.toStdString();
  EXPECT_TRUE(isNumber);
  EXPECT_EQ(testsupport::control<QListWidget>(r.form.get(), "lstLOG")->count(), 0);
  EXPECT_EQ(text(r.form.get(), "labN"), "0");
  EXPECT_EQ(text(r.form.get(), "lab1"), "-");
  r.form->close();
}

// A machine that refuses the start request after the load: the job line
// says that the playback did not start, and why.
TEST(LoaderWindow, ARefusedStartIsShownOnTheJobLine) {
  WindowRun r;
  r.simOptions.faults.refuse = {"Y 0,150,1"};
  r.run("", "pellam-start-refused");
  const QString note = "playback not started, the machine refused the start request: ~01@ERR 003 Y 0,150,1,0";
  EXPECT_TRUE(r.state().contains("done: " + note));
  EXPECT_EQ(text(r.form.get(), "txtJOB"), note);
  testsupport::save_window_shot(r.form.get(), "pellam-start-refused-after");
  r.form->close();
}

// A file of some thousand packets: the packet count in hexadecimal, the
// waits' diagnostic line, the counters and the report each fit their place,
// during the run and after it, and no text lies over another.
TEST(LoaderWindow, EveryTextFitsItsPlaceDuringAndAfterALongerRun) {
  WindowRun r;
  r.replyDelayMs = 0;
  r.run("", "pellam-longer-run", 9 * 1024 * 1024);
  EXPECT_TRUE(r.state().contains("loaded OK"));
  ASSERT_FALSE(r.shotDuringRun.isEmpty());
  EXPECT_EQ(text(r.form.get(), "lab"), "maxpacket: 2400");
  EXPECT_TRUE(r.misfits.isEmpty()) << qPrintable(r.misfits.join('\n'));
  const QStringList after = testsupport::clipped_captions(r.form.get()) + testsupport::overlapping_texts(r.form.get());
  EXPECT_TRUE(after.isEmpty()) << qPrintable(after.join('\n'));
  testsupport::save_window_shot(r.form.get(), "pellam-longer-run-after");
  r.form->close();
}
