// KX-Pictor run as a whole program in a temporary folder.

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "common/entangle.h"
#include "tests/support/test_support.h"

using testsupport::entries;
using testsupport::runProgram;

namespace {

const char kParseError[] = "An Error occurred during parsing command line options... Won't work.\n";

class KxPictorProgram : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  void writeCommandFile(const QString& name, const QString& text) {
    const std::string line = entangle::scrambleBytes(text.toUtf8().toStdString());
    ASSERT_TRUE(testsupport::writeFile(dir.filePath(name), QByteArray::fromStdString(line)));
  }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(KxPictorProgram, WithoutArgumentsExits22) {
  const auto r = runProgram("KX-Pictor", {}, dir.path());
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 22);
  EXPECT_EQ(r.out, "No command line parameter... Won't work.\n");
  EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST_F(KxPictorProgram, EchoesOptionsAndLeavesOneEndState) {
  writeCommandFile("pictor.bin", "/a /m /f:. /t:/tpl/ /o:/root/");
  ASSERT_TRUE(testsupport::writeFile(dir.filePath("pictor.037.state"), "old"));
  const auto r = runProgram("KX-Pictor", {"/c", "pictor.bin"}, dir.path());
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "Debuggable: yes\n"
            "Interactive: no\n"
            "Descriptor path: .\n"
            "Template path: /tpl/\n"
            "Don't generate png: no\n"
            "System font dictionary path: /root/\n");
  EXPECT_EQ(entries(dir.path()), (QStringList{"pictor.bin", "pictor.end.state"}));

  const QByteArray state = testsupport::readFile(dir.filePath("pictor.end.state"));
  const QString program = QDir(testsupport::binDir()).filePath("KX-Pictor");
  const QRegularExpression expected(
      "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d START: " + QRegularExpression::escape(program) +
      "\r\n\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d END\r\n$");
  EXPECT_TRUE(expected.match(QString::fromUtf8(state)).hasMatch()) << state.toStdString();
}

TEST_F(KxPictorProgram, ShortFormAndDefaultDictionaryFolder) {
  writeCommandFile("pictor.bin", "/f:.");
  const auto r = runProgram("KX-Pictor", {"/cpictor.bin"}, dir.path());
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.out.contains("Interactive: yes\n"));
  EXPECT_TRUE(r.out.contains("System font dictionary path: " + QFile::encodeName(testsupport::binDir()) + "/\n"));
}

TEST_F(KxPictorProgram, DamagedOrMissingCommandFileExits22) {
  writeCommandFile("pictor.bin", "/a /f:.");
  QByteArray line = testsupport::readFile(dir.filePath("pictor.bin"));
  line[line.size() - 1] = line.back() == 'G' ? 'H' : 'G';
  ASSERT_TRUE(testsupport::writeFile(dir.filePath("damaged.bin"), line));
  ASSERT_TRUE(testsupport::writeFile(dir.filePath("pictor.end.state"), "earlier\r\n"));

  for (const QStringList& args : {QStringList{"/c", "damaged.bin"}, QStringList{"/c", "missing.bin"},
                                  QStringList{"/c"}}) {
    const auto r = runProgram("KX-Pictor", args, dir.path());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 22) << args.join(' ').toStdString();
    EXPECT_EQ(r.out, kParseError);
  }
  // No run took place: an earlier end state stays as it was.
  EXPECT_EQ(testsupport::readFile(dir.filePath("pictor.end.state")), "earlier\r\n");
}

TEST_F(KxPictorProgram, CommandFileNameMatchesWithoutRegardToCase) {
  writeCommandFile("Pictor.BIN", "/a /f:.");
  const auto r = runProgram("KX-Pictor", {"/c", "pictor.bin"}, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(entries(dir.path()).contains("pictor.end.state"));
}
