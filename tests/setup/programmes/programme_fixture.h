/*
 * Gives each test a fresh state owner whose overlay points at a folder with real frame files, and
 * the means to compare what the editor writes with exact bytes. SetUp fills the disk first and
 * then the state: messages, folders, screens, rates. A test usually writes a programme.ini with
 * programme_file, lets the editor work on stateOwner, and then reads the result through programme,
 * entry_of and files or compares the saved file with saved_file. Both directions can build their
 * lines with head and entry, so input and expectation share one format. Questions asked meanwhile
 * are answered from a queue and recorded.
 */
#pragma once
// A programme folder for the editor's tests: an animated frame set "logo"
// (200 by 100, 60 frames of 40 ms), a still "card" (300 by 150), both with
// their first frame as PNG; a template folder; the target screens and rates
// of the resolution file; scripted answers to the message boxes.

#include <QStringList>

#include <deque>

#include "setup/programmes/programme_editor.h"
#include "setup/programmes/programme_editor_state.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/programme_file.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/fake_services.h"
#include "tests/support/image_fixture.h"

namespace programme_test {

class ProgrammeTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    // The base class goes first: stateOwner and base, used by all the steps below, come from it.
    WorkspaceTest::SetUp();
    workspace::load_default_MSG(*stateOwner);
    folder = base + "Labels/Show/";
    templ = base + "Templates/Show/";
    // The folders have to exist before the frame files are written into them.
    QDir().mkpath(folder);
    QDir().mkpath(templ);
    stateOwner->change(workspace::Aspect::kOverlay, [this](workspace::Workspace& w) {
      w.overlay.OverlayFolder = folder;
      w.overlay.TemplateFolder = templ;
    });
    // The first line of a times file is the size, width before height, and each further line is
    // one frame's time. Sixty lines of 40 make one pass of 2400 ms.
    QStringList logo = {"0200 0100"};
    for (int i = 0; i < 60; ++i) logo << "40";
    ASSERT_TRUE(write(folder + "logo.times", workspace_test::crlf(logo)));
    ASSERT_TRUE(write(folder + "logo.0000.png", testsupport::png_of_size(200, 100)));
    // One frame with the time 0 makes a still picture.
    ASSERT_TRUE(write(folder + "card.times", workspace_test::crlf({"0300 0150", "0"})));
    ASSERT_TRUE(write(folder + "card.0000.png", testsupport::png_of_size(300, 150)));
    stateOwner->change(workspace::Aspect::kSettings, [](workspace::Workspace& state) {
      workspace::VideoModes& v = state.video;
      for (const auto& [text, w, h] :
           std::vector<std::tuple<QString, int, int>>{{"1920x1080 (1080p, FullHD)", 1920, 1080},
                                                      {"3840x2160 (4K)", 3840, 2160},
                                                      {"4096x2160 (DCI)", 4096, 2160},
                                                      {"1280x1024 (SXGA)", 1280, 1024},
                                                      {"bad line", 0, 0}}) {
        // The last entry keeps its text but has the size 0 by 0, so the list also holds a line
        // that gives no usable screen.
        workspace::TvResolution r;
        r.Text = text;
        r.Width = w;
        r.Height = h;
        v.TvResolutions.append(r);
      }
      v.DefaultTvResolution = 1;
      for (const auto& [text, fps] : std::vector<std::pair<QString, int>>{{"60 *", 60}, {"50", 50}, {"25", 25}}) {
        workspace::TvFrameRate r;
        r.Text = text;
        r.Fps = fps;
        v.TvFrameRates.append(r);
      }
      v.DefaultTvFrameRate = 1;
    });
    // Fifty differs from the 60 of the first rate listed above, so a result shows which of the two
    // was used.
    stateOwner->change(workspace::Aspect::kStartup, [](workspace::Workspace& w) { w.startup.ScreenFps = 50; });
    // The callback holds this fixture's address and fills its members, so it is valid only while
    // the test object lives. SetUp sets it anew for each test.
    testsupport::fake_services().on_ask = [this](const QString& text, const QString&, workspace::Buttons,
                                                 workspace::BoxIcon) {
      asked << text;
      // A question beyond the scripted answers gets kOk, so a test that forgets one does not stop.
      // Checking asked shows which questions really came.
      if (answers.empty()) return workspace::Answer::kOk;
      const workspace::Answer a = answers.front();
      answers.pop_front();
      return a;
    };
  }

  // "programme.ini" of the folder from lines (CR LF).
  void programme_file(const QStringList& lines, const QString& where = QString()) {
    // The folder and the file name are simply joined, so a folder passed in must end with a slash.
    // Without one the overlay folder is used.
    ASSERT_TRUE(write((where.isEmpty() ? folder : where) + "programme.ini", workspace_test::crlf(lines)));
  }
  // The file as save_programme_ini writes it: header, then these lines.
  QByteArray saved_file(const QStringList& body) const {
    // The header is built by the program's own function from the same environment, so the
    // comparison does not depend on its wording.
    QStringList lines = {workspace::ini_header_line(stateOwner->env(), QStringLiteral("playback programme(s)"))};
    lines << body;
    return workspace_test::crlf(lines, true);
  }
  // A programme's head lines and an entry's lines in the file's order.
  static QStringList head(const QString& name, int id, int repeat) {
    // The block opens with an empty line and a rule, so blocks can be appended to one another
    // without adding separators.
    return {"", ";---------------------------------", "Program=" + name, "ProgramID=" + QString::number(id),
            "ProgramRepeat=" + QString::number(repeat)};
  }
  // The defaults describe an entry that plays once, at 0, 0, without delay or movement, so a test
  // names just the values that matter to it.
  struct E {
    QString file;
    int delay = 0, transparency = 0;
    bool move = false;
    int moveDur = 0;
    bool noAnimMove = false;
    int repeat = 1;
    bool noAnim = false;
    int x = 0, y = 0;
  };
  static QStringList entry(const E& e) {
    // Switches are written as -1 for on and 0 for off. E{"logo", 500}, for example, gives
    // "Delay=500", "MoveFromPrevious=0" and "Repeat=1".
    const auto sw = [](bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); };
    return {"",
            "File=" + e.file,
            "Delay=" + QString::number(e.delay),
            "Transparency=" + QString::number(e.transparency),
            "MoveFromPrevious=" + sw(e.move),
            "MoveFromPreviousDur=" + QString::number(e.moveDur),
            "NoAnimationMove=" + sw(e.noAnimMove),
            "Repeat=" + QString::number(e.repeat),
            "NoAnimation=" + sw(e.noAnim),
            "X=" + QString::number(e.x),
            "Y=" + QString::number(e.y)};
  }

  // The message table of the test's owner.
  const workspace::MessageTable& messages() const { return stateOwner->state().messages; }

  // The state is looked up on each call, so a call made after an edit shows the programme as the
  // edit left it.
  const workspace::Programme& programme(int n) const { return stateOwner->state().programmes.Programmes[n]; }
  const workspace::ProgrammeEntry& entry_of(int n, int k) const { return programme(n).Entries[k]; }
  // Names come in the entries' order with repeats kept, so one comparison checks an insertion, a
  // removal or a move.
  QStringList files(int n) const {
    QStringList out;
    for (const workspace::ProgrammeEntry& e : programme(n).Entries) out << e.File;
    return out;
  }

  programmes::ProgrammeEditorOwner editorState;  // the editor's own, fresh for each test
  QString folder;
  QString templ;
  QStringList asked;
  // Answers are taken from the front, so they are listed in the order the questions are expected.
  std::deque<workspace::Answer> answers;
};

}  // namespace programme_test
