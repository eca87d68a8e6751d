/*
 * Tests bringing PSD, GIF, PNG and JPG files into a template, and the dialog that selects one of
 * its graphics. The import helper chooses a format, queues a file as the answer of the file dialog
 * and presses Next. A still picture then leads to the image-editing step, a PNG sequence to the
 * frame times, and a PSD or GIF to the naming step after an analysis in a scratch folder. That
 * analysis is faked through tables keyed by file name, so they have to be filled before the
 * import. Folder snapshots taken before and after an action show that refusals and cancellations
 * change no files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/pathnames.h"
#include "setup/templates/graphic_import.h"
#include "setup/templates/image_selection.h"
#include "tests/setup/templates/graphics_fixture.h"
#include "tests/setup/templates/image_fixtures.h"
#include "tests/support/current_owner.h"

namespace {

using namespace templates;
using templates_test::GraphicsTest;
using workspace::Answer;
using workspace::MSG;
namespace msg = workspace::msg;

// Builds names such as run.0003.png, with the number padded to four digits.
QString seq_frame(const QString& base, int n) {
  return base + QStringLiteral(".%1.png").arg(n, 4, 10, QLatin1Char('0'));
}

class ImportTest : public GraphicsTest {
 protected:
  // Step 8 with the format chosen and `file` picked in the dialog.
  void import(TemplateWizard& w, int format, const QString& file) {
    // The file must be queued before Next, which opens the file dialog; with an empty queue the
    // dialog counts as cancelled. Nothing is checked here, so callers test the resulting step
    // themselves.
    w.graphics().cmdGRAPHIC_ADD_Click();
    w.add_graphic().optFORMAT_Click(format);
    chosen.push_back(file);
    w.add_graphic().cmdNEXT_EDIT2_Click();
  }
  // The folder where a PSD or GIF is analysed before it may enter the template. It carries no
  // trailing slash, so callers add one before a file name.
  QString scratch() const { return workspace::owner().state().settings.TempFolder + "test"; }
};

TEST_F(ImportTest, TheFormatChoiceIsRememberedAndSetsTheDialog) {
  TemplateWizard& w = editTemplate();
  w.graphics().cmdGRAPHIC_ADD_Click();
  EXPECT_EQ(w.step(), WizardStep::kAddGraphic);
  EXPECT_EQ(w.add_graphic().shown().format, templates::kAddPsd);
  // Nothing remembered yet, or a folder that is gone: the documents folder.
  for (const QString& last : {QString(), sources + "gone/"}) {
    workspace::owner().change(workspace::Aspect::kStartup,
                              [&](workspace::Workspace& ws) { ws.startup.LastFolderTemplates = last; });
    w.add_graphic().cmdNEXT_EDIT2_Click();
    // Stops the test when no dialog was opened, since calling back() on an empty container is
    // undefined.
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().start.toStdString(),
              (workspace::owner().state().settings.DocumentsFolder + "/").toStdString());
  }
  workspace::owner().change(workspace::Aspect::kStartup,
                            [&](workspace::Workspace& ws) { ws.startup.LastFolderTemplates = sources; });
  struct Case {
    int code;
    int title;
    const char* filter;
  };
  // Each row pairs a format with the message number of the dialog title and the exact filter. The
  // sequence filter offers first frames ending in .0000.png before PNG files in general, since
  // other ways of numbering are accepted too.
  const Case cases[] = {{templates::kAddPsd, 130, "*.psd|*.psd"},
                        {templates::kAddGif, 131, "*.gif|*.gif"},
                        {templates::kAddPng, 132, "*.png|*.png"},
                        {templates::kAddPngSequence, 133, "*.0000.png|*.0000.png|*.png|*.png"},
                        {templates::kAddJpg, 134, "*.jpg;*.jpeg|*.jpg;*.jpeg"}};
  for (const Case& c : cases) {
    w.add_graphic().optFORMAT_Click(c.code);
    // The format is remembered on the click itself, before any file is picked. The folder, by
    // contrast, stays as it was when the dialog is cancelled.
    EXPECT_EQ(workspace::owner().state().startup.LastFileTypeToAdd, c.code);
    EXPECT_EQ(w.add_graphic().shown().format, c.code);
    w.add_graphic().cmdNEXT_EDIT2_Click();  // the dialog is cancelled
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().title, MSG(messages(), c.title));
    EXPECT_EQ(dialogs.back().filter, c.filter);
    EXPECT_EQ(dialogs.back().start, sources);
    EXPECT_EQ(w.step(), WizardStep::kAddGraphic);
    EXPECT_EQ(workspace::owner().state().startup.LastFolderTemplates, sources);
  }
  workspace::owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& ws) {
    ws.startup.LastFileTypeToAdd = 9;  // any other value shows PSD
  });
  // The step must be left and entered again for the stored value to be read into it.
  w.add_graphic().cmdBACK_EDIT2_Click();
  w.graphics().cmdGRAPHIC_ADD_Click();
  EXPECT_EQ(w.add_graphic().shown().format, templates::kAddPsd);
}

TEST_F(ImportTest, StillPngAndJpgAreMeasuredAndGoToTheEditingStep) {
  TemplateWizard& w = editTemplate();
  struct Case {
    int format;
    QString file;
    int text;
  };
  // The files are created while this table is built, so they exist before the first import. The
  // last one shows that the chosen format sets the description (127) even though the content is
  // PNG.
  const Case cases[] = {
      {templates::kAddPng, source("Alpha.png", templates_test::flat_png(30, 20, QColor(10, 200, 10, 128))), 125},
      {templates::kAddJpg, source("photo.jpg", templates_test::flat_jpg(64, 48)), 127},
      // The format is found from the content: a PNG named .jpg is a picture too.
      {templates::kAddJpg, source("renamed.jpg", templates_test::flat_png(7, 9)), 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    // A leftover rotation is planted so that the check for 0 below can fail if an import does not
    // reset the edit settings.
    wizardState.change([](templates::TemplatesState& t) { t.edit.QuarterTurns = 3; });
    import(w, c.format, c.file);
    ASSERT_EQ(w.step(), WizardStep::kImageEdit);
    const templates::ImageEditSettings& e = state().edit;
    EXPECT_EQ(e.QuarterTurns, 0);
    // Crop and view start at the full size of the new picture, so nothing from the previous,
    // differently sized one may remain.
    EXPECT_EQ(e.CropWidth, state().ImageWidth);
    EXPECT_EQ(e.ViewHeight, state().ImageHeight);
    EXPECT_EQ(e.KeyFuzz, 25);
    EXPECT_EQ(e.ResizePercent, 100);
    const QString size = QString::number(state().ImageWidth) + " x " + QString::number(state().ImageHeight);
    EXPECT_EQ(w.chosen_text(2).properties, MSG(messages(), c.text) + "  -  " + size);
    EXPECT_EQ(w.chosen_text(2).file, common::ShortenPath(c.file, 30));
    EXPECT_EQ(workspace::owner().state().startup.LastFolderTemplates, sources);
    // Both steps are walked back because the next import starts from the list of graphics.
    w.image_edit().cmdBACK_EDIT5_Click();
    w.add_graphic().cmdBACK_EDIT2_Click();
  }
  // Going back does not clear the measured size: the 7 x 9 of the last picture is still in the
  // state.
  EXPECT_EQ(state().ImageWidth, 7);
  EXPECT_EQ(state().ImageHeight, 9);
}

// Pictures fail when they are decoded, while the PSD and GIF fail because the fake analysis has no
// times entry for them. The outcome is the same in each case: the wizard stays on the step with
// one message, the hourglass is off and no scratch folder remains.
TEST_F(ImportTest, DamagedFilesOfEachKindAreRefusedAndLeaveNothing) {
  TemplateWizard& w = editTemplate();
  const QString t = templateFolder();
  const auto before = snapshot(t);
  const QByteArray png = templates_test::flat_png(20, 20);
  struct Case {
    int format;
    QString file;
  };
  const Case cases[] = {
      {templates::kAddPng, source("cut.png", templates_test::truncated(png))},
      {templates::kAddJpg, source("cut.jpg", templates_test::truncated(templates_test::flat_jpg(20, 20)))},
      {templates::kAddJpg, source("text.jpg", "not a picture")},
      {templates::kAddPngSequence, source(seq_frame("cut", 0), templates_test::truncated(png))},
      {templates::kAddPsd, source("broken.psd", "8BPS damaged")},  // the analysis gives no times file
      {templates::kAddGif, source("broken.gif", "GIF89a")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    import(w, c.format, c.file);
    EXPECT_EQ(w.step(), WizardStep::kAddGraphic);
    EXPECT_EQ(w.add_graphic().shown().analysing, MSG(messages(), msg::kFileTooBigErratic));
    EXPECT_FALSE(w.add_graphic().shown().hourglass);
    EXPECT_FALSE(QFileInfo::exists(scratch()));
  }
  // Compared once after the loop, so a file left in the template by any of the cases would show up
  // here.
  EXPECT_EQ(snapshot(t), before);
}

// Frames 0, 1 and 3 exist, so counting stops at the missing 2 and frame 3 is left out. The two
// frames get 100 ms each, which makes a total of 200. Frame lists are counted from 1, although the
// file numbers start at 0.
TEST_F(ImportTest, PngSequenceStopsAtTheFirstMissingNumber) {
  TemplateWizard& w = editTemplate();
  const QByteArray png = templates_test::flat_png(16, 8);
  const QString first = source(seq_frame("run", 0), png);
  source(seq_frame("run", 1), png);
  source(seq_frame("run", 3), png);
  import(w, templates::kAddPngSequence, first);
  ASSERT_EQ(w.step(), WizardStep::kFrameTimes);
  EXPECT_TRUE(w.adding_sequence());
  EXPECT_EQ(state().FrameCount, 2);
  EXPECT_EQ(state().FrameNames[1], "run.0000.png");
  EXPECT_EQ(state().FrameNames[2], "run.0001.png");
  EXPECT_EQ(state().FrameTimes[1], 100);
  EXPECT_EQ(state().FrameTimes[2], 100);
  EXPECT_EQ(state().TotalFrameTime, 200);
  EXPECT_EQ(w.chosen_text(1).properties,
            MSG(messages(), msg::kPngFilesAnimatedSequence) + "  -  16 x 8\r\nAnimation, 2 frames.");

  // Only the first frame: one frame of delay 0; frames in upper case are found.
  const QString lone = source("lone.0000.PNG", png);
  source("lone.0001.PNG", png);
  import(w, templates::kAddPngSequence, lone);
  // The frame names keep the upper-case extension of the source files; lower case comes only with
  // storing in the template.
  EXPECT_EQ(state().FrameCount, 2);
  EXPECT_EQ(state().FrameNames[2], "lone.0001.PNG");
  // A single frame gets a delay of 0 instead of the usual 100, so the total is 0 as well.
  const SequenceFrames single = collect_png_sequence(source("one.0000.png", png));
  EXPECT_EQ(single.count, 1);
  EXPECT_EQ(single.times[1], 0);
  EXPECT_EQ(single.total, 0);
  // With one frame the description changes to the static text and drops the animation line, even
  // though the format chosen was a sequence.
  EXPECT_EQ(import_information(stateOwner->state().messages, templates::kAddPngSequence, 1, 16, 8, 0),
            MSG(messages(), msg::kPngFileStatic) + "  -  16 x 8");

  // A name without a frame number: a sequence of that one frame.
  import(w, templates::kAddPngSequence, source("still.png", png));
  ASSERT_EQ(w.step(), WizardStep::kFrameTimes);
  // The result is the same as for a lone first frame: count 1, delay 0 and the static description.
  EXPECT_EQ(state().FrameCount, 1);
  EXPECT_EQ(state().FrameNames[1], "still.png");
  EXPECT_EQ(state().FrameTimes[1], 0);
  EXPECT_EQ(state().TotalFrameTime, 0);
  EXPECT_EQ(w.chosen_text(1).properties, MSG(messages(), msg::kPngFileStatic) + "  -  16 x 8");
}

// A refused picture (PNG or JPG) never went into the scratch template: the
// analysis of the PSD or GIF before it stays there.
TEST_F(ImportTest, ARefusedPictureLeavesTheScratchTemplateAsItWas) {
  TemplateWizard& w = editTemplate();
  // The first line gives the size and each further line one frame time. Without an entry for this
  // file name the import would be refused, as in the test of damaged files.
  analysis.times["ticker.gif"] = "48 24\r\n100\r\n100\r\n";
  import(w, templates::kAddGif, source("ticker.gif", "gif bytes"));
  ASSERT_EQ(w.step(), WizardStep::kNameFonts);
  const auto analysed = snapshot(scratch());
  // Two empty snapshots would compare as equal and prove nothing, so the analysis must have left
  // files here.
  ASSERT_FALSE(analysed.isEmpty());
  w.name_fonts().cmdBACK_EDIT3_Click();
  for (const int format : {templates::kAddPng, templates::kAddJpg}) {
    import(w, format, source("text.jpg", "not a picture"));
    EXPECT_EQ(w.add_graphic().shown().analysing, MSG(messages(), msg::kFileTooBigErratic));
    EXPECT_EQ(snapshot(scratch()), analysed) << format;
  }
}

TEST_F(ImportTest, PsdIsAnalysedInTheScratchTemplateAndNamedWithItsFonts) {
  TemplateWizard& w = editTemplate();
  // Three times make three frames, and 100 + 100 + 1000 = 1200 ms is shown as 1.20 sec.
  analysis.times["label.psd"] = "320 120\r\n100\r\n100\r\n1000\r\n";
  // Each line maps a font name to its file. An empty right side means that no file was found,
  // which marks the font with "**" in the list and sets the missing flag.
  analysis.fontsUsed["label.psd"] = "ArialMT=\\usr\\share\\fonts\\arial.ttf\r\nMissing-Font=\r\n";
  import(w, templates::kAddPsd, source("Label.psd", "psd bytes"));
  ASSERT_EQ(w.step(), WizardStep::kNameFonts);
  // In the scratch folder the source's spelling is kept, while the name proposed for the template
  // is already in lower case and has its extension split off.
  EXPECT_EQ(state().TimesFileName, "Label.times");
  EXPECT_EQ(QFile(scratch() + "/Label.psd").size(), 9);
  EXPECT_EQ(w.chosen_text(0).properties, MSG(messages(), msg::kPhotoshopDocumentAnimated) +
                                             "  -  320 x 120\r\nAnimation, 3 frames.\r\nTotal time 1.20 sec.");
  const NameFontsStep& n = w.name_fonts().shown();
  EXPECT_EQ(n.name, "label");
  EXPECT_EQ(n.extension, ".psd");
  EXPECT_TRUE(n.fontsVisible);
  EXPECT_EQ(n.fontLines, (QStringList{"      ArialMT", "** Missing-Font"}));
  EXPECT_TRUE(n.missing);
  w.name_fonts().cmdNEXT_EDIT3_Click();  // refused while a font has no file
  EXPECT_EQ(w.step(), WizardStep::kNameFonts);
  EXPECT_FALSE(QFile::exists(templateFolder() + "label.psd"));
  // Going back also clears the analysis message, so the earlier step does not show a stale result.
  w.name_fonts().cmdBACK_EDIT3_Click();
  EXPECT_EQ(w.step(), WizardStep::kAddGraphic);
  EXPECT_TRUE(w.add_graphic().shown().analysing.isEmpty());
}

TEST_F(ImportTest, GifShowsNoFontsAndJoinsTheTemplateUnderItsName) {
  TemplateWizard& w = editTemplate();
  // The graphic needs an entry under its new name as well, because the fake analysis looks times
  // up by file name. The typed name is put in lower case but its outer spaces stay, hence the
  // spaces in the key.
  analysis.times["ticker.gif"] = analysis.times[" top ticker .gif"] = "48 24\r\n100\r\n100\r\n";
  import(w, templates::kAddGif, source("Ticker.GIF", "gif bytes"));
  ASSERT_EQ(w.step(), WizardStep::kNameFonts);
  EXPECT_FALSE(w.name_fonts().shown().fontsVisible);
  EXPECT_FALSE(w.name_fonts().shown().missing);
  EXPECT_EQ(w.name_fonts().shown().extension, ".gif");
  w.name_fonts().txtEDIT3_CHOOSEN_RENAME_Change(" Top Ticker ");
  w.name_fonts().cmdNEXT_EDIT3_Click();
  EXPECT_EQ(w.step(), WizardStep::kGraphics);
  EXPECT_EQ(read(templateFolder() + " top ticker .gif"), QByteArray("gif bytes"));
  ASSERT_EQ(state().TemplateGraphics.count(), 1);
  EXPECT_EQ(state().TemplateGraphics[1].Kind, templates::kGraphicGifAnimated);
}

// A graphic that cannot be copied into the template is said, naming the
// file, and the step stays: it never reads as added.
TEST_F(ImportTest, AGraphicThatCannotBeCopiedInIsSaid) {
  TemplateWizard& w = editTemplate();
  analysis.times["blocked.gif"] = "48 24\r\n0\r\n";
  // A folder of that name cannot be overwritten by a file, so the copy fails even after the user
  // agrees to replace it.
  ASSERT_TRUE(QDir().mkpath(templateFolder() + "blocked.gif"));  // a folder in the file's place
  import(w, templates::kAddGif, source("blocked.gif", "gif bytes"));
  ASSERT_EQ(w.step(), WizardStep::kNameFonts);
  boxes.clear();
  // Earlier notices are dropped so that the count below covers just this attempt. The question and
  // the failure notice arrive by separate ways, boxes and informed, and each must appear once.
  testsupport::fake_services().informed.clear();
  answers.push_back(Answer::kOk);  // replace what is there
  w.name_fonts().cmdNEXT_EDIT3_Click();
  ASSERT_EQ(boxes.size(), 1u);  // the question whether to replace it
  const QStringList told = testsupport::fake_services().informed_texts();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(templateFolder() + "blocked.gif")) << qPrintable(told[0]);
  EXPECT_EQ(w.step(), WizardStep::kNameFonts);
  EXPECT_TRUE(QFileInfo(templateFolder() + "blocked.gif").isDir());
}

TEST_F(ImportTest, TheNameIsCheckedBeforeAnythingIsCopied) {
  TemplateWizard& w = editTemplate();
  analysis.times["logo.gif"] = "48 24\r\n0\r\n";
  write(templateFolder() + "taken.gif", "old");
  // Taken after taken.gif is written, so the later comparison shows that neither the refused names
  // nor the cancelled overwrite touched the template.
  const auto before = snapshot(templateFolder());
  import(w, templates::kAddGif, source("logo.gif", "new"));
  struct Case {
    QString typed;
    int message;
    QString boxAfter;
  };
  // A blank name brings back the proposed "logo". A forbidden character is replaced by "_" in the
  // box, so "../up" becomes ".._up" with its dots kept, but the step still waits for another click
  // on Next.
  const Case cases[] = {
      {"   ", 143, "logo"},
      {"a:b", 61, "a_b"},
      {"../up", 61, ".._up"},
      {"sub/x", 61, "sub_x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    boxes.clear();
    w.name_fonts().txtEDIT3_CHOOSEN_RENAME_Change(c.typed);
    w.name_fonts().cmdNEXT_EDIT3_Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, MSG(messages(), c.message));
    EXPECT_EQ(boxes[0].title, MSG(messages(), c.message == 143 ? msg::kCantAddGraphicFile : msg::kOperationCantDone));
    EXPECT_EQ(w.name_fonts().shown().name, c.boxAfter);
    EXPECT_EQ(w.step(), WizardStep::kNameFonts);
  }
  // An existing file: Cancel keeps it, OK replaces it (names match without regard to case).
  boxes.clear();
  // The typed upper case is lowered before the check, which is why the question names taken.gif.
  w.name_fonts().txtEDIT3_CHOOSEN_RENAME_Change("TAKEN");
  answers.push_back(Answer::kCancel);
  w.name_fonts().cmdNEXT_EDIT3_Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The file taken.gif already exists. Overwrite it with new one?");
  EXPECT_EQ(boxes[0].title, MSG(messages(), msg::kFileOverwrite));
  EXPECT_EQ(snapshot(templateFolder()), before);
  EXPECT_EQ(w.step(), WizardStep::kNameFonts);
  // The name is still in the box after Cancel, so pressing Next again asks the same question, this
  // time answered with OK.
  answers.push_back(Answer::kOk);
  w.name_fonts().cmdNEXT_EDIT3_Click();
  EXPECT_EQ(w.step(), WizardStep::kGraphics);
  EXPECT_EQ(read(templateFolder() + "taken.gif"), QByteArray("new"));
  EXPECT_EQ(QDir(sources).entryList(QDir::Files), QStringList{"logo.gif"});
  // Had "../up" been used as a path, a file could have appeared above the template folder.
  EXPECT_FALSE(QFileInfo::exists(base + "up.gif"));
}

TEST_F(ImportTest, PsdFontsAreCopiedIntoTheTemplateAndItsDictionaryWritten) {
  TemplateWizard& w = editTemplate();
  const QString t = templateFolder();
  const QString fonts = base + "fonts/";
  write(fonts + "Sys.ttf", "system font");
  write(fonts + "Type1.pfb", "type one");
  write(fonts + "Type1.pfm", "metrics");
  write(fonts + "same.ttf", "same font");
  write(t + "same.ttf", "SAME FONT");  // same length and time: taken as the same file
  QFile copy(t + "same.ttf");
  ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
  // Length and time must both agree for a font to count as already present. The two contents
  // differ only in letter case, so the later read tells whether the template's copy was kept or
  // overwritten.
  ASSERT_TRUE(copy.setFileTime(QFileInfo(fonts + "same.ttf").lastModified(), QFileDevice::FileModificationTime));
  copy.close();
  // No analysis names this font, so it is expected to be removed, while the .pfm beside it stays.
  write(t + "unused.ttf", "unused");
  write(t + "unused.pfm", "stays");
  write(t + "own.otf", "brought along");
  // Only this old dictionary knows the file of OwnFont. It has to be used before it is replaced,
  // or own.otf would be taken for an unused font.
  write(t + "fonts-dic.ini", "\xEF\xBB\xBF;old\r\nOwnFont=own.otf\r\n");
  // The faked font list uses backslashes in its paths, so the import has to convert them before it
  // can open the files.
  const QString win = QString(fonts).replace('/', '\\');
  const QByteArray found =
      ("Sys=" + win + "Sys.ttf\r\nType1=" + win + "Type1.pfb\r\nSame=" + win + "same.ttf\r\n").toUtf8();
  analysis.fontsUsed["title.psd"] = found;
  analysis.times["title.psd"] = "100 50\r\n0\r\n";
  import(w, templates::kAddPsd, source("title.psd", "psd"));
  ASSERT_EQ(w.step(), WizardStep::kNameFonts);
  EXPECT_FALSE(w.name_fonts().shown().missing);
  // In the template the analysis finds the font only its own dictionary mapped.
  analysis.fontsUsed["title.psd"] = found + "OwnFont=\r\n";
  w.name_fonts().cmdNEXT_EDIT3_Click();
  ASSERT_EQ(w.step(), WizardStep::kGraphics);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(read(t + "Sys.ttf"), QByteArray("system font"));
  EXPECT_EQ(read(t + "Type1.pfb"), QByteArray("type one"));
  // The analysis names only Type1.pfb; the .pfm with the same base name is copied along with it.
  EXPECT_EQ(read(t + "Type1.pfm"), QByteArray("metrics"));
  EXPECT_EQ(read(t + "own.otf"), QByteArray("brought along"));
  EXPECT_EQ(read(t + "same.ttf"), QByteArray("SAME FONT"));
  EXPECT_FALSE(QFile::exists(t + "unused.ttf"));
  EXPECT_TRUE(QFile::exists(t + "unused.pfm"));
  // Copies keep the modification time of the source, which lets a later import recognise them as
  // the same file.
  EXPECT_EQ(QFileInfo(t + "Sys.ttf").lastModified(), QFileInfo(fonts + "Sys.ttf").lastModified());
  // Three fonts come from the first analysis and the fourth, OwnFont, from the analysis in the
  // template. Their saved paths are bare file names, relative to the template.
  ASSERT_EQ(savedFonts.count(), 4);
  EXPECT_EQ(savedFonts[1].FontPath, "Sys.ttf");
  EXPECT_EQ(savedFonts[4].FontName, "OwnFont");
  EXPECT_EQ(savedFonts[4].FontPath, "own.otf");
  // The dictionary is written anew rather than extended: the old comment line is gone, the byte
  // order mark stays and OwnFont keeps its mapping.
  EXPECT_EQ(read(t + "fonts-dic.ini"),
            QByteArray("\xEF\xBB\xBF;fonts used in this template\r\nSys=Sys.ttf\r\nType1=Type1.pfb\r\nSame=same.ttf\r\n"
                       "OwnFont=own.otf\r\n"));
  // The analysis of step 7 wrote a new "fonts-dic.used"; the list marks fonts in the template.
  EXPECT_EQ(w.graphics().shown().fontLines.first(), "+\tSys");
}

TEST_F(ImportTest, AFontThatCannotBeCopiedStopsWithMessage149) {
  TemplateWizard& w = editTemplate();
  const QString t = templateFolder();
  write(t + "fonts-dic.ini", "\xEF\xBB\xBF;old\r\n");
  analysis.times["title.psd"] = "100 50\r\n0\r\n";
  // The font has a path, so it does not count as missing and Next is accepted; that the file does
  // not exist comes out only when it is copied.
  analysis.fontsUsed["title.psd"] = "Gone=\\nowhere\\Gone.ttf\r\n";
  import(w, templates::kAddPsd, source("title.psd", "psd"));
  ASSERT_EQ(w.step(), WizardStep::kNameFonts);
  w.name_fonts().cmdNEXT_EDIT3_Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Could not copy a font file (Gone.ttf) to the template. Please re-check your graphic files, "
            "and/or re-install the font.");
  EXPECT_EQ(boxes[0].title, MSG(messages(), msg::kFileOverwrite));
  // The graphic is already in the template by then, so the wizard moves on in spite of the
  // message. The old dictionary is gone and no fonts are saved, so the template is left without a
  // font mapping.
  EXPECT_EQ(w.step(), WizardStep::kGraphics);
  EXPECT_TRUE(QFile::exists(t + "title.psd"));
  EXPECT_FALSE(QFile::exists(t + "fonts-dic.ini"));
  EXPECT_TRUE(savedFonts.is_empty());
}

TEST_F(ImportTest, ImageSelectionStartsEmptyAndReturnsOneChoice) {
  TemplateWizard& w = editTemplate();
  write(templateFolder() + "a.png", templates_test::flat_png(4, 4));
  write(templateFolder() + "b.png", templates_test::flat_png(4, 4));
  // The pictures were written straight into the folder, so the list of graphics has to be
  // refreshed before it contains them.
  w.graphics().cmdREFRESH_Click();
  ASSERT_EQ(state().TemplateGraphics.count(), 2);
  ImageSelectionDialog okWithoutClick(*stateOwner, services, state().TemplateGraphics);
  okWithoutClick.Form_Load();
  EXPECT_FALSE(okWithoutClick.warning_visible());
  ASSERT_EQ(okWithoutClick.items().size(), 2u);
  // This vector counts from 0, whereas lstGRAPHIC_Click counts from 1: items()[1] and a click on 2
  // both mean b.png.
  EXPECT_EQ(okWithoutClick.items()[1].key, "b.png");
  okWithoutClick.cmdOK_Click();
  EXPECT_TRUE(okWithoutClick.closed());
  // OK without a selection still gives a result, with both fields empty. Callers must tell it
  // apart from Cancel, which gives no result at all.
  ASSERT_TRUE(okWithoutClick.result().has_value());
  EXPECT_TRUE(okWithoutClick.result()->GraphicFile.isEmpty());
  EXPECT_TRUE(okWithoutClick.result()->ImportFile.isEmpty());

  ImageSelectionDialog d(*stateOwner, services, state().TemplateGraphics);
  d.Form_Load();
  d.lstGRAPHIC_Click(2);
  d.cmdOK_Click();
  ASSERT_TRUE(d.result().has_value());
  EXPECT_EQ(d.result()->GraphicFile, "b.png");
  EXPECT_TRUE(d.result()->ImportFile.isEmpty());

  // Import after a click: the file, and the next dialog opens in its folder.
  ImageSelectionDialog imp(*stateOwner, services, state().TemplateGraphics);
  imp.Form_Load();
  imp.lstGRAPHIC_Click(1);
  // An empty remembered folder makes the import dialog start in the documents folder.
  workspace::owner().change(workspace::Aspect::kStartup,
                            [&](workspace::Workspace& ws) { ws.startup.LastFolderTemplates.clear(); });
  imp.cmdIMPORT_Click();  // cancelled: stays open
  EXPECT_EQ(dialogs.back().start.toStdString(),
            (workspace::owner().state().settings.DocumentsFolder + "/").toStdString());
  EXPECT_FALSE(imp.closed());
  EXPECT_FALSE(imp.result().has_value());
  // Pressing Import drops the clicked graphic even when the file dialog is cancelled, so a result
  // never names both a graphic and an import file here.
  EXPECT_TRUE(imp.chosen().GraphicFile.isEmpty());
  EXPECT_EQ(dialogs.back().title, MSG(messages(), msg::kSelectGraphicFile));
  EXPECT_EQ(dialogs.back().filter, "*.*|*.*");
  const QString picture = source("pick/any.jpg", "x");
  chosen.push_back(picture);
  imp.cmdIMPORT_Click();
  EXPECT_TRUE(imp.closed());
  ASSERT_TRUE(imp.result().has_value());
  EXPECT_EQ(imp.result()->ImportFile, picture);
  EXPECT_TRUE(imp.result()->GraphicFile.isEmpty());
  // The folder of the picked file is remembered with its trailing slash, and under the same
  // setting that the wizard's import step uses.
  EXPECT_EQ(workspace::owner().state().startup.LastFolderTemplates, sources + "pick/");

  ImageSelectionDialog cancel(*stateOwner, services, state().TemplateGraphics);
  cancel.Form_Load();
  cancel.lstGRAPHIC_Click(1);
  cancel.cmdCANCEL_Click();
  EXPECT_TRUE(cancel.closed());
  EXPECT_FALSE(cancel.result().has_value());

  // With no graphics to offer, the warning appears as soon as the form is loaded.
  ImageSelectionDialog none(*stateOwner, services, common::List<templates::TemplateGraphic>());
  none.Form_Load();
  EXPECT_TRUE(none.items().empty());
  EXPECT_TRUE(none.warning_visible());
}

}  // namespace
