// The command set against a fake main window: every query and command with
// its checks in order, its effect on the tables and its exact reply.

#include <QLocale>
#include <QRegularExpression>

#include "setup/control/control_commands.h"
#include "setup/control/control_protocol.h"
#include "setup/workspace/fields_file.h"
#include "tests/setup/control/control_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace control;
using workspace::owner;

// Takes a request along its whole path without a connection: the text is parsed, then handled
// against the shared owner and the fake host. reply() keeps the text alone; run() also gives
// Start, which tells whether a render or load is to follow.
class ControlCommandsTest : public control_test::ControlTest {
 protected:
  CommandOutcome run(const QString& request) {
    return handle_control_request(parse_control_request(request), workspace::owner(), host);
  }
  QString reply(const QString& request) { return run(request).Reply; }
};

TEST_F(ControlCommandsTest, QueriesWithoutAnOverlay) {
  owner().change(workspace::Aspect::kStartup,
                 [&](workspace::Workspace& w) { w.startup.ControlSN = QString::fromUtf8(u8"Stüdio"); });
  // The serial name goes out as UTF-8 with one character for each byte, so the ü is expected as C3
  // BC. The literal is cut after \xBC because a hex escape takes in all hex digits that follow,
  // and the d of "dio" is one.
  const std::pair<const char*, QString> cases[] = {
      {"", "OK"},
      {"MODEL?", "MODEL \"Tolsey ZEB Setup Application\""},
      {"prot-ver?", "PROT-VER 3000:02.10"},
      {"SN?", QString::fromLatin1("SN \"St\xC3\xBC"
                                  "dio\"")},
      {"VERSION?", "VERSION 3.237"},
      {"FACTORY", "FACTORY OK"},
      {"RESET", "RESET OK"},
      {"ZEB-APP-STATE?", "ZEB-APP-STATE 0,READY"},
      {"NONSENSE 1,2", "ERR 2 - invalid command"},
      {"CANT", "ERR 6 - application can not execute commands while in non-idle mode"},
  };
  for (const auto& c : cases) EXPECT_EQ(reply(c.first), c.second) << c.first;
  // The date and time separators are the locale's: an English one's as
  // written, a Finnish one's dots.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_TRUE(QRegularExpression("^BUILD-DATE \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$")
                  .match(reply("BUILD-DATE?"))
                  .hasMatch());
  QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
  const QString finnish = reply("BUILD-DATE?");
  // The default locale belongs to the whole process, so it is put back before the tests that
  // follow.
  QLocale::setDefault(QLocale::system());
  EXPECT_TRUE(
      QRegularExpression("^BUILD-DATE \\d{4}\\.\\d\\d\\.\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d$").match(finnish).hasMatch())
      << finnish.toStdString();
  // These words are sent without parameters, and error 26 must come before any check of those:
  // with an overlay open, a bare ZEB-BIND gives error 3 instead. The reply names the word in
  // capitals though it was sent in lower case.
  for (const char* word :
       {"ZEB-OVERLAY?", "ZEB-BIND?", "ZEB-RENDERED?", "ZEB-LOADED?", "ZEB-MACHINE-STATE?", "ZEB-PROGRAM?",
        "ZEB-PROGRAMS?", "ZEB-PROGRAM-DETAILS?", "ZEB-SETTEXT", "ZEB-SETLIST", "ZEB-SAVE-SETTINGS", "ZEB-BIND",
        "ZEB-RENDER", "ZEB-LOAD", "ZEB-LOAD-PLAY", "ZEB-PROGRAM", "ZEB-PLAN-PROGRAM"}) {
    EXPECT_EQ(reply(QString::fromLatin1(word).toLower()),
              QString::fromLatin1(word) + " ERR 26 - can't execute, select an overlay first");
  }
  EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(ControlCommandsTest, AppStates) {
  // The progress is 40 throughout, but only state 2 may show it. The place in expected is the
  // number of the state.
  host.progress = 40;
  const char* expected[] = {"ZEB-APP-STATE 0,READY", "ZEB-APP-STATE 1,USER IS ACTIVE",
                            "ZEB-APP-STATE 2,40%,BUSY RENDER-LOAD", "ZEB-APP-STATE 3,BUSY SCHEDULING"};
  for (int state = 0; state < 4; ++state) {
    owner().change(workspace::Aspect::kAppState,
                   [&](workspace::Workspace& w) { w.control.AppState = static_cast<workspace::AppStateCode>(state); });
    EXPECT_EQ(reply("ZEB-APP-STATE?"), expected[state]);
  }
}

TEST_F(ControlCommandsTest, SelectingAnOverlay) {
  // Four backslashes in the literal are two in the request, and these stand for one in the
  // folder's name. The host is therefore asked for Sport\Scores, while the reply doubles the
  // backslash again.
  EXPECT_EQ(reply("ZEB-OVERLAY \"Sport\\\\Scores\""), "ZEB-OVERLAY \"Sport\\\\Scores\"");
  EXPECT_EQ(host.calls, QStringList{"select Sport\\Scores"});
  EXPECT_EQ(reply("ZEB-OVERLAY?"), "ZEB-OVERLAY \"Sport\\\\Scores\"");

  host.calls.clear();
  host.overlayNodes.insert("Orphan");  // a node without its folder
  host.withoutTemplate.insert("News");
  // Plain has no programme.ini and Orphan no folder. The paths with ".." and "." would lead to
  // real overlays by a detour and are refused all the same, before the host is asked.
  for (const char* p1 : {"\"Plain\"", "\"..\\\\LABELS\\\\News\"", "\"/etc\"", "\"C:\\\\x\"", "\"\"", "\"Orphan\"",
                         "\"Sport\\\\.\\\\Scores\""}) {
    EXPECT_EQ(reply(QStringLiteral("ZEB-OVERLAY ") + p1), "ZEB-OVERLAY ERR 3 - invalid parameter") << p1;
  }
  EXPECT_TRUE(host.calls.isEmpty()) << host.calls.join(", ").toStdString();  // no folder outside was tried
  write(base + "LABELS/Ghost/programme.ini", "x");                           // a folder the tree does not show
  // Ghost is the reverse of Orphan: its file is on disk, but the host has no node for it.
  EXPECT_EQ(reply("ZEB-OVERLAY Ghost"), "ZEB-OVERLAY ERR 3 - invalid parameter");
  EXPECT_EQ(reply("ZEB-OVERLAY News"), "ZEB-OVERLAY ERR 3 - invalid parameter");  // opened, but no template
}

TEST_F(ControlCommandsTest, FieldTextsAndLists) {
  open("News");
  text_field({"old", "second"});
  list_field({"a", "b", "c"});
  text_field({});
  // Starts on the second text, so that the first ZEB-SETTEXT can be seen to select text 1 as well
  // as write it.
  owner().change(workspace::Aspect::kFields, [](workspace::Workspace& w) { w.fields.OverlayFields[1].Selected = 2; });
  const workspace::OverlayField& text = owner().state().fields.OverlayFields[1];

  // A plain quote would end the parameter, so it is sent as \22, its hex code. The field holds the
  // quote itself and the reply escapes it again.
  EXPECT_EQ(reply("ZEB-SETTEXT 1,\"a\\22b\""), "ZEB-SETTEXT 1,\"a\\22b\"");
  EXPECT_EQ(text.Texts[1], "a\"b");
  EXPECT_EQ(text.Texts[2], "second");
  EXPECT_EQ(text.Selected, 1);
  EXPECT_EQ(host.calls, QStringList{"fields"});
  EXPECT_EQ(reply(QStringLiteral("ZEB-SETTEXT 1,\"") + utf8_wire(QString::fromUtf8(u8"Grüße")) + "\""),
            QStringLiteral("ZEB-SETTEXT 1,\"") + utf8_wire(QString::fromUtf8(u8"Grüße")) + "\"");
  EXPECT_EQ(text.Texts[1], QString::fromUtf8(u8"Grüße"));

  // A NUL ends the text: the field keeps what the reply names.
  EXPECT_EQ(reply(QString::fromLatin1("ZEB-SETTEXT 1,\"before\0after\"", 28)), "ZEB-SETTEXT 1,\"before\"");
  // The request is built with its length, 28, because fromLatin1 would otherwise stop at the NUL
  // and the part after it would never be sent.
  EXPECT_EQ(text.Texts[1], "before");

  // A text field without texts keeps the text it is sent.
  EXPECT_EQ(reply("ZEB-SETTEXT 3,new"), "ZEB-SETTEXT 3,\"new\"");
  EXPECT_EQ(owner().state().fields.OverlayFields[3].Texts[1], "new");
  // The field began with no texts, so Count has to rise from 0 to 1 together with the new entry.
  EXPECT_EQ(owner().state().fields.OverlayFields[3].Count, 1);

  // A good ZEB-SETLIST is answered under the word ZEB-SETSEL; an error keeps the word that was
  // sent.
  EXPECT_EQ(reply("ZEB-SETLIST 2,3"), "ZEB-SETSEL 2,3");
  EXPECT_EQ(owner().state().fields.OverlayFields[2].Selected, 3);
  host.calls.clear();
  // The cases are a text sent to the list, a choice sent to a text field, field numbers outside 1
  // to 3 and choices outside 1 to 3. None may reach the host or move the selection.
  for (const char* bad : {"ZEB-SETTEXT 2,x", "ZEB-SETTEXT 0,x", "ZEB-SETTEXT 4,x", "ZEB-SETLIST 1,1", "ZEB-SETLIST 2,4",
                          "ZEB-SETLIST 2,0", "ZEB-SETLIST 9,1"}) {
    const QString word = QString::fromLatin1(bad).section(' ', 0, 0);
    EXPECT_EQ(reply(bad), word + " ERR 3 - invalid parameter") << bad;
  }
  EXPECT_TRUE(host.calls.isEmpty());
  EXPECT_EQ(owner().state().fields.OverlayFields[2].Selected, 3);

  EXPECT_EQ(reply("ZEB-SAVE-SETTINGS"), "ZEB-SAVE-SETTINGS OK");
  EXPECT_EQ(host.calls, QStringList{"save"});
  // A settings file that cannot be written is an error of the command.
  host.saveFails = true;
  EXPECT_EQ(reply("zeb-save-settings"), "ZEB-SAVE-SETTINGS ERR 42 - Disk/file read/write error");
}

// A list read from "fields.ini" whose key follows an empty one keeps the
// choices written under the empty key: the controller may pick each of them.
TEST_F(ControlCommandsTest, AListReadFromItsFileTakesEveryChoiceItHolds) {
  open("News");
  ASSERT_TRUE(write(owner().state().overlay.OverlayFolder + "fields.ini",
                    workspace_test::crlf({"List =", "Text = red", "Text = blue", "List = COLOR"}, true)));
  workspace::restore_fields_ini(workspace::owner());
  // The two List lines make one field with two choices, so 2 is accepted below and 3 is refused.
  ASSERT_EQ(owner().state().fields.OverlayFields.upper_bound(), 1);
  EXPECT_EQ(reply("ZEB-SETLIST 1,2"), "ZEB-SETSEL 1,2");
  EXPECT_EQ(owner().state().fields.OverlayFields[1].Selected, 2);
  EXPECT_EQ(reply("ZEB-SETLIST 1,3"), "ZEB-SETLIST ERR 3 - invalid parameter");
}

TEST_F(ControlCommandsTest, BindingChangesOnlyWhenTheRequestIsGood) {
  open("News");
  bind({2});
  EXPECT_EQ(reply("ZEB-BIND?"), "ZEB-BIND B01");
  // Machine names keep their case, unlike command words, so a01 is unknown. An unknown name at the
  // end refuses the request, as in A01 X99, while the one at the start of the good request below
  // is passed over. A refusal leaves B01 bound and writes no file.
  for (const char* bad : {"ZEB-BIND", "ZEB-BIND \"\"", "ZEB-BIND A01 X99", "ZEB-BIND a01"}) {
    EXPECT_EQ(reply(bad), "ZEB-BIND ERR 3 - invalid parameter") << bad;
    EXPECT_EQ(owner().state().machines.BoundMachines.count(), 1);
    EXPECT_EQ(owner().state().machines.BoundMachines[1], 2);
  }
  EXPECT_FALSE(QFile::exists(base + "LABELS/News/bind.ini"));

  EXPECT_EQ(reply("ZEB-BIND X99 C01 A01 C01"), "ZEB-BIND X99 C01 A01 C01");
  // The command's reply repeats the names as sent, but the query shows what was bound: X99 is
  // gone, C01 stands once, and the order is that of the request.
  EXPECT_EQ(reply("ZEB-BIND?"), "ZEB-BIND C01 A01");
  EXPECT_EQ(host.calls, QStringList{"bound"});
  const QByteArray file = read(base + "LABELS/News/bind.ini");
  EXPECT_TRUE(file.contains("Machine = C01\r\nMachine = A01")) << file.toStdString();
  bind({});
  EXPECT_EQ(reply("ZEB-BIND?"), "ZEB-BIND");
}

TEST_F(ControlCommandsTest, RenderedAndLoadedStates) {
  open("News");
  EXPECT_EQ(reply("ZEB-RENDERED?"), "ZEB-RENDERED 0,0");
  owner().change(workspace::Aspect::kResults, [](workspace::Workspace& w) {
    workspace::RenderResult& r = w.runs.render;
    // One-digit parts check the padding: 9, 5 and 7 must come out as 09:05:07. The number after
    // the time is the count of errors, here 2.
    r.RenderTime = QDateTime(QDate(2026, 12, 1), QTime(9, 5, 7));
    r.RenderErrors.append("e1");
    r.RenderErrors.append("e2");
  });
  EXPECT_EQ(reply("ZEB-RENDERED?"), "ZEB-RENDERED 2026-12-01 09:05:07,2");

  EXPECT_EQ(reply("ZEB-LOADED?"), "ZEB-LOADED 0,1");  // nothing bound
  bind({1, 2});
  EXPECT_EQ(reply("ZEB-LOADED?"), "ZEB-LOADED 0,0");  // no results
  // The three tables run in parallel, so one result is appended to all of them in a single change
  // and its parts share an index. An empty error text means a good load.
  auto result = [&](int32_t machine, QDateTime at, const QString& error) {
    owner().change(workspace::Aspect::kResults, [&](workspace::Workspace& w) {
      w.results.ResultMachines.append(machine);
      w.results.ResultTimes.append(at);
      w.results.ResultErrors.append(error);
    });
  };
  result(2, QDateTime(QDate(2026, 12, 2), QTime(10, 0, 0)), "E 4");
  EXPECT_EQ(reply("ZEB-LOADED?"), "ZEB-LOADED 0,-2");  // no good load: no time
  // The good load of machine 1 gives the reply its time. The error of machine 2 stays in the table
  // and keeps the second number below 0.
  result(1, QDateTime(QDate(2026, 12, 2), QTime(11, 30, 0)), QString());
  EXPECT_EQ(reply("ZEB-LOADED?"), "ZEB-LOADED 2026-12-02 11:30:00,-1");
}

TEST_F(ControlCommandsTest, MachinesAndProgrammes) {
  open("News");
  // B01 is left out on purpose: the checks of pending actions below must find it untouched.
  bind({1, 3});
  programme("Morning", 7, 2);
  programme(QString::fromUtf8(u8"Späť"), 8, 0);
  devices::DeviceLinkState& link = host.link;

  EXPECT_EQ(reply("ZEB-MACHINE-STATE?"), "ZEB-MACHINE-STATE 255,OFFLINE OR NOT BOUND");
  // Until online_reply_seen is set, the machine counts as offline, and these commands are refused
  // with error 25 even where the programme number is good.
  for (const char* word : {"ZEB-MACHINE-STOP", "ZEB-MACHINE-PLAY", "ZEB-MACHINE-PAUSE", "ZEB-PROGRAM 1"}) {
    EXPECT_EQ(reply(word),
              QString::fromLatin1(word).section(' ', 0, 0) + " ERR 25 - can't execute while in loading state");
  }
  link.online_reply_seen = true;
  // The machine's numbers differ from those of the reply: 1 goes out as 3 and 3 as 4, while 2 and
  // 0 stay as they are.
  const std::pair<int32_t, const char*> states[] = {
      {1, "3,PLAYING"}, {2, "2,STOPPED"}, {3, "4,PAUSED"}, {0, "0,UNKNOWN"}};
  for (const auto& s : states) {
    link.online_play_state = static_cast<workspace::PlayStateCode>(s.first);  // the machine's number
    EXPECT_EQ(reply("ZEB-MACHINE-STATE?"), QStringLiteral("ZEB-MACHINE-STATE ") + s.second);
  }

  auto pending = [] {
    const auto& m = owner().state().machines.KXmachs;
    return QString("%1 %2 %3")
        .arg(static_cast<int>(m[1].PendingAction))
        .arg(static_cast<int>(m[2].PendingAction))
        .arg(static_cast<int>(m[3].PendingAction));
  };
  EXPECT_EQ(reply("ZEB-MACHINE-STOP"), "ZEB-MACHINE-STOP OK");
  EXPECT_EQ(pending(), "2 0 2");
  EXPECT_EQ(reply("ZEB-MACHINE-PAUSE"), "ZEB-MACHINE-PAUSE OK");
  EXPECT_EQ(pending(), "3 0 3");
  // The loop above left the play state at 0, unknown, so it is set to paused before play is asked
  // for.
  link.online_play_state = workspace::PlayStateCode::kPaused;
  EXPECT_EQ(reply("ZEB-MACHINE-PLAY"), "ZEB-MACHINE-PLAY OK");
  EXPECT_EQ(pending(), "4 0 4");

  EXPECT_EQ(reply("ZEB-PROGRAMS?"), "ZEB-PROGRAMS 2");
  // The reply gives the place in the table, then the programme's ID, its repeat count and its
  // name. Commands take the place, not the ID: 1 means "Morning", whose ID is 7.
  EXPECT_EQ(reply("ZEB-PROGRAM-DETAILS? 1"), "ZEB-PROGRAM-DETAILS 1,7 2 \"Morning\"");
  EXPECT_EQ(reply("ZEB-PROGRAM-DETAILS? 0"), "ZEB-PROGRAM-DETAILS? ERR 3 - invalid parameter");
  EXPECT_EQ(reply("ZEB-PROGRAM-DETAILS? 3"), "ZEB-PROGRAM-DETAILS? ERR 3 - invalid parameter");
  const QString spat = QStringLiteral("\"") + utf8_wire(QString::fromUtf8(u8"Späť")) + "\"";
  EXPECT_EQ(reply("ZEB-PROGRAM 2"), "ZEB-PROGRAM 2," + spat);
  EXPECT_EQ(reply("ZEB-PLAN-PROGRAM 1"), "ZEB-PLAN-PROGRAM 1,\"Morning\"");
  EXPECT_EQ(reply("ZEB-PROGRAM 3"), "ZEB-PROGRAM ERR 3 - invalid parameter");
  // The refused ZEB-PROGRAM 3 leaves no entry, and the last word tells an immediate change from a
  // planned one.
  EXPECT_EQ(host.calls, (QStringList{"programme 2 now", "programme 1 next"}));
  link.online_program = 2;
  EXPECT_EQ(reply("ZEB-PROGRAM?"), "ZEB-PROGRAM 2," + spat);
  // Place 0 stands for no programme and is answered with an empty name, not with an error.
  link.online_program = 0;
  EXPECT_EQ(reply("ZEB-PROGRAM?"), "ZEB-PROGRAM 0,\"\"");
}

TEST_F(ControlCommandsTest, RenderAndLoadAreStartedLater) {
  open("News");
  // The outcome holds the reply and, in Start, the run that is still to be started; the handler
  // does not call run_render() itself.
  const CommandOutcome render = run("zeb-render");
  EXPECT_EQ(render.Reply, "ZEB-RENDER 1,STARTED");
  EXPECT_EQ(render.Start, workspace::UnattendedCode::kRenderRequested);

  const CommandOutcome load = run("ZEB-LOAD");
  EXPECT_EQ(load.Reply, "ZEB-LOAD 1,STARTED");
  EXPECT_EQ(load.Start, workspace::UnattendedCode::kLoadRequested);
  EXPECT_FALSE(owner().state().startup.PlayAfterLoad);

  host.stop = true;  // the previous run was stopped: reported, started all the same
  const CommandOutcome play = run("ZEB-LOAD-PLAY");
  EXPECT_EQ(play.Reply, "ZEB-LOAD-PLAY ERR 24");
  EXPECT_EQ(play.Start, workspace::UnattendedCode::kLoadRequested);
  // Both load commands ask for the same Start value, so PlayAfterLoad is what tells them apart:
  // ZEB-LOAD leaves it off and ZEB-LOAD-PLAY turns it on, even when the reply reports the earlier
  // stop.
  EXPECT_TRUE(owner().state().startup.PlayAfterLoad);
  EXPECT_TRUE(host.calls.filter("render").isEmpty());  // nothing runs inside the reply
}

}  // namespace
