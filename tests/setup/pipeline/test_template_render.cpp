// The analysis render: which programs run for a template's graphics, the
// times files of plain PNG graphics, the copies into the target, and the
// preview's scratch folder.

#include <QFile>

#include "setup/pipeline/template_render.h"
#include "tests/setup/pipeline/pipeline_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/image_fixture.h"

namespace {

using workspace::owner;

// File times are set relative to this fixed moment, so whether a file is stale does not depend on
// the clock or on how fast the test runs.
const QDateTime kSource(QDate(2020, 2, 2), QTime(8, 0, 0));

class TemplateRenderTest : public pipeline_test::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    // The fakes stand in for the real programs and log their calls, which calls() reads back from
    // the target folder.
    use_fake_programs({"KX-Pictor", "Framesplit"});
  }
  pipeline::TemplateRenderRun run(const QString& target) {
    return pipeline::render_template(*stateOwner, owner().state().settings.TemplatesFolder, "Shop Front", target);
  }
};

TEST_F(TemplateRenderTest, StaleGraphicsRunEachProgramOnce) {
  file(templ + "a.psd", kSource);
  file(templ + "b.psd", kSource);
  file(templ + "Intro.gif", kSource);
  file(templ + "sample.gif", kSource);
  pipeline::TemplateRenderRun r = run(folder);
  EXPECT_TRUE(r.framesplitRan);
  EXPECT_TRUE(r.pictorRan);
  const QStringList log = calls(folder);
  // Two PSD files and two GIF files still give two calls in all: each program is started once for
  // the whole template, Framesplit first.
  ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
  const QStringList split = log[0].split('\t');
  ASSERT_EQ(split.size(), 6);
  EXPECT_EQ(split.mid(0, 3), QStringList({"Framesplit", "/t", "/i"}));
  // The template's name, "Shop Front", has a blank in it, yet the path handed to Framesplit must
  // have none. One wildcard covers all the GIF files.
  EXPECT_TRUE(split[3].endsWith("/*.gif") && !split[3].contains(' ')) << split[3].toStdString();
  EXPECT_EQ(split.mid(4), QStringList({"/o", "."}));
  EXPECT_EQ(log[1], "KX-Pictor\t/c\tpictor.bin");
  EXPECT_FALSE(QFile::exists(folder + "pictor.bin")) << "the analysis command file is removed";
}

TEST_F(TemplateRenderTest, CurrentTimesFilesStartNothingAndOnlyStaleCopiesAreMade) {
  file(templ + "a.psd", kSource);
  file(templ + "sample.gif", kSource);
  file(templ + "Intro.gif", kSource);
  file(folder + "a.times", kSource.addSecs(60));
  // An equal time counts as current: Intro.gif and Intro.times both carry kSource, and Framesplit
  // is not started. sample.gif has no times file in the target at all and does not start it
  // either.
  file(folder + "Intro.times", kSource);
  file(templ + "logo.times", kSource.addSecs(30), "new");
  file(templ + "walk.times", kSource.addSecs(30), "walk");
  // The template's logo.times is 30 seconds newer than this copy, so it replaces it. The copy of
  // walk.times below is at 90 seconds against the template's 30, so it is kept.
  file(folder + "logo.times", kSource, "old");
  file(folder + "walk.times", kSource.addSecs(90), "kept");
  const pipeline::TemplateRenderRun r = run(folder);
  EXPECT_FALSE(r.framesplitRan);
  EXPECT_FALSE(r.pictorRan);
  EXPECT_TRUE(calls(folder).isEmpty());
  EXPECT_EQ(read(folder + "logo.times"), QByteArray("new"));
  EXPECT_EQ(QFileInfo(folder + "logo.times").lastModified(), kSource.addSecs(30)) << "a copy keeps its time";
  EXPECT_EQ(read(folder + "walk.times"), QByteArray("kept"));
}

TEST_F(TemplateRenderTest, PlainPngsGetTheirTimesFileAndSequencesAreLeftToTheirOwn) {
  file(templ + "logo.png", kSource, testsupport::png_of_size(37, 21));
  // badge.times is one second newer than its picture, so badge.png needs no new file and its size
  // does not reach the result.
  file(templ + "badge.png", kSource, testsupport::png_of_size(5, 5));
  file(templ + "badge.times", kSource.addSecs(1), "5 5\r\n0\r\n");
  // Names with a frame number belong to a sequence. No walk.times may be made for them, which the
  // list of .times files below confirms.
  file(templ + "walk.0000.png", kSource, testsupport::png_of_size(8, 8));
  file(templ + "walk.0001.png", kSource, testsupport::png_of_size(8, 8));
  file(templ + "broken.png", kSource, "not a picture");  // read as 0 x 0
  const pipeline::TemplateRenderRun r = run(folder);
  // A still picture's times file is its width and height on one line, then a single "0" as the
  // time of its one frame.
  EXPECT_EQ(read(templ + "logo.times"), QByteArray("37 21\r\n0\r\n"));
  EXPECT_EQ(read(folder + "logo.times"), QByteArray("37 21\r\n0\r\n"));
  // The size of the last PNG that needed a new times file is in the result.
  EXPECT_TRUE(r.pngTimed);
  // broken.png also gets a new times file, with size 0 by 0, so 37 by 21 here means that logo.png
  // was handled after it.
  EXPECT_EQ(r.pngWidth, 37);
  EXPECT_EQ(r.pngHeight, 21);
  EXPECT_EQ(read(templ + "broken.times"), QByteArray("0 0\r\n0\r\n"));
  EXPECT_EQ(read(folder + "broken.times"), QByteArray("0 0\r\n0\r\n"));
  EXPECT_EQ(testsupport::entries(templ).filter(".times"), QStringList({"badge.times", "broken.times", "logo.times"}));
  EXPECT_FALSE(r.pictorRan);
}

TEST_F(TemplateRenderTest, EmptyOrEscapingNamesDoNothing) {
  file(templ + "a.psd", kSource);
  // a.psd has no times file and would start KX-Pictor under a valid name, so the empty log shows
  // that these names were refused before any program ran.
  for (const QString& name : {QString(), QString("../Shop Front"), QString("/etc")}) {
    EXPECT_FALSE(
        pipeline::render_template(*stateOwner, owner().state().settings.TemplatesFolder, name, folder).pictorRan);
  }
  EXPECT_FALSE(pipeline::render_template(*stateOwner, QString(), "Shop Front", folder).pictorRan);
  EXPECT_TRUE(calls(folder).isEmpty());
}

TEST_F(TemplateRenderTest, TheAnalysisRemovesAStaleAbortRequestFirst) {
  file(templ + "a.psd", kSource);
  // The request file lies in the target before the run starts. If it were still there when
  // KX-Pictor began, it could stop the new analysis in place of the render it was meant for.
  ASSERT_TRUE(write(folder + "pictor.abort.request", "left by a stopped render"));
  outcome("KX-Pictor", "slow 2 10");
  run(folder);
  EXPECT_FALSE(QFile::exists(folder + "pictor.abort.request"));
  const QByteArray end = read(folder + "pictor.end.state");
  // An end state with END and without ERROR shows that the run reached its end, not just that the
  // request file was removed.
  EXPECT_TRUE(end.contains("END") && !end.contains("ERROR")) << end.toStdString();
}

TEST_F(TemplateRenderTest, ThePreviewEmptiesItsScratchFolderFirst) {
  file(templ + "a.psd", kSource);
  const QString scratch = owner().state().settings.TempFolder + "edit_templ/";
  ASSERT_TRUE(write(scratch + "left/over.txt", "x"));
  // This file is newer than a.psd and would count as current, so KX-Pictor runs only if the folder
  // is emptied before the times are compared.
  file(scratch + "a.times", kSource.addSecs(60));
  const pipeline::TemplateRenderRun r =
      pipeline::render_template_preview(*stateOwner, owner().state().settings.TemplatesFolder, "Shop Front", scratch);
  EXPECT_TRUE(r.pictorRan) << "the old times file went with the folder";
  EXPECT_FALSE(QFile::exists(scratch + "left/over.txt"));
  EXPECT_EQ(read(scratch + "tv_descr.ini"), QByteArray("[DATA]\r\n\r\ntemplate = Shop Front\r\n\r\n"));
  // A folder outside the temp folder is never emptied.
  ASSERT_TRUE(write(folder + "keep.txt", "x"));
  pipeline::render_template_preview(*stateOwner, owner().state().settings.TemplatesFolder, "Shop Front", folder);
  EXPECT_TRUE(QFile::exists(folder + "keep.txt"));
}

// A scratch folder whose descriptor cannot be written (its path leaves no
// room for the file's name) still gets its template's graphics timed.
TEST_F(TemplateRenderTest, APreviewWhoseDescriptorCannotBeWrittenStillTimesTheGraphics) {
  owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) {
    w.settings.RootFolder = base;  // where the debug log lies
  });
  file(templ + "logo.png", kSource, testsupport::png_of_size(4, 3));
  QString scratch = owner().state().settings.TempFolder + "edit_templ/";
  while (scratch.size() + 201 < 4000) scratch += QString(200, 'd') + "/";
  // The last folder name takes up what is left: 4090 less the present size, less one for the
  // closing slash. Adding the 12 characters of "tv_descr.ini" then makes 4102 bytes.
  scratch += QString(4090 - scratch.size() - 1, 'e') + "/";  // 4090 bytes: "tv_descr.ini" passes 4095
  // The padding was counted in characters but the path limit is in bytes, so this makes sure that
  // the two agree.
  ASSERT_EQ(scratch.toUtf8().size(), 4090);
  const pipeline::TemplateRenderRun r =
      pipeline::render_template_preview(*stateOwner, owner().state().settings.TemplatesFolder, "Shop Front", scratch);
  // The folder itself could be made, so the failure reported below is that of the descriptor
  // alone.
  ASSERT_TRUE(QFileInfo(scratch).isDir());
  ASSERT_FALSE(r.unwritten.isEmpty());
  EXPECT_EQ(r.unwritten.first(), scratch + "tv_descr.ini");
  EXPECT_EQ(read(templ + "logo.times"), QByteArray("4 3\r\n0\r\n"));
  EXPECT_TRUE(
      QString::fromLatin1(read(base + "KX-Labels_debug.log")).contains("Cannot write " + scratch + "tv_descr.ini"));
}

TEST(PngSize, HeaderOnly) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/x.png";
  // The length is given because the data holds zero bytes, at the first of which a plain string
  // would end. The 24 bytes are the 8 of the signature, 4 of chunk length, 4 of "IHDR" and 4 each
  // for width and height.
  ASSERT_TRUE(testsupport::write_file(path, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\x02\0\0\0\x03", 24)));
  int32_t w = 0;
  int32_t h = 0;
  ASSERT_TRUE(pipeline::png_size(path, w, h));
  // Sizes are stored with the high byte first: 00 00 01 02 is 1 * 256 + 2 = 258.
  EXPECT_EQ(w, 258);
  EXPECT_EQ(h, 3);
  ASSERT_TRUE(testsupport::write_file(path, "GIF89a not a png at all, long enough"));
  // This text is longer than the 24 bytes of a header, so it is refused for its content and not
  // for its length.
  EXPECT_FALSE(pipeline::png_size(path, w, h));
}

}  // namespace
