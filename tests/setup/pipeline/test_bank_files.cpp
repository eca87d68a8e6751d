// The bank side's files: raster.cmd and raster.ini, the bank frame map,
// the markup and the catalogue in bytes, the checks before them, the load
// batch lines and the refusal of unusable machine tags; PNG-to-KX through
// the batch runner and the decoding of its bank image.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include "common/processes.h"
#include "platform/paths.h"
#include "setup/pipeline/bank_markup.h"
#include "setup/pipeline/freshness.h"
#include "setup/pipeline/load_batch.h"
#include "setup/pipeline/raster_files.h"
#include "setup/pipeline/state_wait.h"
#include "setup/workspace/frame_list.h"
#include "setup/workspace/programme_file.h"
#include "tests/setup/pipeline/fake_wait_hooks.h"
#include "tests/setup/pipeline/pipeline_fixture.h"
#include "tests/support/current_owner.h"
#include "tools/kx-image/kx_image.h"

namespace {

using pipeline::MarkupOutcome;
using pipeline::ScreenValues;
using workspace::owner;
using workspace::Programme;
using workspace::ProgrammeEntry;

// Checks the path from a programme list to the files that are sent to a machine. The fixture fills
// the shared workspace state and the overlay's temp folder; the pipeline functions then write
// there, and the results are compared byte for byte. The steps build on each other: the raster
// list names the PNG frames, the bank index gives each frame a number, the markup refers to those
// numbers, and the catalogue is made from the start indexes that the markup returns. The index
// must therefore be read into the pipeline state before any markup is built. Refusals are checked
// together with what they leave on disk, and the last test runs the real programs.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// The preview width is derived here as the tests expect it: a screen of up to 1920 keeps its
// width, a wider one is halved, so 3840 gives 1920.
ScreenValues screen(int32_t width, int32_t fps) {
  ScreenValues s;
  s.Width = width;
  s.Fps = fps;
  s.PreviewWidth = width > 1920 ? width / 2 : width;
  return s;
}

// The width decides whether the raster list takes an entry: the tests pass 0 for a file that was
// not found and -1 for a blank, and both are skipped there.
ProgrammeEntry entry(const QString& file, int32_t width, int32_t x = 0, int32_t y = 0) {
  ProgrammeEntry e;
  e.File = file;
  e.frames.Width = width;
  e.X = x;
  e.Y = y;
  return e;
}

// All helpers work on the overlay folder and the pipeline state of the base fixture. A test that
// needs markup calls programmes() and bank_files() first, in either order, and then markup().
class BankFilesTest : public pipeline_test::PipelineTest {
 protected:
  // Replaces the whole list; the inner vectors become programmes P1, P2 and so on, with ids from
  // 1. An empty outer list leaves no programme at all, while {{}} makes one programme without
  // entries.
  void programmes(const std::vector<std::vector<ProgrammeEntry>>& list) {
    owner().change(workspace::Aspect::kProgrammes, [&](workspace::Workspace& w) { w.programmes.Programmes.clear(); });
    int id = 1;
    for (const auto& entries : list) {
      Programme p;
      p.Program = "P" + QString::number(id);
      p.ProgramID = id++;
      for (const ProgrammeEntry& e : entries) p.Entries.append(e);
      owner().change(workspace::Aspect::kProgrammes,
                     [&](workspace::Workspace& w) { w.programmes.Programmes.append(p); });
    }
  }
  // Writes the index as given, but the image only as a size: resize() fills the truncated file
  // with zeros, so a test can ask for an empty or an oversized image without making real frames.
  void bank_files(const QByteArray& bank, qint64 imageSize = 2000) {
    QDir().mkpath(folder + "temp");
    ASSERT_TRUE(write(folder + "temp/temp.bank", bank));
    QFile image(folder + "temp/temp.image");
    ASSERT_TRUE(image.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_TRUE(image.resize(imageSize));
  }
  // Reads the index again at each call, so a bank_files() just before it takes effect. The start
  // indexes are dropped; tests that need them call markup_bytes themselves.
  QByteArray markup(const ScreenValues& s) {
    pipeline::read_bank_map(pipelineState, folder);
    std::vector<int32_t> indexes;
    return pipeline::markup_bytes(stateOwner->state(), bank_map(), folder, s, indexes);
  }
  // The bytes expected around the records of a single programme: 8 in front and 8 of FF behind.
  // With 8 bytes to a record, n records make 16 + 8n bytes.
  static QByteArray framed(const QByteArray& records) {
    return hex("A500000300000000") + records + QByteArray(8, '\xFF');
  }
  // Fetched from the state at each use, so that a check after read_bank_map sees the map just
  // read.
  const common::List<pipeline::BankFrame>& bank_map() const { return pipelineState.state().BankFrameMap; }
};

// One programme with six entries covers the ways an entry can go into the list: taken, skipped for
// its width, or cached because the same file came before.
TEST_F(BankFilesTest, RasterBatchAndListFollowTheProgrammes) {
  const QByteArray bin = testsupport::bin_dir().toUtf8();
  owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) {
    w.env.programFolder = bin + "/";
    w.env.dataFolder = w.env.programFolder;
  });
  for (int n = 0; n < 13; ++n) ASSERT_TRUE(write(folder + QString("seq.%1.png").arg(n, 4, 10, QChar('0')), "p"));
  ASSERT_TRUE(write(folder + "seq.times", "10 10\r\n"));
  ASSERT_TRUE(write(folder + "logo.0000.png", "p"));
  ASSERT_TRUE(write(folder + "logo.times", "10 10\r\n0\r\n"));
  ASSERT_TRUE(write(folder + "side.0000.png", "p"));
  ProgrammeEntry moved = entry("side.times", 100, 10, 10);
  // At 10 + 100 this entry lies well inside 1920, so its RLE=0 below comes from the move, which
  // starts at the logo's X of -10.
  moved.MoveFromPrevious = true;
  programmes({{entry("seq.times", 100, 5, 5), entry("<blank>", -1), entry("SEQ.times", 100), entry("gone.times", 0),
               entry("logo.times", 50, -10, 0), moved}});
  // 13 + 1 + 1 files. The two skipped entries and the repeated SEQ.times, matched without regard
  // to case, add nothing.
  ASSERT_EQ(pipeline::write_raster_cmd(*stateOwner, pipelineState, screen(1920, 25)), 15);
  // Both branches finish with a raster.end.state, so a wait for the end state finds one after a
  // failure too. The older state files are deleted before each new end state. "If errorlevel 255"
  // holds for 255 and above; a lower exit code goes on to "Raster end".
  EXPECT_EQ(read(folder + "temp/raster.cmd"),
            "Del /q raster.*.state\r\nEcho Raster start>raster.0.state\r\n" + bin +
                "/PNG-to-KX.exe /i raster.ini "
                "/o temp.image /s temp.bank\r\nIf errorlevel 255 Goto stopped\r\nDel /q raster.*.state\r\n"
                "Echo Raster end>raster.end.state\r\nGoto done\r\n:stopped\r\nDel /q raster.*.state\r\n"
                "Echo ERROR:255 PNG-to-KX ended before it finished>raster.end.state\r\n:done\r\n");
  QByteArray ini = "\xEF\xBB\xBF;Folder = " + folder.toUtf8() +
                   "\r\n;Programmes total = 1\r\n;Programme = 6,P1\r\n;Looking = " + folder.toUtf8() +
                   "seq.????.png\r\n";
  for (int n = 0; n < 13; ++n)
    ini += "File= ..\\seq." + QByteArray::number(n).rightJustified(4, '0') + ".png\r\nRLE=1\r\n";
  // The logo starts at -10, left of the screen, and so gets RLE=0 although its right edge would
  // fit.
  ini += ";Skipped = <blank>  width = -1\r\n;Cached = SEQ.times\r\n;Skipped = gone.times  width = 0\r\n;Looking = " +
         folder.toUtf8() + "logo.????.png\r\nFile= ..\\logo.0000.png\r\nRLE=0\r\n;Looking = " + folder.toUtf8() +
         "side.????.png\r\nFile= ..\\side.0000.png\r\nRLE=0\r\n;Total files = 15\r\n";
  EXPECT_EQ(read(folder + "temp/raster.ini"), ini);
}

// RLE is allowed only where every use of a file lies within the preview width: a.times ends at
// 1800 + 100 = 1900, which fits 1920 but not 1800.
TEST_F(BankFilesTest, RleFollowsThePreviewWidthAndMoves) {
  // The first entry of the programme moves from the last one, as the programme repeats in a loop.
  // It stands at 0 itself, yet its move starts at 1821 and would reach 1921.
  ProgrammeEntry moveFromLast = entry("b.times", 100, 0, 0);
  moveFromLast.MoveFromPrevious = true;
  programmes({{moveFromLast, entry("a.times", 100, 1800, 0), entry("c.times", 100, 1821, 5)}});
  EXPECT_TRUE(pipeline::rle_allowed(stateOwner->state(), "a.times", screen(1920, 30)));
  EXPECT_FALSE(pipeline::rle_allowed(stateOwner->state(), "c.times", screen(1920, 30)));  // 1821 + 100 > 1920
  EXPECT_FALSE(
      pipeline::rle_allowed(stateOwner->state(), "b.times", screen(1920, 30)));  // moves from the last entry at 1821
  EXPECT_TRUE(pipeline::rle_allowed(stateOwner->state(), "a.times", screen(3840, 30)));   // preview 1920
  EXPECT_FALSE(pipeline::rle_allowed(stateOwner->state(), "a.times", screen(1800, 30)));  // preview 1800
}

TEST_F(BankFilesTest, TheRasterFolderMustLieInTheLabelsFolder) {
  // The folder outside gets a filled temp of its own, because preparing the raster step clears
  // temp: the file kept there shows that the refusal comes before any deletion.
  ASSERT_TRUE(QDir().mkpath(owner().state().settings.RootFolder + "outside/temp"));
  ASSERT_TRUE(write(owner().state().settings.RootFolder + "outside/temp/keep", "k"));
  owner().change(workspace::Aspect::kOverlay,
                 [&](workspace::Workspace& w) { w.overlay.OverlayFolder = w.settings.RootFolder + "outside/"; });
  EXPECT_EQ(pipeline::write_raster_cmd(*stateOwner, pipelineState, screen(1920, 30)), -1);
  EXPECT_TRUE(QFile::exists(owner().state().settings.RootFolder + "outside/temp/keep"));
  // An empty overlay folder is refused in the same way and must not be taken as a relative path.
  owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.OverlayFolder = ""; });
  EXPECT_EQ(pipeline::write_raster_cmd(*stateOwner, pipelineState, screen(1920, 30)), -1);
}

// The overlay's "temp" replaced by a link to a folder outside: the raster
// step removes the link and writes its files into a real folder; the folder
// outside keeps its file and sub-folder.
TEST_F(BankFilesTest, TheRasterStepNeverEmptiesOrWritesThroughALinkedTempFolder) {
  const QString outside = owner().state().settings.RootFolder + "outside/";
  ASSERT_TRUE(write(outside + "keep.png", "k"));
  ASSERT_TRUE(write(outside + "sub/deep.png", "d"));
  // The real folder has to go first, since QFile::link does not replace an existing name.
  QDir(folder + "temp").removeRecursively();
  ASSERT_TRUE(QFile::link(outside, folder + "temp"));
  // One programme without entries: no frames are listed, hence the 0, but the batch file is still
  // written and shows where the writing went.
  programmes({{}});
  EXPECT_EQ(pipeline::write_raster_cmd(*stateOwner, pipelineState, screen(1920, 30)), 0);
  EXPECT_FALSE(QFileInfo(folder + "temp").isSymLink());
  EXPECT_TRUE(QFileInfo::exists(folder + "temp/raster.cmd"));
  EXPECT_EQ(read(outside + "keep.png"), "k");
  EXPECT_EQ(read(outside + "sub/deep.png"), "d");
  EXPECT_FALSE(QFileInfo::exists(outside + "raster.cmd"));
}

TEST_F(BankFilesTest, TheBankMapTakesNumberAndLowerCaseName) {
  // The byte order mark stands in a literal of its own, because a hex escape would otherwise take
  // in the 0 that follows it.
  bank_files(
      "\xEF\xBB\xBF"
      "0 ..\\Seq.0000.PNG\r\n1 ..\\seq.0001.png\r\nlonely\r\n99999 dir/Über.png\r\n");
  // Folders are cut off at either kind of slash and names are lower-cased, the umlaut included.
  // "lonely" has no number and is dropped, which leaves 3 of 4 lines; 99999 is held to 32767.
  pipeline::read_bank_map(pipelineState, folder);
  EXPECT_EQ(pipeline::lookup_pair(bank_map(), "seq.0000.png"), 0);
  EXPECT_EQ(pipeline::lookup_pair(bank_map(), "seq.0001.png"), 1);
  EXPECT_EQ(pipeline::lookup_pair(bank_map(), QString::fromUtf8("über.png")), 32767);
  // The name asked for may be in any case too.
  EXPECT_EQ(pipeline::lookup_pair(bank_map(), "Seq.0000.PNG"), 0);
  EXPECT_EQ(bank_map().count(), 3);
  // An index far beyond what PNG-to-KX writes for the most frames is not
  // read at all.
  QFile big(folder + "temp/temp.bank");
  // The file still begins with its three good lines, followed by zeros. Reading up to the first
  // NUL would give 3 frames, so a count of 0 shows that the size alone turned it away.
  ASSERT_TRUE(big.resize(qint64(33) << 20));
  pipeline::read_bank_map(pipelineState, folder);
  EXPECT_EQ(bank_map().count(), 0);
}

// PNG-to-KX's index cut short by a crash: zeros fill the rest of the last
// block, in a line or behind it. The index ends at the first NUL.
TEST_F(BankFilesTest, ATornBankMapEndsAtItsFirstNul) {
  // In the second case the zeros follow the name directly, with no line end, and b.png still
  // counts. In the third a complete line behind the zeros is ignored, as nothing after the first
  // NUL is read.
  const struct {
    QByteArray bank;
    int frames;
    int32_t second;  // frame number of b.png, -1 when not mapped
  } cases[] = {
      {QByteArray("0 ..\\a.png\r\n1 ..\\b.png\r\n") + QByteArray(4000, '\0'), 2, 1},
      {QByteArray("0 ..\\a.png\r\n1 ..\\b.png") + QByteArray(4000, '\0'), 2, 1},
      {QByteArray("0 ..\\a.png\r\n") + QByteArray(8, '\0') + "1 ..\\b.png\r\n", 1, -1},
  };
  for (const auto& c : cases) {
    bank_files(c.bank);
    pipeline::read_bank_map(pipelineState, folder);
    EXPECT_EQ(bank_map().count(), c.frames) << c.bank.size();
    EXPECT_EQ(pipeline::lookup_pair(bank_map(), "a.png"), 0);
    // With -1 the lookup is left out; the count of 1 already shows that b.png was not taken.
    if (c.second >= 0) {
      EXPECT_EQ(pipeline::lookup_pair(bank_map(), "b.png"), c.second) << c.bank.size();
    }
  }
}

// A record has the frame number in bytes 0 and 1, low byte first, X and Y as 12 bits each in bytes
// 2 to 4, the hold from byte 5 and the transparency in byte 7. Frame 5 at 100, 50 packs 0x064 and
// 0x032 into 64 20 03; 1000 ms at 25 frames a second hold 25, or 0x19.
TEST_F(BankFilesTest, MarkupRecords) {
  ASSERT_TRUE(write(folder + "anim.times", "10 10\r\n40\r\n100\r\n"));
  bank_files("0 ..\\first.png\r\n5 ..\\still.png\r\n6 ..\\anim.0000.png\r\n7 ..\\anim.0001.png\r\n");
  ProgrammeEntry still = entry("still.png", 10, 100, 50);
  still.Delay = 1000;
  // X = -1 becomes 0xFFF in its 12 bits, which with Y = 1 gives FF 1F 00. A delay of 0 is still
  // held for 1, and 50 percent of 255 is cut to 127, or 7F.
  ProgrammeEntry negative = entry("still.png", 10, -1, 1);
  negative.Delay = 0;
  negative.Transparency = 50;
  // The position 7, 7 does not reach the record: a blank comes out at 0, 0 with transparency FF.
  ProgrammeEntry blank = entry("<blank>", -1, 7, 7);
  struct Case {
    const char* name;
    // The holds expected at 60 are those of 30 frames a second: 40 ms is 1.2 and 100 ms is 3
    // there, against 2.4 and 6 at 60.
    std::vector<ProgrammeEntry> entries;
    int32_t fps;
    QByteArray records;
  } cases[] = {
      {"still at 25", {still}, 25, hex("050064200319 0000")},
      {"x -1, half transparent (127.4999...)", {negative}, 25, hex("0500FF1F0001 007F")},
      {"60 fps holds 40 and 100 ms as 1 and 3",
       {entry("anim.times", 10)},
       60,
       hex("0600000000010000 0700000000030000")},
      {"blank is the first bank frame, transparent", {blank}, 30, hex("00000000000100FF")},
  };
  for (const Case& c : cases) {
    // Compared as hex text, so that a failure prints readable bytes.
    programmes({c.entries});
    EXPECT_EQ(markup(screen(1920, c.fps)).toHex(), framed(c.records).toHex()) << c.name;
  }
  // An empty line ends the delays, as it ends the frames that the times
  // file's reader put into the bank (the Part reads every line after the first).
  ASSERT_TRUE(write(folder + "anim.times", "10 10\r\n40\r\n\r\n100\r\n"));
  programmes({{entry("anim.times", 10)}});
  // Only frame 6 is left; the 100 ms behind the empty line would have given frame 7 a record.
  EXPECT_EQ(markup(screen(1920, 60)).toHex(), framed(hex("0600000000010000")).toHex());
  // The still case's file and its indexes.
  programmes({{still}});
  std::vector<int32_t> indexes;
  pipeline::read_bank_map(pipelineState, folder);
  // 8 bytes in front, one record and the closing 8 make 24. The indexes count blocks of 8 bytes
  // after the first 8: the programme starts at 0, and its record and closing block bring the next
  // start to 2.
  EXPECT_EQ(pipeline::markup_bytes(stateOwner->state(), bank_map(), folder, screen(1920, 25), indexes).size(), 24);
  EXPECT_EQ(indexes, (std::vector<int32_t>{0, 2}));
}

// A move is written out as single records: 500 ms at 30 frames a second are 15 steps, so 150
// pixels go in steps of 10. The 14 positions between lie between the two stills.
TEST_F(BankFilesTest, MovesRepeatsAndNoAnimation) {
  bank_files("3 ..\\a.png\r\n");
  ProgrammeEntry from = entry("a.png", 10, 0, 0);
  ProgrammeEntry to = entry("a.png", 10, 150, 0);
  to.MoveFromPrevious = true;
  to.MoveFromPreviousDur = 500;
  programmes({{from, to}});
  QByteArray bytes = markup(screen(1920, 30));
  // 1 still, 14 move records of hold 1 (steps 15), 1 still.
  ASSERT_EQ(bytes.size(), 8 + 16 * 8 + 8);
  // One byte of X is enough for the check, as the largest position between is 140.
  for (int s = 1; s <= 14; ++s) {
    const QByteArray r = bytes.mid(8 + 8 * s, 8);
    EXPECT_EQ(static_cast<unsigned char>(r[2]), static_cast<unsigned char>(10 * s)) << s;
    EXPECT_EQ(r[5], 1) << s;
  }
  // Without animation each of the three repeats gives one record, and the hold is 4: the 100 ms
  // are 3 frames at 30, plus 1.
  ProgrammeEntry repeated = entry("a.png", 10);
  repeated.Repeat = 3;
  repeated.NoAnimation = true;
  repeated.Delay = 100;
  programmes({{repeated}});
  bytes = markup(screen(1920, 30));
  EXPECT_EQ(bytes.size(), 8 + 3 * 8 + 8);
  EXPECT_EQ(bytes.mid(8, 8).toHex(), hex("0300000000040000").toHex());  // 1 + 100 ms at 30
}

// The catalogue is 8 bytes, then 32 for each programme (8 of numbers, 24 of name), then one FF: 8
// + 2 * 32 + 1 = 73, which is the 0x49 at byte 4.
TEST_F(BankFilesTest, CatalogueSizesAndNames) {
  bank_files("0 ..\\a.png\r\n");
  programmes({{entry("a.png", 10)}, {entry("a.png", 10)}});
  owner().change(workspace::Aspect::kProgrammes, [&](workspace::Workspace& w) {
    // The list counts from 1, so [1] is the first programme.
    w.programmes.Programmes[1].Program = "Evening";
    w.programmes.Programmes[2].Program = QString::fromUtf8("12345678901234567890123ü");  // 25 bytes
    w.programmes.Programmes[2].ProgramRepeat = 3;
  });
  std::vector<int32_t> indexes;
  pipeline::markup_bytes(stateOwner->state(), bank_map(), folder, screen(1920, 30), indexes);
  const QByteArray cat = pipeline::catalogue_bytes(owner().state().programmes.Programmes, indexes);
  ASSERT_EQ(cat.size(), 73);
  EXPECT_EQ(cat.left(8).toHex(), hex("A500000049000000").toHex());
  // After the id come the start and end indexes, 0 and 2 here, each low byte first. The second
  // programme below has 2 and 4, followed by its repeat count of 3.
  EXPECT_EQ(cat.mid(8, 8).toHex(), hex("0100000200000000").toHex());
  // A short name is filled up with spaces to its 24 bytes.
  EXPECT_EQ(cat.mid(16, 24), QByteArray("Evening                 "));
  EXPECT_EQ(cat.mid(40, 8).toHex(), hex("0202000400030000").toHex());
  // Cut at exactly 24 bytes, inside the last character's two.
  EXPECT_EQ(cat.mid(48, 24), QByteArray("12345678901234567890123\xC3"));
  EXPECT_EQ(static_cast<unsigned char>(cat[72]), 0xFF);
  programmes({{entry("a.png", 10)}, {entry("a.png", 10)}, {entry("a.png", 10)}});
  pipeline::markup_bytes(stateOwner->state(), bank_map(), folder, screen(1920, 30), indexes);
  const QByteArray three = pipeline::catalogue_bytes(owner().state().programmes.Programmes, indexes);
  // 8 + 3 * 32 + 1 = 105, or 0x69, the length again at byte 4.
  EXPECT_EQ(three.size(), 105);
  EXPECT_EQ(three.mid(4, 2).toHex(), QByteArray("6900"));
}

// Each refusal must name what is missing, show one box, and take away the markup of an earlier
// build.
TEST_F(BankFilesTest, BuildChecksWhatIsMissing) {
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kInteractive; });
  // Set before the table because the first two cases prepare only bank files and would otherwise
  // meet an empty programme list.
  programmes({{entry("a.png", 10)}});
  struct Case {
    const char* name;
    std::function<void()> prepare;
    MarkupOutcome outcome;
    QString text;
  } cases[] = {
      {"no bank index", [&] { bank_files(""); }, MarkupOutcome::kIncomplete, " (temp\\temp.bank)"},
      {"empty image", [&] { bank_files("0 a.png\r\n", 0); }, MarkupOutcome::kIncomplete, " (temp\\temp.image)"},
      {"no programme",
       [&] {
         bank_files("0 a.png\r\n");
         programmes({});
       },
       MarkupOutcome::kIncomplete, " (programme.ini)"},
      {"not found",
       [&] {
         bank_files("0 a.png\r\n");
         // The width of 0 is what marks b.times as not found.
         programmes({{entry("a.png", 10), entry("b.times", 0)}});
       },
       MarkupOutcome::kIncomplete, " (<not found>)"},
      {"too big",
       [&] {
         bank_files("0 a.png\r\n", 33292288);
         programmes({{entry("a.png", 10)}});
       },
       MarkupOutcome::kOverflow, ""},
  };
  for (const Case& c : cases) {
    asked.clear();
    c.prepare();
    // An old markup is laid down for each case, so the check after the call shows a removal and
    // not merely that nothing was written.
    ASSERT_TRUE(write(folder + "temp/temp.markup", "old"));
    EXPECT_EQ(pipeline::build_temp_files(*stateOwner, pipelineState, screen(1920, 30)), c.outcome) << c.name;
    EXPECT_FALSE(QFile::exists(folder + "temp/temp.markup")) << c.name;
    ASSERT_EQ(asked.size(), 1u) << c.name;
    const int text = c.outcome == MarkupOutcome::kOverflow ? 18 : 60;
    EXPECT_EQ(asked[0].text, workspace::MSG(text) + c.text) << c.name;
    EXPECT_EQ(asked[0].title, workspace::MSG(c.outcome == MarkupOutcome::kOverflow ? workspace::msg::kErrorOverflow
                                                                                   : workspace::msg::kCantLoadImage))
        << c.name;
  }
  // Unattended: the same refusal, no box.
  asked.clear();
  // The box depends on this option alone; the outcome stays the same without an operator.
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  bank_files("");
  EXPECT_EQ(pipeline::build_temp_files(*stateOwner, pipelineState, screen(1920, 30)), MarkupOutcome::kIncomplete);
  EXPECT_TRUE(asked.empty());
}

// The build keeps copies of what it was made from, programme.ini and the screen values, and the
// freshness check compares the overlay with them later.
TEST_F(BankFilesTest, BuiltFilesAndTheirFreshness) {
  ASSERT_TRUE(write(folder + "programme.ini", "Program=One\r\nFile=a.png\r\n"));
  ASSERT_TRUE(write(folder + "fields.ini", "Screen = 1920 1080 25\r\n"));
  bank_files("0 ..\\a.png\r\n");
  programmes({{entry("a.png", 10)}});
  // A catalogue left from an earlier build has to go when there is only one programme, or a load
  // could send it along.
  ASSERT_TRUE(write(folder + "temp/temp.ppcat", "old"));
  ASSERT_EQ(pipeline::build_temp_files(*stateOwner, pipelineState, pipeline::overlay_screen(folder)),
            MarkupOutcome::kBuilt);
  EXPECT_FALSE(QFile::exists(folder + "temp/temp.ppcat"));  // one programme
  EXPECT_EQ(read(folder + "temp/programme.used"), read(folder + "programme.ini"));
  EXPECT_EQ(read(folder + "temp/screen.used"), QByteArray("1920 1080 25"));
  EXPECT_FALSE(pipeline::markup_outdated(folder));
  // Another frame rate on the overlay's screen line outdates the markup.
  ASSERT_TRUE(write(folder + "fields.ini", "Screen = 1920 1080 50\r\n"));
  EXPECT_TRUE(pipeline::markup_outdated(folder));

  // A catalogue that cannot be written leaves no markup behind, so the load
  // is refused as not ready instead of going on without it.
  programmes({{entry("a.png", 10)}, {entry("a.png", 10)}});
  // A folder under the catalogue's name makes the write fail, and two programmes make a catalogue
  // necessary.
  ASSERT_TRUE(QDir().mkpath(folder + "temp/temp.ppcat"));
  EXPECT_EQ(pipeline::build_temp_files(*stateOwner, pipelineState, pipeline::overlay_screen(folder)),
            MarkupOutcome::kNotWritten);
  EXPECT_FALSE(QFile::exists(folder + "temp/temp.markup"));
}

// A file of the markup that cannot be written leaves no markup behind: the
// loads look for it and would send the old one.
TEST_F(BankFilesTest, AMarkupFileThatCannotBeWrittenLeavesNoMarkup) {
  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kInteractive; });
  bank_files("0 a.png\r\n");
  programmes({{entry("a.png", 10)}});
  ASSERT_TRUE(QDir().mkpath(folder + "temp/screen.used"));  // a folder where the file goes
  // Emptied so that the count below covers only the message about the failed file.
  asked.clear();
  EXPECT_EQ(pipeline::build_temp_files(*stateOwner, pipelineState, screen(1920, 30)), MarkupOutcome::kNotWritten);
  EXPECT_FALSE(QFile::exists(folder + "temp/temp.markup"));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].text.startsWith(workspace::MSG(workspace::msg::kDiskFileReadWrite)))
      << qPrintable(asked[0].text);
  EXPECT_TRUE(asked[0].text.endsWith("temp/screen.used")) << qPrintable(asked[0].text);
  EXPECT_EQ(asked[0].title, workspace::MSG(workspace::msg::kOperationCantDone));
}

// The last number of the address sets /k and is added to the catalogue's /b: 3 gives 1024 + 3 =
// 1027. 0 leaves /k out, and 20 is held to 15, giving 1039. Without play the line has /s, and
// without a catalogue it has no temp.ppcat.
TEST_F(BankFilesTest, LoadBatchLines) {
  const QByteArray bin = testsupport::bin_dir().toUtf8();
  owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) {
    w.env.programFolder = bin + "/";
    w.env.dataFolder = w.env.programFolder;
  });
  struct Case {
    const char* ip;
    bool play;
    bool catalogue;
    QByteArray line;
  } cases[] = {
      {"127.0.0.2:5000 TCP 0", true, true,
       bin + "/Pellam.exe /x:.\\ /a /e /i:127.0.0.2:5000 TCP /m:CAM01 /f:temp.image /b:0 /f:temp.markup /b:127 "
             "/f:temp.ppcat /b:1024"},
      {"127.0.0.2:5000 TCP 3", true, true,
       bin + "/Pellam.exe /x:.\\ /a /e /i:127.0.0.2:5000 TCP /k:3 /m:CAM01 /f:temp.image /b:0 /f:temp.markup /b:127 "
             "/f:temp.ppcat /b:1027"},
      {"127.0.0.2 UDP 20", true, true,
       bin + "/Pellam.exe /x:.\\ /a /e /i:127.0.0.2 UDP /k:15 /m:CAM01 /f:temp.image /b:0 /f:temp.markup /b:127 "
             "/f:temp.ppcat /b:1039"},
      {"127.0.0.2:5000 TCP 0", false, false,
       bin + "/Pellam.exe /x:.\\ /a /e /i:127.0.0.2:5000 TCP /m:CAM01 /s /f:temp.image /b:0 /f:temp.markup /b:127"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pipeline::load_cmd_line(stateOwner->env(), "CAM01", c.ip, c.play, c.catalogue), QString::fromUtf8(c.line))
        << c.ip;
  }
  ASSERT_TRUE(pipeline::write_load_cmd(stateOwner->env(), folder, "CAM01", "127.0.0.2:5000 TCP 1", true));
  // No temp.ppcat lies in the folder here, and the line written names none.
  EXPECT_EQ(read(folder + "temp/loadCAM01.cmd"),
            (bin + "/Pellam.exe /x:.\\ /a /e /i:127.0.0.2:5000 TCP /k:1 /m:CAM01 /f:temp.image /b:0 "
                   "/f:temp.markup /b:127\r\n"));
  // The address is kept whole, with its last number, in a file of its own for each machine.
  EXPECT_EQ(read(folder + "temp/machineCAM01.used"), QByteArray("Machine = CAM01 127.0.0.2:5000 TCP 1\r\n"));
}

// The tag becomes part of the file names load...cmd and machine...used and of the /m: argument, so
// separators, wildcards, dots, blanks and command characters are all refused.
TEST_F(BankFilesTest, UnusableTagsAndAddressesNameNoFile) {
  for (const char* tag : {"", "A.B", "X /c:stop", "../up", "CAM*", "C?M", "a\\b", "tab\tx", "CAM01&del"}) {
    EXPECT_FALSE(pipeline::machine_tag_usable(tag)) << tag;
    EXPECT_FALSE(pipeline::write_load_cmd(stateOwner->env(), folder, tag, "127.0.0.2:5000 TCP 0", true)) << tag;
  }
  EXPECT_TRUE(pipeline::machine_tag_usable("CAM_01-b"));
  // An address needs three parts: a host that does not begin with a dash or hold command
  // characters, TCP or UDP, and a number.
  for (const char* ip : {"", "127.0.0.2:5000", "127.0.0.2 /c:x 0", "127.0.0.2 FTP 0", "-x TCP 0", "a&b TCP 0"}) {
    EXPECT_FALSE(pipeline::write_load_cmd(stateOwner->env(), folder, "CAM01", ip, true)) << ip;
  }
  // Checked after all the calls: a refusal leaves neither the batch nor the machine file behind.
  EXPECT_TRUE(testsupport::entries(folder + "temp").isEmpty());
}

// A frame header that claims more pixels than its data holds is refused
// before its pixels are taken (the largest claims 65535 x 65535).
TEST(BankImageTest, FramesLargerThanTheirDataAreRefused) {
  // A valid image is encoded first and only its size fields are changed, so the pixel data stays
  // that of 2 x 1 and nothing else can cause the refusal.
  kximage::Frame raw;
  raw.width = 2;
  raw.height = 1;
  raw.pixels = {1u, 2u};
  kximage::Frame runs = raw;
  runs.rle = true;
  struct Case {
    kximage::Frame frame;
    int width, height;
    const char* error;
  };
  const Case cases[] = {
      {raw, 0xFFFF, 0xFFFF, "frame 0: pixel data does not match the frame size"},
      {raw, 3, 1, "frame 0: pixel data does not match the frame size"},
      {runs, 0xFFFF, 0xFFFF, "frame 0: the runs do not fill the frame"},
      {runs, 256, 1, "frame 0: the runs do not fill the frame"},  // two runs could, these hold 2
  };
  for (const Case& c : cases) {
    std::string image = kximage::encode({c.frame});
    // The frame's data begins behind the header and the directory, with width and height as 16
    // bits each, low byte first.
    const size_t at = kximage::kHeaderSize + kximage::kDirectorySize;
    image[at] = static_cast<char>(c.width & 0xFF);
    image[at + 1] = static_cast<char>(c.width >> 8);
    image[at + 2] = static_cast<char>(c.height & 0xFF);
    image[at + 3] = static_cast<char>(c.height >> 8);
    std::vector<kximage::Frame> frames;
    std::string error;
    EXPECT_FALSE(kximage::decode(image, frames, error)) << c.width << "x" << c.height;
    EXPECT_EQ(error, c.error);
    // A failed decode must not hand out a frame with the false size.
    EXPECT_TRUE(frames.empty());
  }
}

// The two frames differ in size, so a mix-up of their order or dimensions would show. The image
// format does not premultiply alpha, so the pixel 1, 2, 3 with alpha 4 must come back with exactly
// these values.
TEST_F(BankFilesTest, PngToKxThroughTheBatchRunnerGivesADecodableImage) {
  use_real_programs();
  QImage red(4, 3, QImage::Format_ARGB32);
  red.fill(qRgba(255, 0, 0, 255));
  QImage mixed(5, 2, QImage::Format_ARGB32);
  mixed.fill(qRgba(0, 0, 255, 128));
  mixed.setPixel(1, 1, qRgba(1, 2, 3, 4));
  ASSERT_TRUE(red.save(folder + "seq.0000.png"));
  ASSERT_TRUE(mixed.save(folder + "seq.0001.png"));
  ASSERT_TRUE(write(folder + "seq.times", "5 3\r\n100\r\n100\r\n"));
  workspace::restore_programme_ini(workspace::owner(), folder);
  // The second programme shows the sequence at X = -4, partly off the screen, which forces both
  // frames to be stored raw.
  programmes({{entry("seq.times", 5, 0, 0)}, {entry("seq.times", 5, -4, 0)}});
  ASSERT_EQ(pipeline::write_raster_cmd(*stateOwner, pipelineState, screen(1920, 30)), 2);
  ASSERT_TRUE(common::ShellOpen("raster.cmd", folder + "temp/").started());
  // The hooks run the message loop in each pause; without that the pauses would end at once and
  // the real program would get no time to work.
  pipeline_test::FakeWaitHooks hooks(true);
  ASSERT_EQ(pipeline::wait_state_end(pipelineState, folder + "temp/raster", 20, 100, 100, hooks), pipeline::kWaitEnded);
  // The frames are numbered from 0 in the order of the raster list.
  EXPECT_EQ(read(folder + "temp/temp.bank"), QByteArray("0 ..\\seq.0000.png\r\n1 ..\\seq.0001.png\r\n"));
  const QByteArray bytes = read(folder + "temp/temp.image");
  std::vector<kximage::Frame> frames;
  std::string error;
  ASSERT_TRUE(kximage::decode(bytes.toStdString(), frames, error)) << error;
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].width, 4);
  EXPECT_FALSE(frames[0].rle);  // used at X = -4 too
  // Pixels are stored row by row, so the point 1, 1 of a frame 5 wide is at 5 + 1.
  EXPECT_EQ(frames[1].pixels[5 + 1], qRgba(1, 2, 3, 4));
  EXPECT_GT(bytes.size(), pipeline::kEmptyBankImageSize);
  pipeline::read_bank_map(pipelineState, folder);
  EXPECT_EQ(pipeline::lookup_pair(bank_map(), "seq.0001.png"), 1);
  // The simulator's program reports the stored frames.
  QProcess sim;
  sim.start(testsupport::bin_dir() + "/kx-sim", {"--decode", folder + "temp/temp.image"});
  ASSERT_TRUE(sim.waitForFinished(20000));
  const QStringList lines = QString::fromUtf8(sim.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("frame 0 4x3 raw ")) << lines[0].toStdString();
  // The checksum is worked out here from the decoded frame and must agree with the one printed by
  // the separate program, as 8 hex digits with leading zeros.
  EXPECT_EQ(lines[1], QString("frame 1 5x2 raw %1").arg(kximage::checksum(frames[1]), 8, 16, QChar('0')));
}

}  // namespace
