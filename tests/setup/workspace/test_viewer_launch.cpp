/*
 * Starts the built image viewer through show_in_viewer and checks what it was given and what it
 * showed. The fixture points the viewer, by environment variables, at a registry file and a record
 * file in the test's own folder. The launcher stores the system's preferences in that registry,
 * the viewer reads them and writes its record, and the tests read the record back. Since the
 * viewer is a process of its own, the variables must be set before it starts, as it inherits them
 * then.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTimer>

#include <map>

#include "common/pathnames.h"
#include "setup/workspace/viewer_launch.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using workspace::owner;

// Sets an environment variable for the test and puts the old value back.
class ScopedEnv {
 public:
  // The old state is taken in the initialisers, before the body overwrites it. had_ is needed
  // because qgetenv gives an empty value for an unset variable as well as for an empty one.
  ScopedEnv(const char* name, const QString& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name, value.toUtf8());
  }
  ~ScopedEnv() {
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  bool had_;
  QByteArray old_;
};

class ViewerLaunchTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    // The viewer finds the store in its configuration folder: the test's.
    config_ = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", base + QStringLiteral("config"));
    cache_ = std::make_unique<ScopedEnv>("XDG_CACHE_HOME", base + QStringLiteral("cache"));
    platform_ = std::make_unique<ScopedEnv>("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    // Tells the viewer where to write its record, the tests' only view into that process.
    record_ = std::make_unique<ScopedEnv>("KX_VIEWER_RECORD", record_file());
    // The viewer ends at once by default; the timer test sets a longer time.
    hold_ = std::make_unique<ScopedEnv>("KX_VIEWER_HOLD_MS", QStringLiteral("0"));
    // Must be the file the viewer works out from XDG_CONFIG_HOME above, or the launcher and the
    // viewer would use different stores.
    platform::set_registry_file(base + QStringLiteral("config/tolsey-zeb/registry.ini"));

    // A program folder with a blank, holding the built viewer.
    owner().change(workspace::Aspect::kSettings,
                   [&](workspace::Workspace& w) { w.env.programFolder = base + QStringLiteral("Program Files/ZEB/"); });
    QDir().mkpath(stateOwner->state().env.programFolder + QStringLiteral("ImageGlass"));
    // viewer_program builds its path from the program folder, so that has to be set and the
    // ImageGlass folder made before the link.
    ASSERT_TRUE(QFile::link(testsupport::bin_dir() + QStringLiteral("/ImageGlass/ImageGlass"),
                            workspace::viewer_program(stateOwner->env())));

    frames = base + QStringLiteral("Overlay One/");
    QDir().mkpath(frames);
    // The capital in "Frame 0001.png" tells orders apart: ignoring case it is second, by bytes it
    // would be first. The text file below must not count among the images.
    for (const char* name : {"frame 0000.png", "Frame 0001.png", "frame 0002.png"}) {
      QImage image(4, 3, QImage::Format_ARGB32);
      image.fill(Qt::red);
      ASSERT_TRUE(image.save(frames + QLatin1String(name), "PNG"));
    }
    ASSERT_TRUE(write(frames + QStringLiteral("notes.txt"), "x"));
  }
  void TearDown() override {
    // Put back in the reverse order of SetUp, before the base class tidies up.
    hold_.reset();
    record_.reset();
    platform_.reset();
    cache_.reset();
    config_.reset();
    WorkspaceTest::TearDown();
  }

  QString record_file() const { return base + QStringLiteral("record.txt"); }

  // The record's lines as name -> values.
  std::multimap<QString, QString> record() {
    std::multimap<QString, QString> out;
    for (const QString& line : QString::fromUtf8(read(record_file())).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      // Splits at the first equals sign only, so a value such as a path may hold more of them.
      const int eq = line.indexOf(QLatin1Char('='));
      out.emplace(line.left(eq), line.mid(eq + 1));
    }
    return out;
  }
  static QString one(const std::multimap<QString, QString>& r, const char* name) {
    const auto it = r.find(QLatin1String(name));
    return it == r.end() ? QStringLiteral("<none>") : it->second;
  }
  // Resolves links and relative parts, so that two spellings of one file compare equal. Both sides
  // of a comparison have to go through it.
  static QString canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }
  QString stored_preference(const QString& name) {
    const auto value = platform::reg_value(platform::kHkeyCurrentUser, workspace::kViewerSettingsKey, name);
    // A missing value and one of another type both give the marker text, which no expected
    // preference equals.
    return value && value->type == platform::kRegSz ? value->data : QStringLiteral("<not REG_SZ>");
  }

  QString frames;
  std::unique_ptr<ScopedEnv> config_, cache_, platform_, record_, hold_;
};

// The operator's own choices in the viewer, all of them unlike what the
// system wants it to show.
const std::pair<const char*, const char*> kOperatorsPreferences[] = {
    {"IsShowToolBar", "False"},           {"IsWindowAlwaysOnTop", "True"}, {"IsPressESCToQuit", "False"},
    {"IsShowCheckedBackground", "False"}, {"WindowsState", "Maximized"},   {"Theme", "dark"},
};

void set_operators_preferences() {
  platform::reg_create_key(platform::kHkeyCurrentUser, workspace::kViewerSettingsKey);
  for (const auto& [name, value] : kOperatorsPreferences) {
    workspace::set_viewer_setting(workspace::kViewerSettingsKey, QLatin1String(name), QLatin1String(value));
  }
}

// What the viewer showed, as its record tells.
QString shown(const std::multimap<QString, QString>& r) {
  QStringList out;
  // The order of these names must match kSystemsView, as the two are compared as whole strings.
  for (const char* name : {"toolbar", "ontop", "escquits", "checkered", "state"}) {
    const auto it = r.find(QLatin1String(name));
    out << QLatin1String(name) + QLatin1Char('=') + (it == r.end() ? QStringLiteral("<none>") : it->second);
  }
  return out.join(QLatin1Char(' '));
}

// The viewer as ZEB-Setup sets it up.
const QString kSystemsView = QStringLiteral("toolbar=1 ontop=0 escquits=1 checkered=1 state=Normal");

TEST_F(ViewerLaunchTest, PreferencesAreWrittenBeforeTheViewerStarts) {
  set_operators_preferences();
  ASSERT_EQ(workspace::show_in_viewer(stateOwner->env(), frames + QStringLiteral("frame 0000.png"), frames), 0);
  // What the viewer read at its start: the system's values, not the operator's.
  EXPECT_EQ(shown(record()), kSystemsView);
}

TEST_F(ViewerLaunchTest, OldPreferencesAreReplacedEvenWithoutAViewer) {
  set_operators_preferences();
  workspace::set_viewer_setting(workspace::kViewerSettingsKey, QStringLiteral("LastSeenImagePath"),
                                QStringLiteral("/x.png"));
  owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) {
    w.env.programFolder = base + QStringLiteral("bin/");  // no viewer there
  });
  // With no viewer in the folder the call returns 2, but the preferences must have been replaced
  // before that was found out.
  EXPECT_EQ(workspace::show_in_viewer(stateOwner->env(), frames + QStringLiteral("frame 0000.png"), frames), 2);
  EXPECT_FALSE(QFile::exists(record_file()));
  for (const auto& [name, old] : kOperatorsPreferences) {
    const QString stored = stored_preference(QLatin1String(name));
    // The value must differ from the operator's and still be there as a string. The second check
    // keeps a mere deletion from passing.
    EXPECT_NE(stored, QLatin1String(old)) << name;
    EXPECT_NE(stored, QStringLiteral("<not REG_SZ>")) << name;
  }
  // A value the system does not set stays the operator's.
  EXPECT_EQ(stored_preference(QStringLiteral("LastSeenImagePath")), QStringLiteral("/x.png"));
}

TEST_F(ViewerLaunchTest, ViewerGetsTheImageAsOneArgumentAndTheWorkingFolder) {
  // A path with blanks, one with quotes and a backslash, and one outside the working folder. Each
  // would be split or altered if the command line were put together without proper quoting.
  for (const QString& image : {frames + QStringLiteral("Frame 0001.png"), frames + QStringLiteral("say \"hi\" \\.png"),
                               base + QStringLiteral("plain.png")}) {
    SCOPED_TRACE(image.toStdString());
    if (!QFile::exists(image)) {
      // The last two images do not exist yet, so any valid picture is copied under their names.
      ASSERT_TRUE(QFile::copy(frames + QStringLiteral("frame 0002.png"), image));
    }
    // Without this a viewer that failed to start could pass on the record of the round before.
    QFile::remove(record_file());
    ASSERT_EQ(workspace::show_in_viewer(stateOwner->env(), image, frames), 0);
    const auto r = record();
    EXPECT_EQ(one(r, "argc"), QStringLiteral("1"));
    EXPECT_EQ(one(r, "arg"), image);
    EXPECT_EQ(canonical(one(r, "cwd")), canonical(frames));
    EXPECT_EQ(one(r, "frame"), canonical(image));
  }
}

TEST_F(ViewerLaunchTest, ShortFormShowsTheRealFileAmongItsFolder) {
  const QString image = frames + QStringLiteral("Frame 0001.png");
  const QString shortForm = common::ShortPath(image);
  ASSERT_FALSE(shortForm.isEmpty());
  ASSERT_FALSE(shortForm.contains(QLatin1Char(' ')));
  ASSERT_EQ(workspace::show_in_viewer(stateOwner->env(), shortForm, frames), 0);
  const auto r = record();
  // The viewer receives the short form unchanged and has to find the real file itself, or it could
  // not tell its place among the folder's images.
  EXPECT_EQ(one(r, "arg"), shortForm);
  EXPECT_EQ(one(r, "frame"), canonical(image));
  EXPECT_EQ(one(r, "position"), QStringLiteral("2/3"));  // the PNG files in name order
  EXPECT_EQ(shown(r), kSystemsView);
}

TEST_F(ViewerLaunchTest, TimersKeepTickingUntilTheViewerEnds) {
  // Overrides the fixture's 0 for this test and puts it back at the end.
  ScopedEnv hold("KX_VIEWER_HOLD_MS", QStringLiteral("600"));
  int ticks = 0;
  QTimer timer;
  timer.setInterval(50);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();
  ASSERT_EQ(workspace::show_in_viewer(stateOwner->env(), frames + QStringLiteral("frame 0000.png"), frames), 0);
  timer.stop();
  EXPECT_TRUE(QFile::exists(record_file()));  // written by the viewer just before its end
  // In 600 ms a 50 ms timer can tick about 12 times. Three is enough to show that events were
  // handled during the wait and leaves room for a slow machine; a blocked wait would give none.
  EXPECT_GE(ticks, 3);
}

TEST_F(ViewerLaunchTest, ViewerHonoursTheStoredPreferences) {
  platform::reg_create_key(platform::kHkeyCurrentUser, workspace::kViewerSettingsKey);
  for (const auto& [name, value] :
       {std::pair{"IsShowToolBar", "False"}, std::pair{"IsWindowAlwaysOnTop", "True"},
        std::pair{"IsPressESCToQuit", "false"}, std::pair{"IsShowCheckedBackground", "False"},
        std::pair{"WindowsState", "Maximized"}}) {
    workspace::set_viewer_setting(workspace::kViewerSettingsKey, QLatin1String(name), QLatin1String(value));
  }
  // Run directly, because show_in_viewer would first replace these preferences with the system's.
  // The lower-case "false" above checks that case does not matter in the stored value.
  const testsupport::RunResult run = testsupport::run_program(QStringLiteral("ImageGlass/ImageGlass"),
                                                              {frames + QStringLiteral("frame 0002.png")}, frames);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  const auto r = record();
  // "frame 0002.png" is the last of the three images, whichever folder order the disk gives.
  EXPECT_EQ(one(r, "position"), QStringLiteral("3/3"));
  EXPECT_EQ(one(r, "toolbar"), QStringLiteral("0"));
  EXPECT_EQ(one(r, "ontop"), QStringLiteral("1"));
  EXPECT_EQ(one(r, "escquits"), QStringLiteral("0"));
  EXPECT_EQ(one(r, "checkered"), QStringLiteral("0"));
  EXPECT_EQ(one(r, "state"), QStringLiteral("Maximized"));
}

}  // namespace
