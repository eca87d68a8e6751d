// The generator command file "pictor.bin" and the render batch "pictor.cmd",
// byte for byte, for a table of templates and overlays.

#include <QFile>
#include <QThread>

#include "common/entangle.h"
#include "common/pathnames.h"
#include "setup/pipeline/render_batch.h"
#include "tests/setup/pipeline/pipeline_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using workspace::owner;

// Builds the expected batch here, line by line, rather than from the writer's own pieces, so a
// changed order, blank or line end in the written file shows up as a difference.
class RenderBatchTest : public pipeline_test::PipelineTest {
 protected:
  // The batch as it must stand, from the folders' short forms.
  QByteArray expected(bool copyProgramme, bool framesplit, bool pngquant) const {
    // The last character, the closing separator, is cut because the lines below add their own "/".
    // The target of the programme copy keeps its separator.
    const QString p = common::ShortPath(programFolder()).chopped(1);
    const QString t = common::ShortPath(templ).chopped(1);
    // Two patterns are needed: "pictor.*.state" wants a dot right after "pictor" and so misses the
    // pictor1 files.
    QStringList l{"Del /q pictor.*.state", "Del /q pictor1.*.state"};
    if (copyProgramme) l << "Copy /y " + t + "/programme.ini " + common::ShortPath(folder);
    // If the generator leaves no end state, the batch writes one with ERROR:0, so the later copies
    // have a source. The line ":Del /q pictor.bin" starts with a colon, which makes it a label:
    // the command file stays.
    l << p + "/KX-Pictor.exe /c pictor.bin"
      << "if exist pictor.end.state  goto yespictor"
      << " echo ERROR:0 >pictor.end.state"
      << ":yespictor"
      << ":Del /q pictor.bin"
      << "Copy /y pictor.end.state pictor1.0.state";
    if (framesplit) l << p + "/Framesplit.exe /i " + t + "/*.gif /o .";
    // Each stage deletes the old pictor1 state before it copies the next, so no two stages stand
    // side by side. All are copies of pictor.end.state, so its text, an error included, reaches
    // pictor1.end.state.
    l << "Del /q pictor1.*.state"
      << "Copy /y pictor.end.state pictor1.30.state"
      << "Copy /y " + t + "/*.png ."
      << "Copy /y " + t + "/*.times ."
      << "Del /q pictor1.*.state"
      << "Copy /y pictor.end.state pictor1.35.state";
    // Comes after the template's PNGs are copied in, so "*.png" covers these as well as the frames
    // made earlier.
    if (pngquant) l << p + "/pngquant.exe 255 *.png --ext .png -v -f";
    l << "Del /q pictor1.*.state"
      << "Copy /y pictor.end.state pictor1.end.state"
      << "if exist tv_descr.iniS  goto tvinis"
      << "Copy /y tv_descr.ini tv_descr.used"
      << "goto end"
      << ":tvinis"
      << "Copy /y tv_descr.iniS tv_descr.used"
      << ":end";
    return (l.join("\r\n") + "\r\n").toLatin1();
  }
};

TEST_F(RenderBatchTest, BatchesOfATableOfTemplatesAndOverlays) {
  struct Case {
    const char* name;
    QStringList templateFiles;
    bool overlayHasProgramme;
    bool enchquality;
    bool framesplit;
  };
  // A GIF calls for Framesplit in either case of its extension, but a preview named "sample.gif"
  // alone does not: "Intro.GIF" gives true, "Sample.gif" false.
  const Case cases[] = {
      {"PSD only", {"label.psd"}, false, false, false},
      {"PSD and a GIF, pngquant on", {"label.psd", "Intro.GIF", "SAMPLE.GIF"}, false, true, true},
      {"only the preview GIF", {"label.psd", "Sample.gif"}, true, true, false},
      {"ready-made PNG frames", {"logo.0000.png", "logo.0001.png", "logo.times"}, true, false, false},
  };
  for (const Case& c : cases) {
    // Both folders start empty, or a GIF or programme.ini of the case before would decide this
    // one.
    QDir(templ).removeRecursively();
    QDir(folder).removeRecursively();
    QDir().mkpath(templ);
    QDir().mkpath(folder);
    for (const QString& f : c.templateFiles) {
      ASSERT_TRUE(write(templ + f, "x"));
    }
    if (c.overlayHasProgramme) {
      ASSERT_TRUE(write(folder + "programme.ini", "own"));
    }
    // Set in each case, false too, because the setting outlasts the loop's turn.
    owner().change(workspace::Aspect::kSettings,
                   [&](workspace::Workspace& w) { w.settings.EnchQuality = c.enchquality; });
    ASSERT_TRUE(pipeline::write_pictor_cmd(stateOwner->state(), templ, folder)) << c.name;
    EXPECT_EQ(read(folder + "pictor.cmd"), expected(!c.overlayHasProgramme, c.framesplit, c.enchquality)) << c.name;
  }
  // The root and the templates folder hold blanks; every path is one plain word.
  EXPECT_TRUE(owner().state().settings.RootFolder.contains(' '));
  // Reads the last case's batch, whose fullest lines, the "if exist" ones, hold five blanks. One
  // blank in a path could stay within six, so the folder name is looked for as well.
  for (const QByteArray& line : read(folder + "pictor.cmd").split('\n')) {
    EXPECT_LE(line.count(' '), 6) << line.toStdString();
    EXPECT_FALSE(line.contains("Tolsey ZEB")) << line.toStdString();
  }
}

TEST_F(RenderBatchTest, TheCommandFileDecodesToTheOptions) {
  ASSERT_TRUE(pipeline::write_pictor_cmd(stateOwner->state(), templ, folder));
  const QByteArray bin = read(folder + "pictor.bin");
  EXPECT_FALSE(bin.endsWith('\n'));
  const auto plain = entangle::unscramble_bytes(bin.toStdString());
  ASSERT_TRUE(plain.has_value());
  // "/t:" and "/o:" carry the templates and root folders of the settings, not the single template
  // and overlay passed in.
  const QString expected = "/a /m /f:. /t:" + common::ShortPath(owner().state().settings.TemplatesFolder) +
                           " /o:" + common::ShortPath(owner().state().settings.RootFolder);
  EXPECT_EQ(QString::fromStdString(*plain), expected);
  EXPECT_FALSE(expected.contains("Tolsey ZEB"));
  EXPECT_EQ(QString::fromLatin1(
                pipeline::pictor_options(stateOwner->state().settings, true, owner().state().settings.TemplatesFolder)),
            "/n " + expected);
}

TEST_F(RenderBatchTest, TheCleanUpRemovesOnlyRenderedFrames) {
  // Upper case in the name or the extension must not save a frame, while both ini files must stay.
  for (const char* f : {"label.0000.png", "LABEL.times", "fields.ini", "tv_descr.ini", "shot.PNG"}) {
    ASSERT_TRUE(write(folder + f, "x"));
  }
  ASSERT_TRUE(pipeline::write_pictor_cmd(stateOwner->state(), templ, folder));
  EXPECT_EQ(testsupport::entries(folder), QStringList({"fields.ini", "pictor.bin", "pictor.cmd", "tv_descr.ini"}));
}

TEST_F(RenderBatchTest, TemplateFoldersOutsideTheTemplatesFolderAreRefused) {
  // This frame is the witness: a write that got through would have removed it.
  ASSERT_TRUE(write(folder + "label.0000.png", "x"));
  const QString outside = base + "elsewhere/";
  ASSERT_TRUE(QDir().mkpath(outside));
  const QString link = owner().state().settings.TemplatesFolder + "linked";
  // By its path the link lies inside the templates folder; only following it shows that it leads
  // out.
  ASSERT_TRUE(QFile::link(outside, link));
  for (const QString& t : {QString(), outside, link + "/", owner().state().settings.TemplatesFolder + "missing/",
                           owner().state().settings.TemplatesFolder}) {
    EXPECT_FALSE(pipeline::write_pictor_cmd(stateOwner->state(), t, folder)) << t.toStdString();
    // Starts at 1 so that the 0 afterwards proves the refused start reset it.
    qint64 group = 1;
    EXPECT_FALSE(pipeline::start_pictor_cmd(stateOwner->state(), t, folder, group)) << t.toStdString();
    EXPECT_EQ(group, 0);
  }
  // Nothing written, nothing cleaned.
  EXPECT_EQ(testsupport::entries(folder), QStringList({"label.0000.png"}));
}

TEST_F(RenderBatchTest, TheBatchRunsThroughTheRunner) {
  use_fake_programs({"KX-Pictor", "Framesplit"});
  ASSERT_TRUE(write(templ + "programme.ini", "[P]\r\n"));
  ASSERT_TRUE(write(templ + "anim.gif", "GIF"));
  // The batch's last copy needs this file; without it the wait below would run out.
  ASSERT_TRUE(write(folder + "tv_descr.ini", "[DATA]\r\n"));
  outcome("KX-Pictor", "ok 1 1");
  qint64 group = 0;
  ASSERT_TRUE(pipeline::start_pictor_cmd(stateOwner->state(), templ, folder, group));
  EXPECT_GT(group, 1) << "the batch runs in a group of its own";
  // The start returns while the batch may still run. tv_descr.used is the last file it writes, so
  // once it exists the other results are there; the wait ends after about ten seconds.
  for (int i = 0; i < 100 && !QFile::exists(folder + "tv_descr.used"); ++i) QThread::msleep(100);
  ASSERT_TRUE(QFile::exists(folder + "tv_descr.used"));
  const QStringList log = calls(folder);
  ASSERT_EQ(log.size(), 2);
  EXPECT_EQ(log[0], "KX-Pictor\t/c\tpictor.bin");
  EXPECT_TRUE(log[1].startsWith("Framesplit\t/i\t")) << log[1].toStdString();
  // "END" comes from the generator's own end state; the batch's substitute would read ERROR:0.
  EXPECT_TRUE(read(folder + "pictor1.end.state").endsWith("END\r\n"));
  EXPECT_EQ(read(folder + "programme.ini"), QByteArray("[P]\r\n"));
}

}  // namespace
