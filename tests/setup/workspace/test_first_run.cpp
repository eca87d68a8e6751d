/*
 * Checks how the installation's data reaches the workspace on a first run, at three levels: the
 * free functions that decide and copy, the stages of FirstRunFlow, and the frmPREPARING window
 * that drives a flow from a timer and two buttons. The fixture writes a small data folder beside
 * the program and user files below root(), and the tests compare recursive listings of both trees
 * before and after. State such as the root folder, brand, language or unattended code is changed
 * first and the window is built afterwards, because building it already loads the flow. Messages
 * to the user end up in a list that tests can count. The last test leaves the made-up data aside
 * and reads the data of the real build.
 */
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "setup/workspace/first_run.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/widgets/frm_preparing.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"
#include "tests/support/image_fixture.h"
#include "tests/support/test_support.h"

namespace {

using workspace::FirstRunDecision;
using workspace::FirstRunFlow;
using workspace::frmPREPARING;
using workspace::UnattendedCode;

// Every entry below a folder, hidden ones included: relative path -> file
// contents, or "<folder>" for a folder.
QMap<QString, QByteArray> listing(const QString& folder) {
  // Keys are relative to the folder, so listings of two different trees are equal exactly when
  // names and contents agree. Folders get an entry of their own, which makes an empty one such as
  // 001/PLAYLISTS/Example count, and a missing folder gives an empty map.
  QMap<QString, QByteArray> out;
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  const QDir base(folder);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info = it.fileInfo();
    out.insert(base.relativeFilePath(path), info.isDir() ? QByteArray("<folder>") : testsupport::read_file(path));
  }
  return out;
}

class FirstRunTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    load_settings();
    workspace::load_default_MSG(*stateOwner);
    // Keeps the first argument of each message and drops the second. The callback holds `this`, so
    // it may only run while the fixture object lives.
    testsupport::fake_services().on_inform = [this](const QString& text, const QString&) { informed.append(text); };
  }

  // Ends in a slash, as do programFolder() and root(): paths here are built by plain
  // concatenation.
  QString data() const { return programFolder() + "_DATA/"; }

  // The installation's data of the tests.
  void writeData() {
    // Three files and one empty folder. EmptyWorkspaceIsFilledWithoutAQuestion expects a copied
    // count of 3, so a file added here changes that number. A failing ASSERT_TRUE leaves only this
    // helper; the calling test goes on.
    ASSERT_TRUE(write(data() + "_Templates_/Example/example.psd", "PSD from the installation"));
    ASSERT_TRUE(write(data() + "_Templates_/Example/programme.ini", "installed programme"));
    ASSERT_TRUE(write(data() + "001/LABELS/Example/tv_descr.ini", "installed descriptor"));
    ASSERT_TRUE(QDir().mkpath(data() + "001/PLAYLISTS/Example"));
  }

  // Files (or, with a final "/", folders) below the workspace root.
  void make_workspace(const QStringList& entries) {
    // The content is "workspace " plus the entry's own path, so a later read tells a user's file
    // from an installed one of the same name, and one user's file from another.
    for (const QString& e : entries) {
      if (e.endsWith('/')) {
        ASSERT_TRUE(QDir().mkpath(root() + e));
      } else {
        ASSERT_TRUE(write(root() + e, "workspace " + e.toUtf8()));
      }
    }
  }

  // Runs the window modally; `action` runs once the event loop has started.
  int run_window(frmPREPARING& dlg, const std::function<void()>& action = {}) {
    // Queued before exec() blocks, so it fires on the first turn of the dialog's event loop. With
    // dlg as context, the timer is dropped when the window is destroyed.
    if (action) QTimer::singleShot(0, &dlg, action);
    // 99 is neither Accepted (1) nor Rejected (0), so a window that had to be closed this way
    // fails the caller's check of the result.
    QTimer::singleShot(20000, &dlg, [&dlg] { dlg.done(99); });  // never hang
    return dlg.exec();
  }

  // Searches all descendants by object name. The result is null when no child has that name or
  // when it is of another type than T.
  template <typename T>
  static T* control(QWidget& dlg, const char* name) {
    return dlg.findChild<T*>(QString::fromLatin1(name));
  }

  // Filled by the hook set in SetUp(). A test that runs several rounds has to clear it between
  // them.
  QStringList informed;
};

TEST_F(FirstRunTest, DecisionAndWindowStateByWorkspace) {
  struct Case {
    const char* what;
    QStringList workspace;
    FirstRunDecision expected;
  };
  // The rows fix two reasons to ask: a file somewhere inside a sub-folder of _Templates_, or a
  // workspace file at the path of an installed one, letter case ignored. Thus
  // 001/labels/EXAMPLE/TV_DESCR.INI collides with the installed 001/LABELS/Example/tv_descr.ini,
  // while files directly in _Templates_, empty sub-folders and overlays of other names do not
  // count.
  const Case cases[] = {
      {"no workspace", {}, FirstRunDecision::kCopyAtOnce},
      {"empty templates folder", {"_Templates_/"}, FirstRunDecision::kCopyAtOnce},
      {"files only", {"_Templates_/notes.txt", "_Templates_/a.psd"}, FirstRunDecision::kCopyAtOnce},
      {"empty sub-folder", {"_Templates_/Empty/"}, FirstRunDecision::kCopyAtOnce},
      {"template sub-folder", {"_Templates_/Mine/programme.ini"}, FirstRunDecision::kAsk},
      {"nested template", {"_Templates_/Sports/Score/programme.ini"}, FirstRunDecision::kAsk},
      {"own overlay only", {"_Templates_/", "001/LABELS/Mine/tv_descr.ini"}, FirstRunDecision::kCopyAtOnce},
      {"overlay the copy would replace", {"_Templates_/", "001/LABELS/Example/tv_descr.ini"}, FirstRunDecision::kAsk},
      {"same name in other case", {"001/labels/EXAMPLE/TV_DESCR.INI"}, FirstRunDecision::kAsk},
  };
  // Written once for all rounds, since they clear only root(). The overlay rows need it: without
  // installed files there is nothing for them to collide with.
  writeData();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With an empty list make_workspace() creates nothing, so the first row runs without a root
    // folder at all.
    QDir(root()).removeRecursively();
    make_workspace(c.workspace);
    EXPECT_EQ(workspace::first_run_decision(stateOwner->state()), c.expected);

    // Construction alone brings the flow to its first real stage; no event loop has run when the
    // checks below look at it.
    frmPREPARING dlg(*stateOwner);
    const bool ask = c.expected == FirstRunDecision::kAsk;
    EXPECT_EQ(dlg.flow().stage(), ask ? FirstRunFlow::Stage::kQuestion : FirstRunFlow::Stage::kArmed);
    EXPECT_FALSE(control<QTimer>(dlg, "timerSTART")->isActive());  // a copy waits for the window on the screen
    // isHidden() reports whether the widget itself was hidden, not whether it is on the screen, so
    // it gives a useful answer for a window that is not shown yet.
    EXPECT_EQ(control<QGroupBox>(dlg, "frameFOUND")->isHidden(), !ask);
    EXPECT_TRUE(control<QLabel>(dlg, "labWAIT")->isHidden());
  }
}

TEST_F(FirstRunTest, KeepLeavesTheWorkspaceUntouched) {
  writeData();
  make_workspace({"_Templates_/Example/example.psd", "_Templates_/Mine/programme.ini",
                  "001/LABELS/Example/tv_descr.ini", "001/PLAYLISTS/"});
  // Two of these files share their path with installed ones but hold other bytes, so replacing
  // either would show up in the comparison. The same workspace serves both rounds, as neither may
  // change it.
  const auto before = listing(root());
  for (const bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "escape" : "keep button");
    frmPREPARING dlg(*stateOwner);
    const int result = run_window(dlg, [&dlg, byEscape] {
      if (byEscape) {
        // QDialog answers the Escape key by calling reject(), so this takes the same way out
        // without a key event.
        dlg.reject();
      } else {
        control<QPushButton>(dlg, "cmdCANCEL")->click();
      }
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(dlg.flow().stage(), FirstRunFlow::Stage::kClosed);
    EXPECT_FALSE(dlg.flow().copied());
    EXPECT_EQ(listing(root()), before);
  }
}

TEST_F(FirstRunTest, RefreshReplacesSameNameFilesAndKeepsTheOthers) {
  writeData();
  make_workspace({"_Templates_/Example/example.psd", "_Templates_/Mine/programme.ini",
                  "001/LABELS/Example/tv_descr.ini", "001/LABELS/Example/fields.ini", "KX-Labels_startup.old"});
  frmPREPARING dlg(*stateOwner);
  // The click below means something only at this stage, so a wrong decision stops the test here.
  ASSERT_EQ(dlg.flow().stage(), FirstRunFlow::Stage::kQuestion);
  const int result = run_window(dlg, [&dlg] { control<QPushButton>(dlg, "cmdUPDATE")->click(); });

  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_TRUE(dlg.flow().copied());
  EXPECT_TRUE(dlg.flow().result().ok());
  EXPECT_TRUE(control<QGroupBox>(dlg, "frameFOUND")->isHidden());
  // The window has closed by now, but isHidden() still tells which of its parts were switched on
  // or off during the copy.
  EXPECT_FALSE(control<QLabel>(dlg, "labWAIT")->isHidden());
  const auto after = listing(root());
  const auto installed = listing(data());
  // value() yields an empty array for a missing key, so an installed entry that was not copied
  // fails here as well as one with wrong contents.
  for (auto it = installed.cbegin(); it != installed.cend(); ++it) {
    EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
  }
  for (const char* own : {"_Templates_/Mine/programme.ini", "001/LABELS/Example/fields.ini", "KX-Labels_startup.old"}) {
    EXPECT_EQ(after.value(own), "workspace " + QByteArray(own)) << own;
  }
  // The installed tree has 10 entries: 4 files and folders from _Templates_ down, and 6 from 001
  // down. With the 4 of the user's own that makes 14. A marker or temporary file left by the copy
  // would raise the number, since listing() includes hidden entries.
  EXPECT_EQ(after.size(), installed.size() + 4);  // Mine/ and the three own files; nothing hidden
  EXPECT_TRUE(informed.isEmpty());
}

TEST_F(FirstRunTest, EmptyWorkspaceIsFilledWithoutAQuestion) {
  writeData();
  frmPREPARING dlg(*stateOwner);
  // No action is passed: the window has to start the copy, finish it and close by itself.
  EXPECT_EQ(run_window(dlg), QDialog::Accepted);
  EXPECT_TRUE(dlg.flow().copied());
  // Counts files only. The empty playlist folder is copied too, but it is the comparison of the
  // listings that proves it.
  EXPECT_EQ(dlg.flow().result().copied, 3);
  EXPECT_EQ(listing(root()), listing(data()));
}

// The copy that needs no question runs only once the window is on the
// screen, so that the operator sees what the first run does.
TEST_F(FirstRunTest, TheCopyWaitsUntilTheWindowIsOnTheScreen) {
  writeData();
  frmPREPARING dlg(*stateOwner);
  ASSERT_EQ(dlg.flow().stage(), FirstRunFlow::Stage::kArmed);
  // Three times the 200 ms interval of timerSTART, so a timer started during construction would
  // have fired by now.
  testsupport::pump_for(600);
  EXPECT_EQ(dlg.flow().stage(), FirstRunFlow::Stage::kArmed);
  EXPECT_FALSE(QFileInfo::exists(root() + "001/LABELS/Example/programme.ini"));
  bool drawnBeforeCopy = false;
  // The action has no delay and so comes ahead of the 200 ms timer. It records the moment in which
  // the window is visible and the copy is still to come.
  EXPECT_EQ(run_window(dlg, [&] { drawnBeforeCopy = dlg.isVisible() && !dlg.flow().copied(); }), QDialog::Accepted);
  EXPECT_TRUE(drawnBeforeCopy);
  EXPECT_TRUE(dlg.flow().copied());
  EXPECT_FALSE(control<QLabel>(dlg, "labWAIT")->isHidden());
  EXPECT_EQ(listing(root()), listing(data()));
}

TEST_F(FirstRunTest, MissingDataClosesWithNothingCopied) {
  // writeData() is not called, so there is nothing to copy. The window still ends as accepted,
  // creates no root folder and gives no message.
  frmPREPARING dlg(*stateOwner);
  EXPECT_EQ(run_window(dlg), QDialog::Accepted);
  EXPECT_EQ(dlg.flow().stage(), FirstRunFlow::Stage::kClosed);
  EXPECT_FALSE(dlg.flow().copied());
  EXPECT_FALSE(QFileInfo::exists(root()));
  EXPECT_TRUE(informed.isEmpty());
}

TEST_F(FirstRunTest, CopyRefusesUnusableTargets) {
  writeData();
  struct Case {
    const char* what;
    QString root;
  };
  // The last two targets would make the copy write into its own source; with 001/ as root, for
  // example, the tree would gain a second 001 inside the first.
  const Case cases[] = {
      {"no root folder", QString()},
      {"root inside the data", data() + "001/"},
      {"root is the data", data()},
  };
  const auto before = listing(data());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stateOwner->change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.RootFolder = c.root; });
    const workspace::FirstRunCopyResult result = workspace::first_run_copy(stateOwner->state());
    // The data does exist in these rounds, so a false dataFound also stands for a refused target
    // and not just for missing data.
    EXPECT_FALSE(result.dataFound);
    EXPECT_EQ(result.copied, 0);
    EXPECT_EQ(listing(data()), before);
  }
}

TEST_F(FirstRunTest, FailedCopyIsReportedUnlessUnattended) {
  writeData();
  for (const UnattendedCode unattended : {UnattendedCode::kInteractive, UnattendedCode::kRenderRequested}) {
    SCOPED_TRACE(static_cast<int>(unattended));
    informed.clear();
    // Also removes what the previous round copied. Its _Templates_/Example/programme.ini would
    // otherwise turn the decision into a question, and the kArmed check below would fail.
    QDir(root()).removeRecursively();
    // A folder where the installation has a file: that file cannot be copied.
    make_workspace({"001/LABELS/Example/tv_descr.ini/"});
    stateOwner->change(workspace::Aspect::kOptions,
                       [&](workspace::Workspace& w) { w.options.Unattended = unattended; });
    frmPREPARING dlg(*stateOwner);
    // A folder at the path of an installed file does not count as a user's file, so no question is
    // asked and the clash appears only during the copy.
    ASSERT_EQ(dlg.flow().stage(), FirstRunFlow::Stage::kArmed);
    // A failed file does not change how the window ends: the result is Accepted as after a full
    // copy, and only result().failed and the message tell the difference.
    EXPECT_EQ(run_window(dlg), QDialog::Accepted);
    EXPECT_GT(dlg.flow().result().failed, 0);
    EXPECT_EQ(informed.size(), unattended == UnattendedCode::kInteractive ? 1 : 0);
    // One file that fails does not keep the others from being copied.
    EXPECT_EQ(read(root() + "_Templates_/Example/example.psd"), "PSD from the installation");
  }
}

TEST_F(FirstRunTest, FlowIgnoresStepsOutOfTurn) {
  writeData();
  make_workspace({"_Templates_/Mine/programme.ini"});
  // A flow without a window. A call that does not fit the current stage returns that stage
  // unchanged, which the checks use to follow the path kNotLoaded, kQuestion, kArmed, kCopying,
  // kClosed.
  FirstRunFlow flow(stateOwner->state());
  EXPECT_EQ(flow.keep(), FirstRunFlow::Stage::kNotLoaded);
  EXPECT_EQ(flow.timer(), FirstRunFlow::Stage::kNotLoaded);
  EXPECT_EQ(flow.load(), FirstRunFlow::Stage::kQuestion);
  EXPECT_EQ(flow.timer(), FirstRunFlow::Stage::kQuestion);  // no copy before the choice
  EXPECT_EQ(flow.refresh(), FirstRunFlow::Stage::kArmed);
  // Once refresh() has armed the copy, keep() can no longer call it off.
  EXPECT_EQ(flow.keep(), FirstRunFlow::Stage::kArmed);
  int shown = 0;
  // The callback runs when the stage is already kCopying but nothing has been written, which
  // leaves the caller a moment to show that work is going on. By the time timer() returns, the
  // copy is done and the flow closed.
  EXPECT_EQ(flow.timer([&] {
    ++shown;
    EXPECT_EQ(flow.stage(), FirstRunFlow::Stage::kCopying);
    EXPECT_FALSE(QFileInfo::exists(root() + "001"));
  }),
            FirstRunFlow::Stage::kClosed);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(flow.copied());
  EXPECT_EQ(flow.timer(), FirstRunFlow::Stage::kClosed);  // fires once
  // A closed flow cannot be loaded again; a new run needs a new object.
  EXPECT_EQ(flow.load(), FirstRunFlow::Stage::kClosed);
}

TEST_F(FirstRunTest, WindowControlsAndTexts) {
  frmPREPARING dlg(*stateOwner);
  EXPECT_EQ(dlg.objectName(), "frmPREPARING");
  EXPECT_EQ(dlg.windowTitle(), "Preparing...");
  EXPECT_TRUE(dlg.isModal());
  const struct {
    const char* name;
    const char* text;
  } labels[] = {
      {"labHEAD", "The first run of the application (after it was installed or re-installed)"},
      {"labWAIT", "The system is preparing the working files. Please wait..."},
      {"labEXISTING_FOUND",
       "The existing user files (templates and overlays) were found. Please select the desired action"},
  };
  for (const auto& l : labels) {
    QLabel* label = control<QLabel>(dlg, l.name);
    ASSERT_NE(label, nullptr) << l.name;
    EXPECT_EQ(label->text(), l.text);
  }
  // Checked first because an empty message would match an empty label and the comparison below
  // would prove nothing.
  ASSERT_FALSE(workspace::MSG(workspace::msg::kVersion).isEmpty());
  EXPECT_EQ(control<QLabel>(dlg, "labINFO")->text(), workspace::MSG(workspace::msg::kVersion));
  auto* frame = control<QGroupBox>(dlg, "frameFOUND");
  ASSERT_NE(frame, nullptr);
  // The buttons are looked up below the frame and not below the window: they must be its
  // descendants, so that hiding frameFOUND takes them away together with the question.
  for (const auto& [name, text] : {std::pair{"cmdUPDATE", "Refresh the files from this installation"},
                                   std::pair{"cmdCANCEL", "Keep my files as they are"}}) {
    auto* button = frame->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->text(), text);
  }
  EXPECT_EQ(frame->findChild<QLabel*>("labEXISTING_FOUND")->parentWidget(), frame);
  auto* timer = control<QTimer>(dlg, "timerSTART");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 200);
  // Single-shot, so one start gives one call of the flow's timer step.
  EXPECT_TRUE(timer->isSingleShot());
  for (const char* name : {"imgBRAND1", "Picture1", "Picture2"}) {
    EXPECT_NE(control<QLabel>(dlg, name), nullptr) << name;
  }
}

TEST_F(FirstRunTest, LoadAppliesTheLanguageBeforeMessage29) {
  stateOwner->change(workspace::Aspect::kSettings, [](workspace::Workspace& w) {
    // Both controls get a caption from the language. The button must keep it, while labINFO must
    // end up with the version message, which therefore has to be set after the language is
    // applied.
    for (const auto& [name, caption] : {std::pair{"cmdUPDATE", "Aktualisieren"}, std::pair{"labINFO", "Info"}}) {
      workspace::LanguageEntry e;
      e.Chapter = "frmPREPARING";
      e.Name = name;
      e.Caption = caption;
      w.language.LanguageEntries.append(e);
    }
  });
  frmPREPARING dlg(*stateOwner);
  EXPECT_EQ(control<QPushButton>(dlg, "cmdUPDATE")->text(), "Aktualisieren");
  EXPECT_EQ(control<QLabel>(dlg, "labINFO")->text(), workspace::MSG(workspace::msg::kVersion));
}

TEST_F(FirstRunTest, BrandPictureByBrand) {
  struct Case {
    int brand;
    const char* file;
    QByteArray bytes;
    bool shown;
  };
  // Each brand has one file name of its own, matched without regard to letter case. PNG bytes load
  // under either extension, and content that cannot be decoded, or an empty file, leaves the label
  // without a picture.
  const Case cases[] = {
      {1, "vero-ZA97.zar", testsupport::png_of_size(4, 3), true},  // the format comes from the content
      {2, "logo-T97.gif", testsupport::png_of_size(4, 3), true},
      {1, "logo-T97.gif", testsupport::png_of_size(4, 3), false},  // brand 1 does not use the GIF
      {2, "vero-ZA97.zar", testsupport::png_of_size(4, 3), false},
      {2, "LOGO-T97.GIF", testsupport::png_of_size(4, 3), true},
      {2, "logo-T97.gif", "not a picture", false},
      {2, "logo-T97.gif", QByteArray(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.brand) + " " + c.file);
    // Clears the picture of the previous round. Otherwise the third row would still find
    // vero-ZA97.zar from an earlier one and show it for brand 1.
    QDir(programFolder()).removeRecursively();
    ASSERT_TRUE(write(programFolder() + c.file, c.bytes));
    stateOwner->change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.Brand = c.brand; });
    frmPREPARING dlg(*stateOwner);
    // A label without a picture returns a null pixmap here, so no separate check for "none set" is
    // needed.
    EXPECT_EQ(!control<QLabel>(dlg, "imgBRAND1")->pixmap(Qt::ReturnByValue).isNull(), c.shown);
  }
}

// The installation's data that the build places beside the programs.
TEST_F(FirstRunTest, BuiltDataHoldsExampleTemplateOverlayAndPlaylist) {
  const QString built = testsupport::bin_dir() + "/_DATA/";
  // The UTF-8 byte order mark. The .ini files in the two folders below and readme.txt begin with
  // it; tv_descr.ini does not, as its exact comparison shows.
  const QByteArray bom("\xEF\xBB\xBF");
  EXPECT_TRUE(read(built + "_Templates_/Example/example.psd").startsWith("8BPS"));
  for (const char* folder : {"_Templates_/Example/", "001/LABELS/Example/"}) {
    SCOPED_TRACE(folder);
    const QByteArray programme = read(built + folder + "programme.ini");
    // Only the beginning is compared, up to the word "created"; the rest of that line is left
    // open.
    EXPECT_TRUE(programme.startsWith(bom + ";Tolsey ZEB Setup v3.0.237 playback programme(s)  - created"));
    EXPECT_TRUE(programme.contains("\r\nProgram=Example\r\n"));
    // The leading \r\n\r\n demands a blank line before the entry, so the check covers the grouping
    // of the lines as well as their text.
    EXPECT_TRUE(programme.contains("\r\n\r\nFile=example.times\r\nDelay=5000\r\n"));
    const QByteArray fields = read(built + folder + "fields.ini");
    EXPECT_TRUE(fields.startsWith(bom + ";Tolsey ZEB Setup v3.0.237 fields configuration  - created"));
    EXPECT_TRUE(fields.contains("\r\n\r\nScreen = 1920 1080 60\r\n"));
    EXPECT_TRUE(fields.contains("\r\n\r\nList = BADGE\r\n"));
    EXPECT_TRUE(
        fields.contains("\r\n\r\nField = TITLE\r\nComment = Title line\r\nSelected = 1\r\n"
                        "Text = Evening news\r\nText = Morning\r\n"));
  }
  EXPECT_EQ(read(built + "001/LABELS/Example/tv_descr.ini"),
            ";Product description for Tavrin - this file was generated automatically\r\n"
            "[DATA]\r\nTemplate = Example\r\nBADGE = new\r\nTITLE = Evening news\r\n");
  EXPECT_TRUE(read(built + "_Templates_/Example/readme.txt").startsWith(bom + "Example lower third: "));
  // The preview: a GIF 400 pixels wide, the title line in the bar's colour.
  const QImage sample(built + "_Templates_/Example/sample.gif", "GIF");
  // An image that fails to load has the size 0 x 0, so this also catches a missing or unreadable
  // GIF.
  EXPECT_EQ(sample.size(), QSize(400, 150));
  EXPECT_TRUE(read(built + "_Templates_/Example/sample.gif").startsWith("GIF8"));
  EXPECT_TRUE(QFileInfo(built + "001/PLAYLISTS/Example").isDir());

  // A fresh workspace gets all of it.
  workspace::owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) {
    // Up to here the files were read directly from `built`. The decision and the copy find the
    // data through the state, so its folders must point to the build's output first; root() stays
    // the test's own.
    w.env.programFolder = testsupport::bin_dir() + "/";
    w.env.dataFolder = w.env.programFolder;
  });
  EXPECT_EQ(workspace::first_run_decision(stateOwner->state()), FirstRunDecision::kCopyAtOnce);
  EXPECT_TRUE(workspace::first_run_copy(stateOwner->state()).ok());
  EXPECT_EQ(listing(root()), listing(built));
}

}  // namespace
