// The state's one owner: changes reach its listeners, every restore_
// routine announces what it replaced once the new values are in place, and
// the readers behind them return values without touching the state.

#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "setup/workspace/app_settings.h"
#include "setup/workspace/catalogue.h"
#include "setup/workspace/command_line.h"
#include "setup/workspace/fields_file.h"
#include "setup/workspace/frame_list.h"
#include "setup/workspace/languages.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/overlay_loading.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/quillo_file.h"
#include "setup/workspace/services.h"
#include "setup/workspace/startup_settings.h"
#include "setup/workspace/subsystem_state.h"
#include "setup/workspace/templates_register.h"
#include "setup/workspace/video_modes.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"
#include "workspace_fixture.h"

namespace {

using workspace::Aspect;
using workspace::owner;
using workspace::Workspace;
using workspace_test::crlf;

// Stands in for the coming windows: it records every announcement and,
// through `look`, what the state showed at that moment.
class TestListener : public QObject {
 public:
  // The connection goes to whichever owner is current when the listener is made and stays with
  // that one. Passing `this` as the context makes Qt drop the connection when the listener is
  // destroyed, so a listener local to a loop or a test hears nothing after its scope ends.
  TestListener() {
    connect(&owner(), &workspace::StateOwner::changed, this, [this](Aspect aspect) {
      heard.push_back(aspect);
      // Without a `look` only the aspects are kept and `seen` stays empty. With one set, `heard`
      // and `seen` grow together, so equal positions belong to the same announcement.
      if (look) seen << look();
    });
  }
  std::vector<Aspect> heard;
  std::function<QString()> look;
  QStringList seen;
};

class OwnerTest : public workspace_test::WorkspaceTest {
 protected:
  // The settings have to be loaded first, since the overlay's path is built on LabelsFolder. The
  // folder goes into the state through change(), because routines such as load_overlay are given
  // the owner and no path. mkpath on the "temp" subfolder creates the overlay folder along with
  // it.
  void SetUp() override {
    WorkspaceTest::SetUp();
    load_settings();
    overlayFolder = settings().LabelsFolder + "Show/";
    QDir().mkpath(overlayFolder + "temp");
    owner().change(workspace::Aspect::kOverlay,
                   [&](workspace::Workspace& w) { w.overlay.OverlayFolder = overlayFolder; });
  }
  // Asks for the current owner on each call, so the reference belongs to whichever owner is
  // current at that moment.
  static const workspace::WorkspaceSettings& settings() { return owner().state().settings; }
  QString overlayFolder;
};

// The listener is made after SetUp, so the overlay change made there is missing from `heard`.
// announce() edits nothing: the second look therefore finds the same "spring sale" as the first,
// under another aspect.
TEST_F(OwnerTest, AChangeReachesAListenerWithTheNewState) {
  TestListener listener;
  listener.look = [] { return owner().state().fields.OverlayComment; };
  owner().change(Aspect::kFields, [](Workspace& w) { w.fields.OverlayComment = "spring sale"; });
  owner().announce(Aspect::kResults);
  EXPECT_EQ(listener.heard, (std::vector<Aspect>{Aspect::kFields, Aspect::kResults}));
  EXPECT_EQ(listener.seen, QStringList({"spring sale", "spring sale"}));
  // A second owner is the current one while it lives, with a fresh state of
  // its own: the first one's listener hears nothing of its changes, and
  // once it is gone the first one is current again, its state as it was.
  workspace::StateOwner* const first = &owner();
  {
    // Being made current and giving way again are tied to this object's lifetime, hence the inner
    // block. The empty OverlayComment shows that nothing was carried over from the first owner.
    testsupport::CurrentStateOwner second(env, fakeServices);
    EXPECT_EQ(&owner(), &second);
    EXPECT_EQ(owner().state().fields.OverlayComment, "");
    owner().change(Aspect::kFields, [](Workspace& w) { w.fields.OverlayComment = "other"; });
    EXPECT_EQ(second.state().fields.OverlayComment, "other");
  }
  // Still the two announcements from before the block; the change to "other" went to the second
  // owner only.
  EXPECT_EQ(listener.heard.size(), 2u);
  EXPECT_EQ(&owner(), first);
  EXPECT_EQ(owner().state().fields.OverlayComment, "spring sale");
}

// A subsystem's own state holder does what the owner does: a listener
// hears each change once its edit has returned, with the aspect it named,
// and stops hearing once its context has gone.
TEST(SubsystemStateTest, AChangeReachesAFollowerWithItsAspectAndTheNewState) {
  // The holder takes both its state and its aspect type as template arguments, so types local to
  // the test will do and no Workspace is involved.
  enum class Part { kFirst, kSecond };
  struct Counts {
    int first = 0;
    int second = 0;
  };
  workspace::SubsystemState<Counts, Part> holder;
  std::vector<QString> heard;
  {
    // Lives only in this block; its destruction is what ends the following.
    QObject context;
    holder.follow(&context, [&](Part part) {
      heard.push_back(QString("%1:%2/%3")
                          .arg(part == Part::kFirst ? "first" : "second")
                          .arg(holder.state().first)
                          .arg(holder.state().second));
    });
    // The second count is changed first so that the texts tell the steps apart: "second:0/2" while
    // first is still 0, then "first:1/2". The bare announce() repeats 1/2 under the aspect it was
    // given.
    holder.change(Part::kSecond, [](Counts& c) { c.second = 2; });
    holder.change(Part::kFirst, [](Counts& c) { c.first = 1; });
    holder.announce(Part::kSecond);
  }
  // Nobody is following by now, so `heard` keeps its three texts, yet the edit itself still takes
  // effect and first becomes 3.
  holder.change(Part::kFirst, [](Counts& c) { c.first = 3; });
  EXPECT_EQ(heard, (std::vector<QString>{"second:0/2", "first:1/2", "second:1/2"}));
  EXPECT_EQ(holder.state().first, 3);
}

// All the input files are written up front, and then each routine in the table runs once against
// the same owner. Values are chosen to differ from what an untouched state would show.
TEST_F(OwnerTest, EveryRestoreAnnouncesWhatItReplaced) {
  ASSERT_TRUE(write(settings().LabelsFolder + "machines.ini", crlf({"Machine=Front", "Machine=Back"})));
  ASSERT_TRUE(write(settings().LabelsFolder + "quillo.ini", crlf({"HDCP_IN=on"})));
  // "Back" is the second machine in machines.ini, which is why the bindings row expects the number
  // 2.
  ASSERT_TRUE(write(overlayFolder + "bind.ini", crlf({"Machine=Back"})));
  ASSERT_TRUE(write(overlayFolder + "fields.ini", crlf({"Field=NAME", "Screen = 1280 720 50"})));
  ASSERT_TRUE(write(overlayFolder + "programme.ini", crlf({"Program=Main", "File=logo.times"})));
  // The file name carries the bound machine's name, and the code "02" is expected back as "2",
  // without its leading zero.
  ASSERT_TRUE(write(overlayFolder + "temp/pellamBack.end.state", crlf({"ERROR:02 communication error"})));
  ASSERT_TRUE(
      write(programFolder() + "KX-Labels_DE.lng", crlf({";x", "Language=Deutsch", "Message=MSG(1)", "Caption=Eins"})));
  ASSERT_TRUE(write(programFolder() + "tv_resolutions.ini", crlf({"Resolution=1080p", "Pixels=1920 1080"})));
  ASSERT_TRUE(write(base + "export.ini", crlf({"Overlay=3,1,Show"})));
  ASSERT_TRUE(write(settings().TemplatesFolder + "Shop/programme.ini", crlf({"Program=Main"})));
  // The fixture's `env` is a separate copy from the one in the state, so the new argument text has
  // to be put there by the change that follows. "/c:1" is the part the command line row looks for.
  env.argumentText = "/c:1 /qu";
  owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.env = env; });
  // Runs before any listener exists, so its announcement counts towards none of the rows.
  workspace::restore_machines_ini(*stateOwner);

  // One row of the table. A restore that needs more than the owner, such as a folder or a language
  // code, is wrapped in a lambda to fit the common signature.
  struct Case {
    const char* name;
    std::function<void(workspace::StateOwner&)> restore;
    std::vector<Aspect> aspects;
    std::function<QString()> look;  // a value the restore puts in place
    QString wanted;
  };
  // The rows share one state and run in this order, so moving them can break them. The bindings
  // row needs the machines by name, and the frame sets row looks at the entry that the programmes
  // row loaded; its width is 0, as the test writes no logo.times. The startup row expects "1"
  // because no startup file is written here. "Eins", expected by the messages row, stands only in
  // the DE language file.
  const Case cases[] = {
      {"settings",
       workspace::restore_settings_ini,
       {Aspect::kSettings},
       [] { return owner().state().video.InputResolutions[1]; },
       "480i/60"},
      {"startup",
       workspace::restore_startup_ini,
       {Aspect::kStartup},
       [] { return QString::number(owner().state().startup.StartupFileMissing); },
       "1"},
      {"fields",
       workspace::restore_fields_ini,
       {Aspect::kFields, Aspect::kStartup},
       [] {
         // fields.ini holds both the fields and the screen size, so this restore touches two parts
         // of the state and announces both. Joining the values, "NAME" and 1280, checks the two
         // with one text.
         return owner().state().fields.OverlayFields[1].Field + QString::number(owner().state().startup.ScreenWidth);
       },
       "NAME1280"},
      {"machines",
       [](workspace::StateOwner& o) { workspace::restore_machines_ini(o); },
       {Aspect::kMachines},
       [] { return owner().state().machines.KXmachs[2].Machine; },
       "Back"},
      {"bindings",
       workspace::restore_bind_ini,
       {Aspect::kMachines},
       [] { return QString::number(owner().state().machines.BoundMachines[1]); },
       "2"},
      {"programmes",
       [this](workspace::StateOwner& o) { workspace::restore_programme_ini(o, overlayFolder); },
       {Aspect::kProgrammes},
       [] { return owner().state().programmes.ProgrammesSaved[1].Entries[1].File; },
       "logo.times"},
      {"frame sets",
       workspace::Populate_Programme_from_Times,
       {Aspect::kProgrammes},
       [] { return QString::number(owner().state().programmes.Programmes[1].Entries[1].frames.Width); },
       "0"},
      {"quillo", workspace::restore_quillo_ini, {Aspect::kQuillo}, [] { return owner().state().quillo.HdcpIn; }, "on"},
      {"results",
       workspace::restore_pellam_results,
       {Aspect::kResults},
       [] { return owner().state().results.ResultErrors[1]; },
       "2"},
      {"languages",
       workspace::list_languages,
       {Aspect::kSettings},
       [] { return owner().state().language.LanguageNames[1]; },
       "Deutsch"},
      {"language file",
       [](workspace::StateOwner& o) { workspace::restore_language_file(o, "DE"); },
       {Aspect::kSettings},
       [] { return owner().state().language.LanguageMessages[1].Text; },
       "Eins"},
      {"messages",
       workspace::load_default_MSG,
       {Aspect::kSettings},
       [] { return workspace::MSG(workspace::msg::kMaximumCharactersAllowedText); },
       "Eins"},
      {"resolutions",
       workspace::restore_tv_resolutions_ini,
       {Aspect::kSettings},
       [] { return QString::number(owner().state().video.TvResolutions[1].Width); },
       "1920"},
      {"catalogue",
       [this](workspace::StateOwner& o) { workspace::restore_catalogue_ini(o, base + "export.ini"); },
       {Aspect::kCatalogue},
       [] { return owner().state().PackageCatalogue[1].Name; },
       "Show"},
      {"templates",
       workspace::scan_templates,
       {Aspect::kTemplates},
       [] { return owner().state().TemplateList[1].Folder; },
       "Shop"},
      {"command line",
       workspace::parse_command_line,
       {Aspect::kOptions},
       [] { return QString::number(owner().state().options.ControlEnabledOverride); },
       "1"},
      {"language choice",
       [](workspace::StateOwner& o) { workspace::comboLANG_Click(o, "fr Fran\u00E7ais"); },
       {Aspect::kStartup},
       [] { return owner().state().startup.Tongue; },
       "FR"},
  };
  // A new listener for each row starts with empty lists, so the announcements of earlier rows
  // cannot mix in.
  for (const Case& c : cases) {
    TestListener listener;
    listener.look = c.look;
    c.restore(*stateOwner);
    // Compares the whole list in order: a missing, repeated or additional announcement fails the
    // row just as a wrong aspect does.
    EXPECT_EQ(listener.heard, c.aspects) << c.name;
    // Has to be an ASSERT, since back() on an empty list is undefined.
    ASSERT_FALSE(listener.seen.isEmpty()) << c.name;
    // The listener saw the new value when the last announcement came.
    EXPECT_EQ(listener.seen.back(), c.wanted) << c.name;
  }
}

// Only the overlay's place at the end is fixed. The other four aspects must turn up somewhere, in
// any order and any number of times, so a window that waits for kOverlay finds the rest already
// loaded.
TEST_F(OwnerTest, LoadingAnOverlayAnnouncesTheOverlayLast) {
  ASSERT_TRUE(write(overlayFolder + "fields.ini", crlf({"Field=NAME"})));
  TestListener listener;
  listener.look = [] {
    // An announcement may come while the list has no first field; the bound is checked so that
    // looking then gives an empty text.
    return owner().state().fields.OverlayFields.upper_bound() > 0 ? owner().state().fields.OverlayFields[1].Field
                                                                  : QString();
  };
  // The folder is not passed in: it is the OverlayFolder that SetUp put into the state.
  workspace::load_overlay(*stateOwner, testsupport::fake_services());
  ASSERT_FALSE(listener.heard.empty());
  EXPECT_EQ(listener.heard.back(), Aspect::kOverlay);
  for (Aspect a : {Aspect::kProgrammes, Aspect::kFields, Aspect::kMachines, Aspect::kResults}) {
    EXPECT_NE(std::find(listener.heard.begin(), listener.heard.end(), a), listener.heard.end()) << static_cast<int>(a);
  }
  EXPECT_EQ(listener.seen.back(), "NAME");
}

// The readers return what the files hold and change nothing; only the
// restore_ routines put their values into the state.
TEST_F(OwnerTest, ReadersLeaveTheStateAlone) {
  ASSERT_TRUE(write(settings().LabelsFolder + "machines.ini", crlf({"Machine=Front", "Machine=Back"})));
  ASSERT_TRUE(write(overlayFolder + "bind.ini", crlf({"Machine=Back"})));
  ASSERT_TRUE(write(overlayFolder + "fields.ini", crlf({"Field=NAME", "Text=a", "Screen = 1280 720 50"})));
  ASSERT_TRUE(write(overlayFolder + "programme.ini", crlf({"Program=Main", "File=logo.times", "Odd=1"})));
  ASSERT_TRUE(write(root() + "KX-Labels_startup.ini", crlf({";x", "Tongue=DE"}, true)));
  ASSERT_TRUE(write(programFolder() + "KX-Labels.ini", crlf({"Max_Processes=9"})));
  TestListener listener;

  // What a reader depends on comes in as an argument: the settings here, and this very list for
  // the bindings below, where "Back" is found at place 2. The state's own machine list stays empty
  // throughout.
  const workspace::List<workspace::KXmach> machs =
      workspace::read_machines_ini(settings().LabelsFolder + "machines.ini", settings());
  ASSERT_EQ(machs.upper_bound(), 2);
  EXPECT_EQ(workspace::read_bind_ini(overlayFolder + "bind.ini", machs)[1], 2);
  // The screen size travels beside the fields in the result, as it belongs to the startup part of
  // the state and not to the fields.
  const workspace::FieldsFile fields = workspace::read_fields_ini(overlayFolder);
  EXPECT_EQ(fields.fields.OverlayFields[1].Texts[1], "a");
  EXPECT_EQ(fields.ScreenWidth, 1280);
  const workspace::ProgrammesFile programmes = workspace::read_programme_ini(overlayFolder);
  EXPECT_EQ(programmes.Programmes[1].Entries[1].File, "logo.times");
  EXPECT_EQ(programmes.Programmes.upper_bound(), 1);  // the line "odd" is passed over
  EXPECT_EQ(workspace::read_startup_ini(root() + "KX-Labels_startup.ini").Tongue, "DE");
  EXPECT_EQ(workspace::read_settings_ini(stateOwner->env(), programFolder() + "KX-Labels.ini").MaxProcesses, 9);
  EXPECT_EQ(workspace::read_command_line("/a /i:other.ini").SettingsFileOverride, "other.ini");

  // No announcement came, and the values below are checked as well, since an edit made past the
  // owner would be silent.
  EXPECT_TRUE(listener.heard.empty());
  const Workspace& w = owner().state();
  EXPECT_TRUE(w.machines.KXmachs.is_empty());
  EXPECT_TRUE(w.machines.BoundMachines.is_empty());
  EXPECT_TRUE(w.fields.OverlayFields[0].Field.isEmpty());
  EXPECT_EQ(w.startup.ScreenWidth, 1920);
  EXPECT_TRUE(w.programmes.Programmes.is_empty());
  EXPECT_EQ(w.startup.Tongue, "EN");
  EXPECT_EQ(w.settings.MaxProcesses, 4);
  EXPECT_TRUE(w.options.SettingsFileOverride.isEmpty());
}

}  // namespace
