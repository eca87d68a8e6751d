// The render batch "pictor.cmd" as the pipeline writes it, run with stand-ins
// for KX-Pictor, Framesplit and pngquant in folders whose names hold blanks.

#include "common/pathnames.h"
#include "platform/paths.h"
#include "tests/tools/cmdrun/cmdrun_fixture.h"

namespace {

// Assembles the text of a render script from three folders and three switches, runs it and checks
// what is left behind. The fixture builds the folder tree, puts leftovers in the overlay and holds
// the batch description. A test first sets switches and input files, then the script is written
// from lines(), so later changes to the switches would have no effect. The script runs either
// through BatchRunner inside the test or through the cmdrun program as a process of its own.
// Results are read from the log of the started programs and from the files in the overlay.
struct PictorBatch {
  QString program;  // the program folder
  QString templ;    // the template folder
  QString overlay;  // the overlay folder
  bool copyProgramme = true;
  bool framesplit = true;
  bool enchquality = true;

  QStringList lines() const {
    // These paths go into the script without quotes, so a blank in them would split an argument;
    // the short form has to be free of blanks. The trailing separator comes off because the lines
    // below add "/" themselves.
    const QString p = platform::without_trailing_separator(common::ShortPath(program));
    const QString t = platform::without_trailing_separator(common::ShortPath(templ));
    // State files of an earlier run must go before KX-Pictor starts. A pictor.end.state left over
    // would satisfy the "if exist" test even when this run wrote none.
    QStringList out = {"Del /q pictor.*.state", "Del /q pictor1.*.state"};
    if (copyProgramme) out << "Copy /y " + t + "/programme.ini" + " " + common::ShortPath(overlay);
    // If KX-Pictor leaves pictor.end.state, the jump skips the echo; otherwise the echo creates
    // that file with an error text. Either way the file exists for the stage copies that follow.
    // The line ":Del /q pictor.bin" starts with a colon and is therefore a label, so pictor.bin
    // stays.
    out << p + "/KX-Pictor.exe /c pictor.bin"
        << "if exist pictor.end.state  goto yespictor"
        << " echo ERROR:0 >pictor.end.state"
        << ":yespictor"
        << ":Del /q pictor.bin"
        << "Copy /y pictor.end.state pictor1.0.state";
    if (framesplit) out << p + "/Framesplit.exe /i " + t + "/*.gif /o .";
    // The stage is shown by the name of one pictor1 file, so the old marker is deleted before the
    // next is copied: 0, then 30, 35 and end. The pattern pictor1.*.state does not match
    // pictor.end.state, the source of these copies.
    out << "Del /q pictor1.*.state"
        << "Copy /y pictor.end.state pictor1.30.state"
        << "Copy /y " + t + "/*.png ."
        << "Copy /y " + t + "/*.times ."
        << "Del /q pictor1.*.state"
        << "Copy /y pictor.end.state pictor1.35.state";
    // This comes after the template's PNG files were copied, so that they are processed too. The
    // extension .png together with -f makes pngquant write over its input files.
    if (enchquality) out << p + "/pngquant.exe 255 *.png --ext .png -v -f";
    // A tv_descr.iniS takes precedence over tv_descr.ini as the source of tv_descr.used. "goto
    // end" keeps the plain case from running into the copy of the other file.
    out << "Del /q pictor1.*.state"
        << "Copy /y pictor.end.state pictor1.end.state"
        << "if exist tv_descr.iniS  goto tvinis"
        << "Copy /y tv_descr.ini tv_descr.used"
        << "goto end"
        << ":tvinis"
        << "Copy /y tv_descr.iniS tv_descr.used"
        << ":end";
    return out;
  }
};

}  // namespace

class PictorBatchTest : public BatchTest {
 protected:
  void SetUp() override {
    BatchTest::SetUp();
    // The three folders end in a separator, since file names are appended to them directly here
    // and in the tests.
    batch.program = work + "Program Files/ZEB Setup/";
    batch.templ = work + "Tolsey ZEB Setup/_Templates_/Shop Front/";
    batch.overlay = work + "Tolsey ZEB Setup/LABELS/Shop A/";
    for (const char* name : {"KX-Pictor", "Framesplit", "pngquant"}) add_program(batch.program, name);
    put("Tolsey ZEB Setup/_Templates_/Shop Front/programme.ini", "[P]\r\n");
    put("Tolsey ZEB Setup/_Templates_/Shop Front/anim.gif", "GIF");
    put("Tolsey ZEB Setup/_Templates_/Shop Front/still.0000.png", "PNG");
    put("Tolsey ZEB Setup/_Templates_/Shop Front/still.times", "0\r\n");
    put(ov("tv_descr.ini"), "[DATA]\r\nTemplate = Shop Front\r\n");
    put(ov("pictor.bin"), "K00");
    // Left from the last run.
    put(ov("pictor.050.state"), "old");
    put(ov("pictor1.30.state"), "old");
    for (const char* name : {"Framesplit", "pngquant"}) put(ov(QString(name) + ".snapshot"), "");
  }
  // Gives a path relative to the work folder, as put, get and has take it; batch.overlay is the
  // full path of the same folder.
  static QString ov(const QString& name) { return "Tolsey ZEB Setup/LABELS/Shop A/" + name; }
  int run_pictor_batch() {
    // join sets line ends between the lines, so the last one gets its own here.
    put(ov("pictor.cmd"), batch.lines().join("\r\n").toLatin1() + "\r\n");
    cmdrun::BatchRunner runner(batch.overlay);
    runner.set_program_folder(batch.program);
    runner.set_error_sink([this](const QString& s) { errors << s; });
    runner.set_output_sink([](const QString&) {});
    return runner.run_file("pictor.cmd");
  }
  QStringList state_files() const {
    QStringList out;
    for (const QString& e : testsupport::entries(batch.overlay)) {
      if (e.endsWith(".state")) out << e;
    }
    return out;
  }

  PictorBatch batch;
};

TEST_F(PictorBatchTest, RenderWithEndStateFromThePictor) {
  put(ov("KX-Pictor.writes"), "pictor.end.state\t2024-01-01 10:00:00 END");
  run_pictor_batch();
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

  const QStringList calls = log(batch.overlay);
  // Three calls and two snapshot lines, from Framesplit and pngquant. The size is asserted because
  // fixed positions are read below.
  ASSERT_EQ(calls.size(), 5) << calls.join('\n').toStdString();
  EXPECT_EQ(calls[0], "KX-Pictor\t/c\tpictor.bin");
  // Framesplit gets the template's pattern whole and runs at stage 0.
  const QStringList split = calls[1].split('\t');
  ASSERT_EQ(split.size(), 5);
  EXPECT_EQ(split[0], "Framesplit");
  EXPECT_TRUE(split[2].endsWith("/*.gif"));
  EXPECT_FALSE(split[2].contains(' '));
  EXPECT_TRUE(calls[2].split('\t').contains("pictor1.0.state"));
  // The fixture left a pictor1.30.state, and the script makes a new one after Framesplit; seeing
  // it here would mean the first deletes had failed.
  EXPECT_FALSE(calls[2].split('\t').contains("pictor1.30.state"));
  // pngquant gets the overlay's PNG files, at stage 35.
  EXPECT_EQ(calls[3], "pngquant\t255\tstill.0000.png\t--ext\t.png\t-v\t-f");
  EXPECT_TRUE(calls[4].split('\t').contains("pictor1.35.state"));

  EXPECT_EQ(state_files(), QStringList({"pictor.end.state", "pictor1.end.state"}));
  EXPECT_EQ(get(ov("pictor1.end.state")), QByteArray("2024-01-01 10:00:00 END\r\n"));
  EXPECT_EQ(get(ov("programme.ini")), QByteArray("[P]\r\n"));
  EXPECT_EQ(get(ov("still.0000.png")), QByteArray("PNG"));
  EXPECT_EQ(get(ov("still.times")), QByteArray("0\r\n"));
  EXPECT_EQ(get(ov("tv_descr.used")), get(ov("tv_descr.ini")));
  // Shows that the line with the colon before Del was not executed.
  EXPECT_TRUE(has(ov("pictor.bin")));
}

TEST_F(PictorBatchTest, NoEndStateGivesAnErrorLineAndTheSavedDescriptorWins) {
  // With both switches off the stage copies still run, so the final marker is the same as in a
  // full render.
  batch.framesplit = false;
  batch.enchquality = false;
  put(ov("tv_descr.iniS"), "[DATA]\r\nsaved\r\n");
  run_pictor_batch();
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  EXPECT_EQ(log(batch.overlay), QStringList({"KX-Pictor\t/c\tpictor.bin"}));
  EXPECT_EQ(state_files(), QStringList({"pictor.end.state", "pictor1.end.state"}));
  // The blank before ">" in the echo line belongs to the text, hence "ERROR:0 " with a blank at
  // its end.
  EXPECT_EQ(get(ov("pictor.end.state")), QByteArray("ERROR:0 \r\n"));
  EXPECT_EQ(get(ov("pictor1.end.state")), QByteArray("ERROR:0 \r\n"));
  EXPECT_EQ(get(ov("tv_descr.used")), QByteArray("[DATA]\r\nsaved\r\n"));
}

TEST_F(PictorBatchTest, TheRunnerProgramRunsItInItsFolder) {
  // Differs from the template's "[P]", so an unwanted copy would show in the check below.
  put(ov("programme.ini"), "own\r\n");
  batch.copyProgramme = false;
  put(ov("pictor.cmd"), batch.lines().join("\r\n").toLatin1() + "\r\n");
  // The runner lies in the program folder, beside the programs it starts.
  ASSERT_TRUE(QFile::copy(testsupport::bin_dir() + "/cmdrun", batch.program + "cmdrun"));
  const auto result = testsupport::run_program(batch.program + "cmdrun", {"pictor.cmd"}, batch.overlay);
  ASSERT_TRUE(result.finished);
  // value(0) gives an empty string for an empty log, so a runner that started nothing fails here
  // with its error output shown.
  EXPECT_EQ(log(batch.overlay).value(0), "KX-Pictor\t/c\tpictor.bin") << result.err.toStdString();
  EXPECT_EQ(get(ov("programme.ini")), QByteArray("own\r\n"));
  EXPECT_EQ(get(ov("pictor1.end.state")), QByteArray("ERROR:0 \r\n"));
  EXPECT_TRUE(has(ov("tv_descr.used")));
}

// The first render of a template without ready-made frames: every delete
// finds nothing and the template's PNG and times copies find nothing either.
// None of that is an error: the error output stays empty (on a desktop it is
// the session's log). A real error still shows there.
TEST_F(PictorBatchTest, AFirstRenderOfATemplateWithoutFramesWritesNoErrorLines) {
  QFile::remove(work + "Tolsey ZEB Setup/_Templates_/Shop Front/still.0000.png");
  QFile::remove(work + "Tolsey ZEB Setup/_Templates_/Shop Front/still.times");
  QFile::remove(batch.overlay + "pictor.050.state");
  QFile::remove(batch.overlay + "pictor1.30.state");
  put(ov("KX-Pictor.writes"), "pictor.end.state\t2024-01-01 10:00:00 END");
  put(ov("pictor.cmd"), batch.lines().join("\r\n").toLatin1() + "\r\n");
  ASSERT_TRUE(QFile::copy(testsupport::bin_dir() + "/cmdrun", batch.program + "cmdrun"));
  const auto result = testsupport::run_program(batch.program + "cmdrun", {"pictor.cmd"}, batch.overlay);
  ASSERT_TRUE(result.finished);
  // The whole error output is compared, so even one message from a delete or copy without a match
  // fails the test.
  EXPECT_EQ(result.err, QString());
  EXPECT_EQ(state_files(), QStringList({"pictor.end.state", "pictor1.end.state"}));
  EXPECT_TRUE(has(ov("tv_descr.used")));

  // A plain file name that is missing is an error, unlike a pattern that matches nothing, and it
  // also sets the exit code.
  put(ov("broken.cmd"), "Copy /y missing.ini here.ini\r\n");
  const auto broken = testsupport::run_program(batch.program + "cmdrun", {"broken.cmd"}, batch.overlay);
  EXPECT_TRUE(broken.err.contains("The system cannot find the file specified")) << broken.err.toStdString();
  EXPECT_EQ(broken.exitCode, 1);
}
