#include <QDateTime>

#include "tests/tools/cmdrun/cmdrun_fixture.h"

using cmdrun::kNotRecognized;

TEST_F(BatchTest, LabelsAndGoto) {
  // Labels match in any case: Two finds :TWO, and the line between is skipped.
  EXPECT_EQ(run({"goto Two", "echo one>one.txt", ":TWO", "echo two>two.txt"}), 0);
  EXPECT_FALSE(has("one.txt"));
  EXPECT_TRUE(has("two.txt"));

  // A label is the first word after ':' and never runs.
  put("pictor.bin", "x");
  // The first line is a label named Del, so pictor.bin stays. A goto may write the colon too, and
  // ":end extra words" answers to end.
  EXPECT_EQ(run({":Del /q pictor.bin", "GOTO :end", "echo no>no.txt", ":end extra words"}), 0);
  EXPECT_TRUE(has("pictor.bin"));
  EXPECT_FALSE(has("no.txt"));
  EXPECT_TRUE(errors.isEmpty());

  // A missing label ends the batch.
  EXPECT_EQ(run({"goto nowhere", "echo after>after.txt"}), 1);
  EXPECT_FALSE(has("after.txt"));
  // The errors were empty until here, so this one message comes from the missing label.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("nowhere"));
}

TEST_F(BatchTest, IfExist) {
  put("pictor.END.State", "END\r\n");
  put("frames/a.PNG", "x");
  struct Case {
    const char* line;
    bool jumps;
  };
  // Names match in any case, with either slash and with wildcards, and a folder counts as
  // existing. The two cases that do not jump name no file that is there.
  for (const Case& c : {Case{"if exist pictor.end.state  goto yes", true},
                        Case{"if exist tv_descr.iniS goto yes", false}, Case{"IF EXIST frames\\*.png GOTO yes", true},
                        Case{"if exist frames goto yes", true}, Case{"if exist frames/*.gif goto yes", false}}) {
    // A file left by the case before would look like a line that was not skipped.
    QFile::remove(work + "fell.txt");
    EXPECT_EQ(run({c.line, "echo fell>fell.txt", ":yes"}), 0) << c.line;
    EXPECT_EQ(has("fell.txt"), !c.jumps) << c.line;
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(BatchTest, ErrorLevelOfPrograms) {
  add_program(work, "tool");
  struct Case {
    const char* exitCode;
    const char* test;
    bool jumps;
  };
  // The test means "at least": level 3 jumps for 1 and for 3, but not for 4.
  for (const Case& c : {Case{"3", "IF ERRORLEVEL 1 GOTO ERR", true}, Case{"3", "if errorlevel 3 goto err", true},
                        Case{"3", "IF ERRORLEVEL 4 GOTO ERR", false}, Case{"0", "IF ERRORLEVEL 1 GOTO ERR", false}}) {
    put("tool.exitcode", c.exitCode);
    QFile::remove(work + "fell.txt");
    run({"./tool", c.test, "echo fell>fell.txt", ":ERR"});
    EXPECT_EQ(has("fell.txt"), !c.jumps) << c.exitCode << " " << c.test;
  }
  put("tool.exitcode", "7");
  // With no line after it, the program's own status is the batch's result.
  EXPECT_EQ(run({"./tool"}), 7);
}

TEST_F(BatchTest, DelWithWildcards) {
  for (const char* f : {"pictor.start.state", "PICTOR.END.STATE", "pictor1.0.state", "other.txt", ".pictor.x.state"}) {
    put(f, "x");
  }
  // A folder whose name fits the pattern, to show that only files are taken.
  QDir().mkpath(work + "pictor.dir.state");
  EXPECT_EQ(run({"Del /q pictor.*.state"}), 0);
  // Both pictor.start.state and PICTOR.END.STATE went. In pictor1.0.state a 1 stands where the
  // pattern wants the dot, and .pictor.x.state starts with a dot of its own.
  EXPECT_EQ(testsupport::entries(work),
            QStringList({".pictor.x.state", "other.txt", "pictor.dir.state", "pictor1.0.state"}));
  EXPECT_TRUE(errors.isEmpty());

  // A name that finds nothing is no error, and the batch goes on.
  EXPECT_EQ(run({"del /Q raster.*.state", "DEL OTHER.TXT", "erase pictor1.0.state", "del /q missing.txt"}), 0);
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  // DEL OTHER.TXT found it in spite of the case.
  EXPECT_FALSE(has("other.txt"));
  EXPECT_FALSE(has("pictor1.0.state"));

  // A folder is never deleted.
  run({"del pictor.dir.state"});
  EXPECT_TRUE(has("pictor.dir.state"));
}

TEST_F(BatchTest, CopyForms) {
  // A time far in the past, which a copy made now could not have by chance.
  const QDateTime when(QDate(2018, 2, 3), QTime(4, 5, 6));
  put("pictor.end.state", "END\r\n");
  {
    // setFileTime needs an open file; the block closes it before the copy reads it.
    QFile f(work + "pictor.end.state");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
  }
  // Longer than the 5 bytes copied over it, so a target that is not cut short would show old text
  // at its end.
  put("pictor1.0.state", "old and longer\r\n");
  put("tpl/programme.ini", "p=1\r\n");
  put("tpl/a.png", "a");
  put("tpl/B.PNG", "b");
  put("tpl/c.gif", "c");
  QDir().mkpath(work + "ov");

  EXPECT_EQ(run({"Copy /y pictor.end.state pictor1.0.state"}), 0);
  EXPECT_EQ(get("pictor1.0.state"), QByteArray("END\r\n"));
  // A copy keeps the source's modification time.
  EXPECT_EQ(QFileInfo(work + "pictor1.0.state").lastModified(), when);

  // The source is found as tpl/programme.ini, and the separator at the end marks the target as a
  // folder.
  EXPECT_EQ(run({"Copy /y " + work + "TPL\\programme.ini " + work + "ov\\"}), 0);
  EXPECT_EQ(get("ov/programme.ini"), QByteArray("p=1\r\n"));
  EXPECT_EQ(run({"copy tpl/programme.ini ov"}), 0);  // an existing folder without separator

  // The pattern takes a.png and B.PNG but leaves c.gif.
  EXPECT_EQ(run({"Copy /y " + work + "tpl/*.png ov/"}), 0);
  EXPECT_EQ(testsupport::entries(work + "ov"), QStringList({"B.PNG", "a.png", "programme.ini"}));
  // The batch runs in ov, so ".." is the working folder. The refused cd does not stop the batch,
  // and the copy after it sets the level back to 0.
  EXPECT_EQ(run({"cd ov", "Copy /y ../tpl/*.gif ."}, work + "ov"), 0);
  EXPECT_TRUE(has("ov/c.gif"));

  EXPECT_EQ(run({"COPY pictor.end.state PICTOR1.0.STATE"}), 0);  // replaces the file of that name
  EXPECT_FALSE(has("PICTOR1.0.STATE"));
  EXPECT_TRUE(errors.size() == 1 && errors[0].contains("refused"));  // "cd ov"
  errors.clear();

  // Failures give ERRORLEVEL 1 and leave what was there; a pattern that
  // finds no file copies none, which is no error.
  EXPECT_EQ(run({"Copy /y missing.txt x.txt"}), 1);
  // A missing target folder is not made.
  EXPECT_EQ(run({"Copy /y pictor.end.state nofolder/"}), 1);
  // Source and target are the same file in another spelling; copying it onto itself must fail and
  // keep its bytes.
  EXPECT_EQ(run({"copy pictor.end.state pictor.END.state"}), 1);
  EXPECT_EQ(get("pictor.end.state"), QByteArray("END\r\n"));
  EXPECT_EQ(errors.size(), 3);
  errors.clear();
  // Finding no file still gives level 1, but without a message.
  EXPECT_EQ(run({"Copy /y tpl/*.tif ov/"}), 1);
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  // No temporary files are left behind.
  EXPECT_EQ(testsupport::entries(work), QStringList({"ov", "pictor.end.state", "pictor1.0.state", "tpl"}));
}

TEST_F(BatchTest, EchoToAFile) {
  // Spelled in capitals so that the echo to raster.0.state has to find and replace it.
  put("RASTER.0.STATE", "old\r\n");
  EXPECT_EQ(run({" echo ERROR:0 >pictor.end.state", "Echo Raster start>raster.0.state", "echo caf\xC3\xA9> cafe.txt",
                 "echo shown"}),
            0);
  // The two UTF-8 bytes C3 A9 are written as the single byte E9, and the blank between '>' and the
  // name is dropped.
  EXPECT_EQ(get("cafe.txt"), QByteArray("caf\xE9\r\n"));
  // The blank before '>' belongs to the text.
  EXPECT_EQ(get("pictor.end.state"), QByteArray("ERROR:0 \r\n"));
  EXPECT_EQ(get("RASTER.0.STATE"), QByteArray("Raster start\r\n"));
  EXPECT_FALSE(has("raster.0.state"));
  // Only the echo without a redirection reaches the output sink.
  EXPECT_EQ(output, QStringList({"shown"}));
  // A well-formed line that fails gives 1; a target with a blank in it, as in the next line, is
  // refused as a whole.
  EXPECT_EQ(run({"echo x>nofolder/y.txt"}), 1);
  EXPECT_EQ(run({"echo x > with blank.txt"}), kNotRecognized);
  EXPECT_FALSE(has("with"));
}

TEST_F(BatchTest, RefusedLinesAreNotRun) {
  add_program(work, "tool");
  // Each line uses something beyond the small set of forms the runner takes: joined commands,
  // pipes, variables, appending, a program's output sent to a file, other commands or other
  // options. Many of them would delete or change victim.txt or start tool if any part ran.
  const QStringList refused = {
      "del victim.txt & tool",
      "tool | del victim.txt",
      "tool %victim%",
      "echo x>victim.txt | tool",
      "echo a>>victim.txt",
      "tool >victim.txt",
      "start tool",
      "set victim=1",
      "@del victim.txt",
      "del /s victim.txt",
      "if exist victim.txt del victim.txt",
      "if not exist x goto y",
      "copy victim.txt+victim.txt x.txt",
      "rem tool",
      "call tool",
      "type victim.txt",
      "echo off",
      "tool ^& del victim.txt",
      "tool < victim.txt",
      "other.cmd",
      "copy /b victim.txt y.txt",
      "for %%f in (*) do del %%f",
      "del victim.txt&&tool",
      "(del victim.txt)",
  };
  put("victim.txt", "keep");
  // Would delete victim.txt if the line "other.cmd" were run as a batch.
  put("other.cmd", "del victim.txt\r\n");
  for (const QString& line : refused) {
    // Cleared for each line, so that exactly one message per line can be checked.
    errors.clear();
    const int level = run({line});
    EXPECT_EQ(level, kNotRecognized) << line.toStdString();
    ASSERT_EQ(errors.size(), 1) << line.toStdString();
    EXPECT_TRUE(errors[0].contains("refused")) << errors[0].toStdString();
    EXPECT_EQ(get("victim.txt"), QByteArray("keep")) << line.toStdString();
    EXPECT_FALSE(has("standin.log")) << line.toStdString();
  }
  // The batch goes on after a refused line.
  EXPECT_EQ(run({"tool %x%", "echo on>next.txt"}), kNotRecognized);
  // The echo ran, yet the result above is still the refused line's: a successful echo leaves
  // ERRORLEVEL alone.
  EXPECT_TRUE(has("next.txt"));
}

TEST_F(BatchTest, ProgramLines) {
  // The blank in the folder's name makes the quotes around the program necessary.
  const QString bin = work + "Bin Folder/";
  // The links have no .exe, while most lines below call them with it: the runner must find them
  // all the same.
  add_program(bin, "KX-Pictor");
  add_program(bin, "pngquant");
  add_program(bin, "7z");
  put("a.png", "a");
  put("B.PNG", "b");
  put("c.gif", "c");
  // Opens the quote that each line closes after the program's name.
  const QString prog = "\"" + bin;
  EXPECT_EQ(run({prog + "KX-Pictor.exe\" /c pictor.bin", prog + "pngquant.exe\" 255 *.png --ext .png -v -f",
                 prog + "7z.exe\" a -tzip temp.temp *.* -r -x!zip.cmd",
                 prog + "7z\" x pkg.zeb . playlists\\*.* -y -r"}),
            0);
  // For pngquant the runner spells out *.png as a.png and B.PNG. The patterns for 7z arrive as
  // written, backslash included, since 7z matches them itself.
  EXPECT_EQ(log(),
            QStringList({"KX-Pictor\t/c\tpictor.bin", "pngquant\t255\ta.png\tB.PNG\t--ext\t.png\t-v\t-f",
                         "7z\ta\t-tzip\ttemp.temp\t*.*\t-r\t-x!zip.cmd", "7z\tx\tpkg.zeb\t.\tplaylists\\*.*\t-y\t-r"}));
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

  // A program that is not there gives the same level as a refused line, but another message.
  EXPECT_EQ(run({work + "missing.exe /x"}), kNotRecognized);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("not recognized"));
  EXPECT_EQ(run({"\"" + QString(bin).replace('/', '\\') + "kx-pictor.EXE\" x"}), 0);  // '\\' and case
  EXPECT_EQ(log().last(), QStringLiteral("KX-Pictor\tx"));
  EXPECT_EQ(run({bin + "KX-Pictor x"}), kNotRecognized);  // unquoted, the blank splits the path
}

TEST_F(BatchTest, BatchFileFromDisk) {
  put("job.cmd", "Del /q raster.*.state\r\nEcho Raster start>raster.0.state\r\n:END\r\n");
  put("raster.7.state", "x");
  // A runner of its own, because the fixture's run() takes lines and not a file.
  cmdrun::BatchRunner runner(work);
  runner.set_error_sink([this](const QString& s) { errors << s; });
  // The batch file's name is matched in any case as well.
  EXPECT_EQ(runner.run_file("JOB.CMD"), 0);
  // raster.7.state was deleted before the echo made raster.0.state.
  EXPECT_EQ(testsupport::entries(work), QStringList({"job.cmd", "raster.0.state"}));
  EXPECT_EQ(runner.run_file("missing.cmd"), 1);
  EXPECT_EQ(errors.size(), 1);

  // The program itself runs in the current folder.
  const auto result = testsupport::run_program("cmdrun", {"job.cmd"}, work);
  EXPECT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 0);
  // Without a batch file to run, the program fails.
  EXPECT_EQ(testsupport::run_program("cmdrun", {}, work).exitCode, 1);

  // The last ERRORLEVEL is the exit status, modulo 256: a refused line's
  // 9009 reaches the caller as 49, while the batch itself sees 9009.
  put("refused.cmd", "set x=1\r\nif errorlevel 9009 goto end\r\necho fell>fell.txt\r\n:end\r\n");
  const auto refused = testsupport::run_program("cmdrun", {"refused.cmd"}, work);
  EXPECT_TRUE(refused.finished);
  EXPECT_EQ(refused.exitCode, cmdrun::kNotRecognized % 256);
  // 9009 is 35 * 256 + 49, and a process passes on only the low 8 bits of its status.
  EXPECT_EQ(refused.exitCode, 49);
  // The jump at 9009 was taken, so inside the batch the level was not cut to 49.
  EXPECT_FALSE(has("fell.txt"));
}

// A batch folder with a sub-folder, a folder beside it and a link from
// inside to it, and a program folder of its own.
class BatchBoundsTest : public BatchTest {
 protected:
  void SetUp() override {
    // Must come first: work is set there, and the paths below are built from it.
    BatchTest::SetUp();
    batch = work + "overlay/";
    outside = work + "outside/";
    programs = work + "bin/";
    put("overlay/a.txt", "new");
    put("overlay/sub/b.txt", "b");
    put("outside/victim.txt", "keep");
    // A path through this link looks as if it lay in the batch folder but leads out of it, so
    // checking the spelling alone would not be enough.
    ASSERT_TRUE(QFile::link(outside, batch + "out"));
    add_program(programs, "KX-Pictor");
    add_program(programs + "tools/", "Framesplit");
    add_program(programs, "pngquant");
    add_program(programs, "7z");
    // Shares its name with an allowed program, so only the folder can tell the two apart.
    add_program(work + "elsewhere/", "pngquant");
    add_program(work + "elsewhere/", "tool");
  }
  QStringList outside_now() const { return testsupport::entries(outside); }

  QString batch;
  QString outside;
};

TEST_F(BatchBoundsTest, WritesAndProgramsOutsideAreRefused) {
  // The ways out of the folder: programs from elsewhere, targets by "..", by absolute path, by
  // backslashes or through the link, and program arguments that point outside, even when joined to
  // an option as in -o../outside.
  const QStringList refused = {
      "/bin/sh -c true",
      "/bin/sh -c \"echo x>" + outside + "f\"",
      "../elsewhere/tool",
      work + "elsewhere/pngquant 255 *.png",
      "echo x>../f",
      "echo x>..\\outside\\f",
      "echo x>out/f",
      "echo x>" + outside + "f",
      "echo x>sub/../../f",
      "copy a.txt /tmp/../" + outside + "f",
      "copy a.txt " + outside + "f",
      "copy a.txt ../outside/",
      "copy a.txt ..",
      "copy a.txt out",
      "copy /y a.txt out\\victim.txt",
      "copy sub/*.txt out/",
      "del ..\\outside\\victim.txt",
      "del out\\victim.txt",
      "del /q out\\*.*",
      "del " + outside + "victim.txt",
      "del a.txt ../outside/victim.txt",
      programs + "pngquant 255 ../outside/*.png --ext .png -f",
      programs + "pngquant 255 " + outside + "victim.txt",
      programs + "7z x pkg.zeb -o../outside -y",
      programs + "7z a " + outside + "victim.zip *",
  };
  for (const QString& line : refused) {
    errors.clear();
    EXPECT_EQ(run({line}, batch), kNotRecognized) << line.toStdString();
    ASSERT_EQ(errors.size(), 1) << line.toStdString();
    EXPECT_TRUE(errors[0].contains("refused")) << errors[0].toStdString();
    EXPECT_EQ(outside_now(), QStringList{"victim.txt"}) << line.toStdString();
    EXPECT_EQ(get("outside/victim.txt"), "keep") << line.toStdString();
    // For "del a.txt ../outside/victim.txt" this means that a.txt stays too, although it alone
    // could be deleted.
    EXPECT_TRUE(has("overlay/a.txt")) << line.toStdString();  // nothing of a refused line runs
    EXPECT_FALSE(has("elsewhere/standin.log")) << line.toStdString();
  }
  // Both ../f and sub/../../f lead from overlay to this path.
  EXPECT_FALSE(QFileInfo::exists(work + "f"));
}

TEST_F(BatchBoundsTest, WhatTheSystemsBatchesDoStaysAllowed) {
  // Reading from anywhere, writing into the folder (by any spelling of its
  // path) and its sub-folders, the programs of the program folder.
  put("outside/frame.png", "png");
  errors.clear();
  // A path may leave the folder and come back, as overlay/../overlay/sub/c.txt does, since the
  // place it ends at counts. The if looks through the link, which is only reading, and "del out"
  // removes the link itself.
  EXPECT_EQ(run({"copy /y " + outside + "frame.png .", "copy /y ../outside/frame.png " + batch, "copy a.txt sub/",
                 "copy a.txt " + work + "overlay/../overlay/sub/c.txt", "echo x>sub/d.txt",
                 "if exist out\\victim.txt goto next", "echo no>no.txt", ":next", "del sub\\b.txt", "del out",
                 programs + "KX-Pictor /c pictor.bin", programs + "tools/Framesplit /o .",
                 programs + "7z x pkg.zeb -ounpacked sub/*.* -y -r", programs + "7z a -tzip temp.temp * -r"},
                batch),
            0);
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  // standin.log is here because programs run in the batch folder. The missing no.txt shows that
  // the jump was taken.
  EXPECT_EQ(testsupport::entries(batch), (QStringList{"a.txt", "frame.png", "standin.log", "sub"}));
  EXPECT_EQ(testsupport::entries(batch + "sub"), (QStringList{"a.txt", "c.txt", "d.txt"}));
  EXPECT_EQ(log(batch), (QStringList{"KX-Pictor\t/c\tpictor.bin", "Framesplit\t/o\t.",
                                     "7z\tx\tpkg.zeb\t-ounpacked\tsub/*.*\t-y\t-r", "7z\ta\t-tzip\ttemp.temp\t*\t-r"}));
  EXPECT_EQ(outside_now(), (QStringList{"frame.png", "victim.txt"}));  // the link went, not its folder
}

TEST_F(BatchTest, NoCommandLeavesTwoNamesThatDifferOnlyInCase) {
  // A copy onto a name that exists in another case replaces that file
  // under its spelling, also when many files go into a folder.
  put("tpl/LOGO.0000.PNG", "new logo");
  put("tpl/Side.0000.png", "new side");
  put("logo.0000.png", "old logo");
  put("SIDE.0000.PNG", "old side");
  put("Notes.TXT", "old");
  put("tpl/notes.txt", "new");
  add_program(work, "pngquant");
  EXPECT_EQ(run({"Copy /y tpl/*.png .", "copy tpl/notes.txt NOTES.txt", "echo x>NOTES.TXT", "echo y>ECHO.txt",
                 "echo z>echo.TXT", "pngquant 255 *.png --ext .png -v -f"}),
            0);
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  // One entry for each name: the first spelling on disk stays, also for ECHO.txt, which the batch
  // made itself.
  EXPECT_EQ(testsupport::entries(work),
            (QStringList{"ECHO.txt", "Notes.TXT", "SIDE.0000.PNG", "logo.0000.png", "pngquant", "standin.log", "tpl"}));
  EXPECT_EQ(get("logo.0000.png"), "new logo");
  EXPECT_EQ(get("SIDE.0000.PNG"), "new side");
  // The copy and then the echo wrote to this same file, under two other spellings; the last one's
  // text remains.
  EXPECT_EQ(get("Notes.TXT"), "x\r\n");
  EXPECT_EQ(get("ECHO.txt"), "z\r\n");
  // With doubles in the folder, the pattern would have passed a picture twice.
  EXPECT_EQ(log(), QStringList{"pngquant\t255\tlogo.0000.png\tSIDE.0000.PNG\t--ext\t.png\t-v\t-f"});
}
