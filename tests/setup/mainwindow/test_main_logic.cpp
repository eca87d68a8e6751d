// The main window's logic without a window: modes and control locking, the
// clock, branding files and texts, the machine-list run, the closing
// question, the one-instance lock, the dialogs' rules and the bind lists.

#include <QLocalSocket>
#include <QLocale>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <future>

#include "common/strings.h"
#include "platform/cp1252.h"
#include "setup/forms/dialog_logic.h"
#include "setup/forms/reentry.h"
#include "setup/mainwindow/bind_lists.h"
#include "setup/mainwindow/branding.h"
#include "setup/mainwindow/clock_texts.h"
#include "setup/mainwindow/instance_lock.h"
#include "setup/mainwindow/startup_logic.h"
#include "setup/mainwindow/work_modes.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/messages.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_support.h"

namespace {

using namespace mainwindow;
using namespace forms;
using workspace::owner;

// Checks the rules behind the main window as plain functions and small objects, with no window
// built. A test sets up shared state through owner().change, naming the aspect it touches, then
// hands owner().state() or the owner itself to the function under test and compares what comes
// back. Files go into the folders of the base fixture, and questions and messages are caught by
// the fake services. The lock tests are the exception to this straight path: there a second thread
// calls in while the test's own thread runs the message loop.
class MainLogicTest : public workspace_test::WorkspaceTest {
 protected:
  // The base set-up goes first, and the default messages are loaded on top of it. Tests that
  // compare with workspace::MSG, or with the English input-box hint, rely on them.
  void SetUp() override {
    WorkspaceTest::SetUp();
    workspace::load_default_MSG(workspace::owner());
  }
  // Appends one row without looking for duplicates. Machines are numbered from 1 in the order of
  // these calls, so the first row added is machine 1 in the binding and information tests.
  void add_machine(const QString& name, const QString& comment, const QString& type, const QString& ip) {
    workspace::KXmach m;
    m.Machine = name;
    m.Comment = comment;
    m.TypeKey = type;
    m.IPSettings = ip;
    owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.KXmachs.append(m); });
  }
  // Copies the list in its own order into a type that can be compared with a literal. The order
  // counts: the binding test tells {3, 1} from {1, 3}.
  static QList<int> values(const common::LongList& list) {
    QList<int> out;
    for (int v : list) out << v;
    return out;
  }
  QList<int> bound() const { return values(owner().state().machines.BoundMachines); }
};

// An interactive start opens Setup while the machine table is empty and Overlays once it has a
// row. An automatic start gives Scheduling with 0 machines and with 2, so the table does not
// matter there.
TEST_F(MainLogicTest, InitialModeByUnattendedStartAndMachines) {
  struct Case {
    workspace::UnattendedCode unattended;
    int machines;
    mainwindow::WorkMode mode;
  } cases[] = {
      {workspace::UnattendedCode::kInteractive, 0, mainwindow::WorkMode::kSetup},
      {workspace::UnattendedCode::kInteractive, 1, mainwindow::WorkMode::kOverlays},
      {workspace::UnattendedCode::kAutomatic, 0, mainwindow::WorkMode::kScheduling},
      {workspace::UnattendedCode::kAutomatic, 2, mainwindow::WorkMode::kScheduling},
  };
  for (const Case& c : cases) {
    // The rows share one workspace. Without this clearing, the third row, which wants 0 machines,
    // would still find the one added for the second.
    owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.KXmachs.clear(); });
    for (int i = 0; i < c.machines; ++i)
      add_machine(QStringLiteral("m%1").arg(i), QString(), "kx", "127.0.0.1:5000 TCP 0");
    owner().change(workspace::Aspect::kOptions, [&](workspace::Workspace& w) { w.options.Unattended = c.unattended; });
    EXPECT_EQ(initial_mode(workspace::owner().state()), c.mode) << static_cast<int>(c.unattended) << " " << c.machines;
  }
}

// The second argument is what the caller asks for. A request to disable is followed as it is; a
// request to enable is refused while scheduling is on or an event runs.
TEST_F(MainLogicTest, MainControlsStayLockedWhileSchedulingOrAnEventRuns) {
  EXPECT_TRUE(main_controls_enabled(workspace::owner().state(), true));
  EXPECT_FALSE(main_controls_enabled(workspace::owner().state(), false));
  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.SchedulingEnabled = true; });
  EXPECT_FALSE(main_controls_enabled(workspace::owner().state(), true));
  // Scheduling goes off again before the event starts, so the next refusal can come from
  // EventRunning alone.
  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.SchedulingEnabled = false; });
  owner().change(workspace::Aspect::kAppState, [&](workspace::Workspace& w) { w.EventRunning = true; });
  EXPECT_FALSE(main_controls_enabled(workspace::owner().state(), true));
  EXPECT_TRUE(main_control_names().contains(QStringLiteral("btnBATCH")));
  EXPECT_TRUE(main_control_names().contains(QStringLiteral("labBATCH")));
  // The Quillo frame too: its button starts a load, never inside a run.
  EXPECT_TRUE(main_control_names().contains(QStringLiteral("frameQUILLO")));
  // Pins the size of the list: a control added to or taken from the main controls has to change
  // this number too.
  EXPECT_EQ(main_control_names().size(), 15);
}

// The tree takes no selection while a render or load is under way, also
// when the end of a render inside a load enables the other main controls.
TEST_F(MainLogicTest, TheTreeStaysLockedWhileARenderOrLoadRuns) {
  // main_control_enabled decides by control name. In the same kBusyRenderLoad state and with the
  // same request, this name gives false and "btnBATCH" gives true.
  const QString tree = QStringLiteral("TreeView1");
  EXPECT_TRUE(tree_selectable(workspace::owner().state()));
  EXPECT_TRUE(main_control_enabled(workspace::owner().state(), tree, true));
  // Being busy is not enough to lock the tree: a user action and waiting in scheduling both leave
  // it selectable.
  for (const workspace::AppStateCode state :
       {workspace::AppStateCode::kUserActive, workspace::AppStateCode::kBusyScheduling}) {
    owner().change(workspace::Aspect::kAppState, [&](workspace::Workspace& w) { w.control.AppState = state; });
    EXPECT_TRUE(tree_selectable(workspace::owner().state())) << static_cast<int32_t>(state);
  }
  owner().change(workspace::Aspect::kAppState,
                 [&](workspace::Workspace& w) { w.control.AppState = workspace::AppStateCode::kBusyRenderLoad; });
  EXPECT_FALSE(tree_selectable(workspace::owner().state()));
  EXPECT_FALSE(main_control_enabled(workspace::owner().state(), tree, true));
  EXPECT_TRUE(main_control_enabled(workspace::owner().state(), QStringLiteral("btnBATCH"), true));
  // The application state returns to ready in the same change that starts the event, so the lock
  // checked next is due to EventRunning and not to a leftover busy state.
  owner().change(workspace::Aspect::kAppState, [&](workspace::Workspace& w) {
    w.control.AppState = workspace::AppStateCode::kReady;
    w.EventRunning = true;
  });
  EXPECT_FALSE(tree_selectable(workspace::owner().state()));
}

// The two moments are one second apart, so date, weekday and time must all turn over together.
// Hours carry no leading zero (0:00:00, 7:04:09), while minutes and seconds keep two digits.
TEST_F(MainLogicTest, ClockTextsAcrossMidnight) {
  const QLocale c(QLocale::C);
  ClockTexts before = clock_texts(QDateTime(QDate(2017, 3, 5), QTime(23, 59, 59)), c);
  ClockTexts after = clock_texts(QDateTime(QDate(2017, 3, 6), QTime(0, 0, 0)), c);
  EXPECT_EQ(before.date, "2017-03-05");
  EXPECT_EQ(before.weekday, "Sunday");
  EXPECT_EQ(before.time, "23:59:59");
  EXPECT_EQ(after.date, "2017-03-06");
  EXPECT_EQ(after.weekday, "Monday");
  EXPECT_EQ(after.time, "0:00:00");
  EXPECT_EQ(clock_texts(QDateTime(QDate(2017, 3, 6), QTime(7, 4, 9)), c).time, "7:04:09");
  // The locale's own separator and weekday names.
  const QLocale finnish(QLocale::Finnish, QLocale::Finland);
  const ClockTexts fi = clock_texts(QDateTime(QDate(2017, 3, 6), QTime(7, 4, 9)), finnish);
  // The expected text is put together from the locale's own separator, so the check holds
  // whichever character the locale data give.
  EXPECT_EQ(fi.time,
            QStringLiteral("7") + common::time_separator(finnish) + "04" + common::time_separator(finnish) + "09");
  // Qt numbers weekdays from 1 for Monday to 7 for Sunday, and 6 March 2017 is a Monday.
  EXPECT_EQ(fi.weekday, finnish.dayName(1));
}

TEST_F(MainLogicTest, BrandFilesFollowBrandAndLanguageWithFallbacks) {
  // The brand checks compare paths, not content, so a few bytes are enough to make each file
  // exist.
  write(programFolder() + "logo-T97.gif", "GIF89a");
  write(programFolder() + "TolseyZEBSetup-info_DE.txt", "de");
  write(programFolder() + "TolseyZEBSetup-info.txt", "general");
  write(programFolder() + "EULA.txt", "eula");
  owner().change(workspace::Aspect::kStartup,
                 [&](workspace::Workspace& w) { w.startup.Tongue = QStringLiteral("DE"); });
  BrandFiles f = brand_files(workspace::owner().state());
  EXPECT_EQ(f.logo, programFolder() + "logo-T97.gif");
  EXPECT_EQ(f.infoFile, programFolder() + "TolseyZEBSetup-info_DE.txt");
  EXPECT_EQ(f.eulaFile, programFolder() + "EULA.txt");
  EXPECT_TRUE(f.urlCaption.isEmpty());

  owner().change(workspace::Aspect::kStartup,
                 [&](workspace::Workspace& w) { w.startup.Tongue = QStringLiteral("FR"); });
  // There is no "_FR" file, so the lookup falls back to the information file without a language
  // suffix.
  EXPECT_EQ(brand_files(workspace::owner().state()).infoFile, programFolder() + "TolseyZEBSetup-info.txt");

  owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.Brand = 1; });
  f = brand_files(workspace::owner().state());
  EXPECT_TRUE(f.logo.isEmpty());                                  // no "vero-ZA97.zar"
  EXPECT_EQ(f.infoFile, programFolder() + "kx-labels-info.txt");  // named although missing
  EXPECT_TRUE(f.urlCaption.contains(brand_web_address(1)));
  EXPECT_NE(brand_web_address(1), brand_web_address(2));
  // The caption takes the bare file name out of the full path, and does so for a file that does
  // not exist.
  EXPECT_EQ(caption_with_file(QStringLiteral("Information"), f.infoFile), "Information (kx-labels-info.txt)");
}

TEST_F(MainLogicTest, DisplayTextDecodesUtf8OnlyAfterAByteOrderMark) {
  // The literal is split before the "e" because a hex escape takes in every hex digit that
  // follows: "\x9Fe" would be read as one escape instead of a byte and a letter.
  const QByteArray text(
      "Gr\xC3\xBC\xC3\x9F"
      "e");
  // Both files hold the same bytes apart from the mark, so a difference in the texts read can come
  // from nothing else. The mark itself must not appear in the result.
  write(base + "bom.txt", "\xEF\xBB\xBF" + text);
  write(base + "plain.txt", text);
  EXPECT_EQ(read_display_text(base + "bom.txt"), QString::fromUtf8(text));
  EXPECT_EQ(read_display_text(base + "plain.txt"), platform::from_ansi(text));  // byte by byte
  // A missing file reads as an empty text, with no error to handle.
  EXPECT_EQ(read_display_text(base + "missing.txt"), "");
}

TEST_F(MainLogicTest, FolderInformationNamesEveryFolderAndLimit) {
  workspace::restore_settings_ini(workspace::owner());
  const QString body = folder_info_body(workspace::owner().state());
  const QStringList lines = body.split(QStringLiteral("\r\n"));
  // Thirteen lines give fourteen parts, because splitting after the last CR LF leaves an empty
  // one. The test stops here on a wrong count, since the indexes below would run past the end.
  ASSERT_EQ(lines.size(), 14);
  EXPECT_EQ(lines[0], "Paths:");
  EXPECT_EQ(lines[1], "App: " + programFolder());
  EXPECT_EQ(lines[2], "Main Root: " + root());
  EXPECT_EQ(lines[4], "Labels: " + owner().state().settings.LabelsFolder);
  EXPECT_EQ(lines[7], "Folder Labels: " + owner().state().settings.LabelsFolder);
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[10], "Max processes: 4");
  EXPECT_EQ(lines[11], "Max loaders: 5");
  EXPECT_EQ(lines[12], "Unique Index: barcode");
  EXPECT_EQ(lines[13], "");  // every line ends with CR LF
  EXPECT_EQ(folder_info_title(workspace::owner().state()), app_file_description() + " v3.237");
}

TEST_F(MainLogicTest, MachineListRunReadsShowsAndWritesBack) {
  workspace::restore_settings_ini(workspace::owner());
  // The later "STUB" run writes the normal list into this folder, so it has to exist.
  QDir().mkpath(owner().state().settings.LabelsFolder);
  const QString other = base + "other.ini";
  add_machine("first", "", "kx", "127.0.0.1:5000 TCP 0");
  ASSERT_TRUE(workspace::save_machines_ini(workspace::owner().state(), other));
  // With the file saved and the table emptied, the one machine counted inside the callback must
  // have been read from the file.
  owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.KXmachs.clear(); });

  int shown = 0;
  owner().change(workspace::Aspect::kOptions, [&](workspace::Workspace& w) { w.options.MachinesFileRun = other; });
  // The callback runs between the reading and the writing back, so the machine it adds has to end
  // up in the named file.
  machine_list_run(workspace::owner(), [&] {
    ++shown;
    ASSERT_EQ(owner().state().machines.KXmachs.count(), 1);  // read from the named file
    add_machine("second", "", "kx", "127.0.0.2:5000 TCP 0");
  });
  EXPECT_EQ(shown, 1);
  // The table already holds two rows at this point. Reading must therefore replace them: adding
  // the file's rows to them would give four.
  workspace::restore_machines_ini(workspace::owner(), other);
  EXPECT_EQ(owner().state().machines.KXmachs.count(), 2);
  // A run on a named file leaves the normal list alone; it is not even created.
  EXPECT_FALSE(QFileInfo::exists(owner().state().settings.LabelsFolder + "machines.ini"));

  // "stub" in any case: the table as it stands, written to the normal list.
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.MachinesFileRun = QStringLiteral("STUB"); });
  machine_list_run(workspace::owner(), [&] { ++shown; });
  EXPECT_EQ(shown, 2);
  // Emptied once more, so that the two machines counted below come from the normal list that the
  // "STUB" run wrote.
  owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.KXmachs.clear(); });
  workspace::restore_machines_ini(workspace::owner());
  EXPECT_EQ(owner().state().machines.KXmachs.count(), 2);

  // A list that cannot be written (a folder stands under its name) is said
  // before the program ends.
  const QString blocked = base + "blocked.ini";
  ASSERT_TRUE(QDir().mkpath(blocked));
  owner().change(workspace::Aspect::kOptions, [&](workspace::Workspace& w) { w.options.MachinesFileRun = blocked; });
  // Messages from earlier steps are dropped, so the count below belongs to this run.
  testsupport::fake_services().informed.clear();
  machine_list_run(workspace::owner(), [] {});
  const QStringList told = testsupport::fake_services().informed_texts();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].startsWith(workspace::MSG(workspace::msg::kDiskFileReadWrite))) << qPrintable(told[0]);
  EXPECT_TRUE(told[0].contains("blocked.ini")) << qPrintable(told[0]);
}

TEST_F(MainLogicTest, ClosingAsksOnlyWhenSomethingIsUnsaved) {
  int asked = 0;
  // Starts as a value other than the expected one, so the later check on the buttons passes only
  // if the question really handed them over.
  workspace::Buttons buttons = workspace::Buttons::kOk;
  workspace::Answer answer = workspace::Answer::kCancel;
  // Answers in place of the message box. It holds the test's locals by reference, so assigning a
  // new value to answer changes the reply to the next question.
  testsupport::fake_services().on_ask = [&](const QString& text, const QString& title, workspace::Buttons b,
                                            workspace::BoxIcon) {
    ++asked;
    buttons = b;
    EXPECT_EQ(text, workspace::MSG(workspace::msg::kChangedButNotSaved));
    EXPECT_EQ(title, workspace::MSG(workspace::msg::kDataNotSaved));
    return answer;
  };
  // With nothing unsaved the close is allowed without a question, which the unchanged counter
  // confirms.
  EXPECT_TRUE(confirm_close(workspace::owner(), false));
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(confirm_close(workspace::owner(), true));
  // Cancel is the default button, so a careless Enter keeps the program open.
  EXPECT_EQ(buttons, workspace::Buttons::kOkCancelDefaultCancel);
  answer = workspace::Answer::kOk;
  EXPECT_TRUE(confirm_close(workspace::owner(), true));
  EXPECT_EQ(asked, 2);
}

// The automatic import's label follows the external control's switch, not
// its own: the program runs no import of its own.
TEST_F(MainLogicTest, StatusTextsOfTheSetupSwitches) {
  const QString notConnected = workspace::MSG(workspace::msg::kControllerNotConnected);
  const QString importNotUsed = workspace::MSG(workspace::msg::kAutomaticImportNotUsed);
  const struct {
    // Rows that differ only in importAuto expect the same two texts; control alone switches both
    // between empty and filled.
    bool control, importAuto;
    QString controlText, importText;
  } cases[] = {
      {false, false, "", ""},
      {false, true, "", ""},
      {true, false, notConnected, importNotUsed},
      {true, true, notConnected, importNotUsed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("control %1, import %2").arg(c.control).arg(c.importAuto).toStdString());
    owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) {
      w.startup.ControlEnabled = c.control;
      w.startup.ImportAutoEnabled = c.importAuto;
    });
    EXPECT_EQ(control_state_text(workspace::owner().state()), c.controlText);
    EXPECT_EQ(import_auto_state_text(workspace::owner().state()), c.importText);
  }
}

// Both locks live in one process, so ownership belongs to the object and not to the program: first
// may acquire again, while second is refused until first releases.
TEST_F(MainLogicTest, OneInstanceAtATime) {
  InstanceLock first;
  InstanceLock second;
  ASSERT_TRUE(first.acquire());
  EXPECT_TRUE(first.acquire());  // holding it already
  EXPECT_FALSE(second.acquire());
  first.release();
  EXPECT_TRUE(second.acquire());
  // A lock its program left behind is taken over.
  second.release();
  // The file is written by hand after both locks are released: a process number, a program name
  // and this machine's name. acquire() must succeed although the file is already there.
  write(instance_lock_path(), "999999999\nZEB-Setup\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  EXPECT_TRUE(first.acquire());
}

// A second start calls the lock's holder, which answers and asks for its
// window; a call that says anything else is ended unanswered. A socket file
// left by a program that ended is the new holder's.
TEST_F(MainLogicTest, TheLockHolderAnswersASecondStart) {
  // An ordinary file occupies the socket's path before the lock is taken. The holder must still
  // end up listening there.
  write(instance_socket_path(), "left behind");
  InstanceLock holder;
  ASSERT_TRUE(holder.acquire());
  ASSERT_TRUE(holder.listening());
  int wanted = 0;
  QObject::connect(&holder, &InstanceLock::show_wanted, [&] { ++wanted; });
  // The second start waits without a message loop: it runs beside ours.
  const auto second_start = [] {
    // The async policy forces a thread of its own. Under the default policy the call could be put
    // off until get(), and the polling below would then never see it ready.
    return std::async(std::launch::async, [] { return InstanceLock::ask_holder_to_show(10000); });
  };
  std::future<bool> call = second_start();
  // Polls with a zero wait so that the message loop keeps running, which the holder needs in order
  // to answer. A plain get() here would block this thread until the caller gave up. The 15 s limit
  // is longer than the caller's 10 s, so the caller's own failure shows first.
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return call.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 15000));
  EXPECT_TRUE(call.get());
  EXPECT_EQ(wanted, 1);

  // The socket is made and used within this thread, where the waitFor calls need no message loop.
  // A failed connection returns a text of its own, so it cannot pass for the empty reply expected
  // from the holder.
  std::future<QByteArray> other = std::async(std::launch::async, [] {
    QLocalSocket socket;
    socket.connectToServer(instance_socket_path());
    if (!socket.waitForConnected(10000)) return QByteArray("not connected");
    socket.write("raise the window\n");
    socket.waitForBytesWritten(10000);
    socket.waitForDisconnected(10000);
    return socket.readAll();
  });
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return other.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 15000));
  EXPECT_EQ(other.get(), QByteArray());
  // Still 1 from the proper call: the unknown words did not ask for the window.
  EXPECT_EQ(wanted, 1);

  holder.release();
  // Releasing removes the socket file as well, so the next caller finds nobody and gets false.
  EXPECT_FALSE(QFileInfo::exists(instance_socket_path()));
  EXPECT_FALSE(InstanceLock::ask_holder_to_show(1000));
}

TEST_F(MainLogicTest, ReentryGuardLetsOnlyTheFirstEntryRun) {
  bool busy = false;
  int runs = 0;
  // Kept in a std::function and captured by reference so that the handler can call itself, as a
  // nested message loop would.
  std::function<void(int)> handler = [&](int depth) {
    // The first guard takes busy and gives it back when it goes out of scope. handler(0) counts
    // one run, its inner handler(1) finds busy set and returns before counting, and the next outer
    // call can run again, making 2.
    ReentryGuard guard(busy);
    if (!guard) return;
    ++runs;
    if (depth < 3) handler(depth + 1);  // a wait that lets the same handler in
  };
  handler(0);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(busy);
  handler(0);
  EXPECT_EQ(runs, 2);
}

TEST_F(MainLogicTest, InputBoxLimitHintAndResult) {
  struct Case {
    const char* typed;
    int max;
    const char* initial;
    const char* result;
    bool hint;
  } cases[] = {
      {"abcdefghijklmnopqrstuvwxy", 20, "abcdefghijklmnopqrst", "abcdefghijklmnopqrst", true},
      {"  word  ", 20, "  word  ", "word", false},
      {"  abc", 3, "  a", "a", true},
      {"x", 0, "x", "x", true},  // a limit below 1 counts as 1
  };
  for (const Case& c : cases) {
    const QString typed = QString::fromLatin1(c.typed);
    EXPECT_EQ(input_box::initial_text(typed, c.max), c.initial) << c.typed;
    // The text is cut to the limit before it is trimmed. "  abc" with limit 3 becomes "  a" and
    // then "a"; trimming first would have given "abc".
    EXPECT_EQ(input_box::result(typed, c.max), c.result) << c.typed;
    const QString initial = input_box::initial_text(typed, c.max);
    // The hint goes by the length before trimming: "  a" fills its limit of 3 and gets one, while
    // the 8 characters of "  word  " stay below 20 and get none.
    EXPECT_EQ(!input_box::hint(stateOwner->state().messages, initial.size(), c.max).isEmpty(), c.hint) << c.typed;
  }
  EXPECT_EQ(input_box::hint(stateOwner->state().messages, 20, 20), "Maximum 20 characters are allowed for this text.");
  EXPECT_FALSE(input_box::accepts(QLatin1Char('x'), 20, 20));
  // Backspace is taken even at the limit, otherwise a full box could not be shortened.
  EXPECT_TRUE(input_box::accepts(QLatin1Char('\b'), 20, 20));
  EXPECT_TRUE(input_box::accepts(QLatin1Char('x'), 19, 20));
}

TEST_F(MainLogicTest, CountDownClosesAtTheTickAfterZero) {
  CountDown c;
  c.start(30);
  EXPECT_EQ(info_ok_caption(c), "OK (30)");
  int ticks = 0;
  bool closed = false;
  // The bound of 100 ends the loop if the count-down fails to close, so the tick check below fails
  // instead of the test hanging.
  while (!closed && ticks < 100) {
    closed = c.tick();
    ++ticks;
    if (ticks == 1) {
      EXPECT_EQ(info_ok_caption(c), "OK (29)");
    }
    // Goes back to the full 30, not to the 20 left after ten ticks.
    if (ticks == 10) c.restart();
  }
  EXPECT_EQ(ticks, 10 + 31);  // restarted after 10 s, then 30 s to "(0)" and one more tick

  c.start(0);  // the information box without a count-down stays open
  EXPECT_EQ(info_ok_caption(c), "OK");
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(c.tick());

  // The second argument makes a start at 0 a count-down that has already run out. Without it, 0
  // means no count-down, and the caption drops its number.
  c.start(0, true);  // the about box closes at its first tick
  EXPECT_EQ(about_ok_caption(c), "&1. OK (0)");
  EXPECT_TRUE(c.tick());
  c.start(30, true);
  EXPECT_EQ(about_ok_caption(c), "&1. OK (30)");
}

TEST_F(MainLogicTest, BindListsKeepTableOrderAndCleanUpOnOk) {
  add_machine("A", "first", "kx", "127.0.0.1:5000 TCP 0");
  add_machine("B", "", "zeb", "127.0.0.2:5000 TCP 2");
  add_machine("C", "third", "kx", "127.0.0.3:5000 TCP 1");
  // Machine 3 is bound from the start, which leaves A and B as the available rows 0 and 1.
  owner().change(workspace::Aspect::kMachines, [](workspace::Workspace& w) { w.machines.BoundMachines.append(3); });

  BindLists lists;
  lists.load(owner().state().machines);
  ASSERT_EQ(lists.bound().size(), 1);
  EXPECT_EQ(lists.available()[0].text, "A - first");
  // The dash stays even when the comment is empty.
  EXPECT_EQ(lists.available()[1].text, "B - ");
  lists.bind(1);
  // A newly bound machine goes to the end of the binding, whatever its place in the table; the
  // list shown to the user is ordered separately.
  EXPECT_EQ(values(lists.binding()), (QList<int>{3, 1}));
  EXPECT_EQ(lists.bound()[0].machine, 1);  // machine-table order in the list
  lists.unbind(1);
  // Unbinding leaves a 0 in the machine's place, so the other entries keep their positions.
  EXPECT_EQ(values(lists.binding()), (QList<int>{3, 0}));
  lists.bind(1);
  // Binding again appends and does not reuse the 0.
  EXPECT_EQ(values(lists.binding()), (QList<int>{3, 0, 1}));
  EXPECT_EQ(bound(), (QList<int>{3}));  // the state waits for OK
  // ok() drops the zeros and sorts: {3, 0, 1} becomes {1, 3}. Only this change carries the result
  // into the shared state.
  owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.BoundMachines = lists.ok(); });
  EXPECT_EQ(bound(), (QList<int>{1, 3}));

  // Cancel: the moves are dropped with the lists.
  lists.load(owner().state().machines);
  lists.bind(2);
  lists.unbind(3);
  EXPECT_EQ(bound(), (QList<int>{1, 3}));
}

TEST_F(MainLogicTest, MachineInfoShowsOutputCommentAndAddress) {
  add_machine("A", "studio", "kx", "127.0.0.1:5000 TCP 0");
  add_machine("B", "", "zeb", "127.0.0.2:5001 TCP 2");
  // The type is shown in capitals, the port is left out, and the output is one more than the last
  // number of the address: "TCP 0" gives 1 and "TCP 2" gives 3.
  EXPECT_EQ(machine_info_text(owner().state(), 1), "KX " + workspace::MSG(workspace::msg::kOutput) + ": 1\r\n" +
                                                       workspace::MSG(workspace::msg::kComment) +
                                                       ": studio\r\n127.0.0.1");
  // An empty comment drops its whole line, label included.
  EXPECT_EQ(machine_info_text(owner().state(), 2),
            "ZEB " + workspace::MSG(workspace::msg::kOutput) + ": 3\r\n127.0.0.2");
  // A number past the end of the table gives an empty text.
  EXPECT_EQ(machine_info_text(owner().state(), 3), "");
}

}  // namespace
