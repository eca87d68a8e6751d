// Opening an overlay and the render decision.

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include "setup/workspace/fields_file.h"
#include "setup/workspace/frame_list.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/overlay_loading.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/templates_register.h"
#include "tests/support/fake_services.h"
#include "workspace_fixture.h"

namespace {

using workspace_test::crlf;

// Fixed times an hour apart: a file at kOlder predates the source and one at kNewer follows it.
// The results do not depend on the clock or on how fast the files are written.
const QDateTime kSource(QDate(2017, 3, 1), QTime(10, 0, 0));
const QDateTime kOlder = kSource.addSecs(-3600);
const QDateTime kNewer = kSource.addSecs(3600);

// Lays out a template folder with sources and an overlay folder with rendered files, sets their
// times, and asks render_needed for its decision. The result is 0 when nothing needs rendering,
// otherwise the reason: 1 no source, 2 a frame older than the source, 3 a frame missing, 4 a
// descriptor that differs from the one last rendered, 5 no times file, 6 a times file older than
// the source.
class RenderNeededTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    use_folders("");
  }

 public:  // the case table's changes use them
  // A fresh pair of template and overlay folders below `sub`.
  void use_folders(const QString& sub) {
    // The members and the state must name the same folders, since the helpers write to the
    // members' paths and render_needed looks only at the state. The trailing slashes are needed
    // because file names are simply appended.
    templ = base + sub + "Templates/Shop/Main/";
    folder = base + sub + "Labels/Show/";
    QDir().mkpath(templ);
    QDir().mkpath(folder);
    stateOwner->change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.TemplateFolder = templ; });
    stateOwner->change(workspace::Aspect::kOverlay,
                       [&](workspace::Workspace& w) { w.overlay.TemplateName = "Shop/Main"; });
    stateOwner->change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.OverlayFolder = folder; });
  }
  void file(const QString& path, const QDateTime& time, const QByteArray& bytes = "x") {
    // A failed ASSERT in a helper leaves only the helper. The test is marked as failed but runs
    // on, here without setting the time.
    ASSERT_TRUE(write(path, bytes));
    touch(path, time);
  }
  void touch(const QString& path, const QDateTime& time) {
    QFile f(path);
    // A file time can only be set on an open file. ReadWrite keeps the content, but it also
    // creates a missing file, so touching a wrong path makes an empty file there.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
  }
  // A graphic with a PSD source and a complete render newer than it: the
  // times file keeps the spelling `name` ("Logo" gives "Logo.times").
  void rendered(const QString& name, int frames = 3) {
    file(templ + name + ".psd", kSource);
    QStringList lines{"100 50"};
    for (int i = 0; i < frames; ++i) lines << "40";
    // A still graphic has a single frame with a delay of 0; this replaces the list built above.
    if (frames == 1) lines = QStringList{"100 50", "0"};
    file(folder + name + ".times", kNewer, crlf(lines));
    // Frames are numbered from 0 with four digits, so three frames end at name.0002.png.
    for (int i = 0; i < frames; ++i) file(folder + name + QString(".%1.png").arg(i, 4, 10, QChar('0')), kNewer);
  }
  void descriptor(const QByteArray& ini, const QByteArray& used) {
    // The current descriptor lives in the state, while the one used for the last render lies on
    // disk as tv_descr.used. Passing the same bytes twice means that nothing has changed since.
    stateOwner->change(workspace::Aspect::kOverlay,
                       [&](workspace::Workspace& w) { w.overlay.DescriptorText = common::DescriptorText(ini); });
    file(folder + "tv_descr.used", kNewer, used);
  }
  void programme(const QStringList& files) {
    workspace::Programme p;
    for (const QString& f : files) {
      workspace::ProgrammeEntry e;
      e.File = f;
      p.Entries.append(e);
    }
    // Each call appends another programme, so a test that needs a clean start has to clear the
    // list itself.
    stateOwner->change(workspace::Aspect::kProgrammes,
                       [&](workspace::Workspace& w) { w.programmes.Programmes.append(p); });
  }

  QString templ;
  QString folder;
};

TEST_F(RenderNeededTest, EachCodeInTurn) {
  // The name contains single \xE9 bytes, which are not valid UTF-8; they must survive unchanged
  // for the two descriptors to compare as equal.
  const QByteArray desc = "Template = Shop/Main\r\nName = \xE9t\xE9\r\n";
  struct Case {
    // Each case starts from a complete, up-to-date render and makes one change. The GIF case shows
    // that the source is found in another case and format, a rename leaving its time as it was.
    // The last case shows that a frame exactly as old as its source still counts as current.
    const char* what;
    int code;
    std::function<void(RenderNeededTest&)> change;
  } cases[] = {
      {"all rendered, descriptor unchanged", 0, [](RenderNeededTest&) {}},
      {"no source", 1, [](RenderNeededTest& t) { QFile::remove(t.templ + "Logo.psd"); }},
      {"first frame older", 2, [](RenderNeededTest& t) { t.touch(t.folder + "Logo.0000.png", kOlder); }},
      {"last frame older", 2, [](RenderNeededTest& t) { t.touch(t.folder + "Logo.0002.png", kOlder); }},
      {"first frame missing", 3, [](RenderNeededTest& t) { QFile::remove(t.folder + "Logo.0000.png"); }},
      {"last frame missing", 3, [](RenderNeededTest& t) { QFile::remove(t.folder + "Logo.0002.png"); }},
      {"descriptor changed", 4,
       [](RenderNeededTest& t) { t.file(t.folder + "tv_descr.used", kNewer, "Template = Old\r\n"); }},
      {"never rendered descriptor", 4, [](RenderNeededTest& t) { QFile::remove(t.folder + "tv_descr.used"); }},
      {"times file missing", 5, [](RenderNeededTest& t) { QFile::remove(t.folder + "Logo.times"); }},
      {"times file older", 6, [](RenderNeededTest& t) { t.touch(t.folder + "Logo.times", kOlder); }},
      {"gif source", 0, [](RenderNeededTest& t) { QFile::rename(t.templ + "Logo.psd", t.templ + "logo.GIF"); }},
      {"png source newer than the times file", 6,
       [](RenderNeededTest& t) {
         // The PNG source is a minute newer than the times file and also than the frames, yet the
         // answer is 6 and not 2: the times file is judged before the frames.
         QFile::remove(t.templ + "Logo.psd");
         t.file(t.templ + "Logo.0000.png", kNewer.addSecs(60));
       }},
      {"frame equal in time to the source", 0,
       [](RenderNeededTest& t) { t.touch(t.folder + "Logo.0001.png", kSource); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    // New folders c0/, c1/ and so on keep the files removed or touched by one case away from the
    // next.
    use_folders(QString("c%1/").arg(n++));
    rendered("Logo");
    descriptor(desc, desc);
    stateOwner->change(workspace::Aspect::kProgrammes,
                       [&](workspace::Workspace& w) { w.programmes.Programmes.clear(); });
    programme({"logo.times"});  // lower-cased, as stored; found as "Logo.times"
    // The change must come after the complete render has been laid out, or the helpers would write
    // over it.
    c.change(*this);
    EXPECT_EQ(workspace::render_needed(stateOwner->state()), c.code) << c.what;
  }
}

TEST_F(RenderNeededTest, PsdTimeBeatsGif) {
  // The sources are from 10:00 (PSD) and 8:00 (GIF), the times file from 9:00. Measured against
  // the PSD it is too old and gives 6; with the PSD gone only the GIF counts and the same file is
  // new enough.
  rendered("Logo");
  file(templ + "Logo.gif", kSource.addSecs(-7200));
  descriptor("d", "d");
  programme({"Logo.times"});
  touch(folder + "Logo.times", kOlder);  // newer than the GIF, older than the PSD
  EXPECT_EQ(workspace::render_needed(stateOwner->state()), 6);
  QFile::remove(templ + "Logo.psd");
  EXPECT_EQ(workspace::render_needed(stateOwner->state()), 0);
}

TEST_F(RenderNeededTest, StillGraphicHasOneFrame) {
  // With a single frame the first is also the last, so removing .0000.png is enough to give 3.
  rendered("still", 1);
  descriptor("", "");
  programme({"still.times"});
  EXPECT_EQ(workspace::render_needed(stateOwner->state()), 0);
  QFile::remove(folder + "still.0000.png");
  EXPECT_EQ(workspace::render_needed(stateOwner->state()), 3);
}

TEST_F(RenderNeededTest, SharedGraphicOnceAndCollectionOrder) {
  rendered("a");
  rendered("c");
  // The entries are checked in programme order and the first reason found is returned: "a" is
  // fine, the blank is passed over and "c" gives 6 before "b" is reached. A.TIMES is the same
  // graphic as a.times.
  touch(folder + "c.times", kOlder);  // 6
  descriptor("d", "d");
  programme({"a.times", "<blank>", "c.times"});
  programme({"A.TIMES", "b.times"});  // b has no render at all: 5, but c comes first
  EXPECT_EQ(workspace::render_needed(stateOwner->state()), 6);
  touch(folder + "c.times", kNewer);
  // "b" has neither a source nor a times file. The answer is 5 and not 1, so a missing times file
  // is noticed before a missing source.
  EXPECT_EQ(workspace::render_needed(stateOwner->state()), 5);
  rendered("b");
  EXPECT_EQ(workspace::render_needed(stateOwner->state()), 0);
}

TEST_F(RenderNeededTest, BlankEntriesOnlyLeaveTheDescriptor) {
  // Entries in angle brackets have no files behind them, which leaves the descriptor as the only
  // possible reason to render.
  programme({"<blank>", "<pause>"});
  descriptor("Template = Shop/Main\r\n", "Template = Shop/Main\r\n");
  EXPECT_EQ(workspace::render_needed(stateOwner->state()), 0);
  descriptor("Template = Shop/Main\r\n", "Template = Shop/Main");  // byte for byte
  EXPECT_EQ(workspace::render_needed(stateOwner->state()), 4);
  QFile::remove(folder + "tv_descr.used");
  // An empty descriptor with no tv_descr.used counts as unchanged, whereas a filled one without
  // that file gives 4.
  stateOwner->change(workspace::Aspect::kOverlay, [](workspace::Workspace& w) {
    w.overlay.DescriptorText = common::DescriptorText();
  });  // no descriptor, never rendered
  EXPECT_EQ(workspace::render_needed(stateOwner->state()), 0);
}

TEST_F(RenderNeededTest, NoTemplateIsZeroWhateverTheFolderHolds) {
  // Both a graphic without files and differing descriptors are present, each a reason on its own.
  // Without a template folder there is nothing to render from, so the answer is still 0.
  programme({"missing.times"});
  descriptor("a", "b");
  stateOwner->change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.TemplateFolder.clear(); });
  EXPECT_EQ(workspace::render_needed(stateOwner->state()), 0);
}

TEST_F(RenderNeededTest, UnusableFilesCountAsReasons) {
  rendered("Logo");
  descriptor("d", "d");
  programme({"logo.times"});
  // A middle frame is used here, so frames between the first and the last are looked at as well. A
  // path that exists but is a folder counts as a missing frame.
  QFile::remove(folder + "Logo.0001.png");
  QDir().mkpath(folder + "Logo.0001.png");  // a folder where a frame belongs
  EXPECT_EQ(workspace::render_needed(stateOwner->state()), 3);
  // The folder has to go before a file of the same name can be written. With the frame restored,
  // the next answer comes from the descriptor alone.
  QDir().rmdir(folder + "Logo.0001.png");
  file(folder + "Logo.0001.png", kNewer);
  QFile::remove(folder + "tv_descr.used");
  // A folder in place of tv_descr.used cannot be read, which is treated like a descriptor that was
  // never rendered.
  QDir().mkpath(folder + "tv_descr.used");
  EXPECT_EQ(workspace::render_needed(stateOwner->state()), 4);
}

class LoadOverlayTest : public workspace_test::WorkspaceTest {};

// Opens a complete overlay and checks each table it fills, then empties those tables and runs the
// single readers to show that they give the same content.
TEST_F(LoadOverlayTest, FillsTheTablesInOrderAndAsksForTheTimesFiles) {
  load_settings();
  const QString templates = stateOwner->state().settings.TemplatesFolder;
  const QString labels = stateOwner->state().settings.LabelsFolder;
  ASSERT_FALSE(templates.isEmpty());
  ASSERT_FALSE(labels.isEmpty());
  const QString templ = templates + "Shop/Main/";
  const QString folder = labels + "Show/";
  ASSERT_TRUE(write(templ + "programme.ini", crlf({"Program=T"})));
  ASSERT_TRUE(write(templ + "logo.psd", "psd"));
  // This line is the only link to the template: the test sets just the overlay folder, and the
  // template folder has to be found from here.
  ASSERT_TRUE(write(folder + "tv_descr.ini", crlf({"Template = Shop/Main"})));
  ASSERT_TRUE(write(folder + "fields.ini", crlf({"Field = TITLE", "Text = News"})));
  ASSERT_TRUE(
      write(folder + "programme.ini", crlf({"Program=Show", "ProgramID=3", "", "File=logo.times", "Delay=40"})));
  ASSERT_TRUE(write(folder + "bind.ini", crlf({"Machine=Hall"})));
  // The file name contains the machine name in lower case, which ties the result to Hall. Its
  // "ERROR:02" is expected in the state as error "2".
  ASSERT_TRUE(write(folder + "temp/pellamhall.end.state", crlf({"ERROR:02 communication error"})));
  ASSERT_TRUE(write(labels + "machines.ini", crlf({"Machine=Foyer", "IP Settings=10.0.0.1:5000 TCP 0", "",
                                                   "Machine=Hall", "IP Settings=10.0.0.2:5000 TCP 1"})));
  // The machine list must be in the state before the overlay is opened, because bind.ini holds
  // names that are turned into record numbers. Hall is the second record, hence the 2 expected for
  // the binding and the result.
  workspace::restore_machines_ini(*stateOwner);
  workspace::scan_templates(*stateOwner);

  QStringList calls;
  testsupport::fake_services().on_render = [&](const QString& t, const QString& p, const QString& target) {
    calls << t << p << target;
    // The render service brings the times files up to date.
    write(target + "logo.times", crlf({"320 200", "40", "60"}));
    return 0;
  };
  stateOwner->change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.OverlayFolder = folder; });
  workspace::load_overlay(*stateOwner, testsupport::fake_services());

  // Each call adds three texts, so equality with three also shows that rendering was asked for
  // exactly once.
  EXPECT_EQ(calls, (QStringList{templates, "Shop/Main", folder}));
  const workspace::Workspace& ws = stateOwner->state();
  EXPECT_EQ(ws.overlay.TemplateFolder, templ);
  ASSERT_EQ(ws.programmes.Programmes.upper_bound(), 1);
  EXPECT_EQ(ws.programmes.Programmes[1].Program, "Show");
  ASSERT_EQ(ws.programmes.Programmes[1].Entries.upper_bound(), 1);
  EXPECT_EQ(ws.programmes.Programmes[1].Entries[1].frames.FrameCount, 2);  // from the new times file
  EXPECT_EQ(ws.programmes.Programmes[1].Entries[1].frames.Duration, 100);
  ASSERT_EQ(ws.FrameSets.upper_bound(), 1);
  ASSERT_EQ(ws.fields.OverlayFields.upper_bound(), 1);
  EXPECT_EQ(ws.fields.OverlayFields[1].Field, "TITLE");
  ASSERT_EQ(ws.machines.BoundMachines.upper_bound(), 1);
  EXPECT_EQ(ws.machines.BoundMachines[1], 2);
  ASSERT_EQ(ws.results.ResultMachines.upper_bound(), 1);
  EXPECT_EQ(ws.results.ResultMachines[1], 2);
  EXPECT_EQ(ws.results.ResultErrors[1], "2");

  // The same as the readers one by one.
  const workspace::Workspace loaded = ws;
  // The state was copied into "loaded" first because ws refers to the live state, which these
  // changes empty.
  stateOwner->change(workspace::Aspect::kProgrammes, [&](workspace::Workspace& w) { w.programmes = {}; });
  stateOwner->change(workspace::Aspect::kFields, [&](workspace::Workspace& w) { w.fields = {}; });
  stateOwner->change(workspace::Aspect::kProgrammes, [&](workspace::Workspace& w) { w.FrameSets.clear(); });
  stateOwner->change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.BoundMachines.clear(); });
  stateOwner->change(workspace::Aspect::kResults, [&](workspace::Workspace& w) { w.results = {}; });
  // The order matters here: the programme entries must exist before the times can be filled into
  // them. No render is asked for this time; logo.times is still on disk from the first pass.
  workspace::restore_programme_ini(*stateOwner, folder);
  workspace::restore_fields_ini(*stateOwner);
  workspace::Discover_Template(*stateOwner);
  workspace::Populate_Programme_from_Times(*stateOwner);
  workspace::restore_bind_ini(*stateOwner);
  workspace::restore_pellam_results(*stateOwner);
  EXPECT_EQ(stateOwner->state().overlay.DescriptorText.bytes(), loaded.overlay.DescriptorText.bytes());
  EXPECT_EQ(stateOwner->state().overlay.TemplateName, loaded.overlay.TemplateName);
  EXPECT_EQ(stateOwner->state().programmes.Programmes[1].Entries[1].frames.FrameNames[2],
            loaded.programmes.Programmes[1].Entries[1].frames.FrameNames[2]);
  EXPECT_EQ(stateOwner->state().fields.OverlayFields[1].Texts.upper_bound(),
            loaded.fields.OverlayFields[1].Texts.upper_bound());
  EXPECT_EQ(stateOwner->state().machines.BoundMachines[1], loaded.machines.BoundMachines[1]);
  EXPECT_EQ(stateOwner->state().results.ResultTimes[1], loaded.results.ResultTimes[1]);
}

TEST_F(LoadOverlayTest, OverlayWithoutTemplateOrFiles) {
  load_settings();
  const QString folder = stateOwner->state().settings.LabelsFolder + "Empty/";
  QDir().mkpath(folder);
  QStringList calls;
  // The render service is still called when the overlay has no descriptor, then with an empty
  // template name. It writes nothing here, so the tables must stay empty.
  testsupport::fake_services().on_render = [&](const QString& t, const QString& p, const QString& target) {
    calls << t << p << target;
    return 0;
  };
  stateOwner->change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.OverlayFolder = folder; });
  workspace::load_overlay(*stateOwner, testsupport::fake_services());
  EXPECT_EQ(calls, (QStringList{stateOwner->state().settings.TemplatesFolder, "", folder}));
  EXPECT_EQ(stateOwner->state().overlay.TemplateFolder, "");
  EXPECT_TRUE(stateOwner->state().FrameSets.is_empty());
  EXPECT_TRUE(stateOwner->state().machines.BoundMachines.is_empty());
  EXPECT_TRUE(stateOwner->state().results.ResultMachines.is_empty());
  // With no template folder set, the decision is 0 although nothing has ever been rendered.
  EXPECT_EQ(workspace::render_needed(stateOwner->state()), 0);
}

}  // namespace
