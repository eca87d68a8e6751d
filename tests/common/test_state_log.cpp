// State files: error codes, error and done texts, missing and unreadable files.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include "common/state_log.h"
#include "tests/support/test_support.h"

namespace {

// Copies the library's own list type into a QStringList, which can be compared directly with the
// expected lists in the table.
QStringList texts(const common::StringList& list) {
  QStringList out;
  for (const QString& t : list) out.append(t);
  return out;
}

// One path is rewritten and read again for each case. A code is the number right after "ERROR:",
// listed without leading zeros and separated by blanks; the error text keeps the digits as
// written. The mark may stand anywhere in a line, so in "2017-03-05 ERROR: 5 invalid" the date
// plays no part.
TEST(StateLog, CodesAndTexts) {
  struct Case {
    const char* what;
    QByteArray bytes;
    QString codes;
    QStringList errors;
    QStringList done;
  } cases[] = {
      {"one error", ";Pellam state mark\r\nERROR:02 communication error\r\n", "2", {"02 communication error"}, {}},
      {"several errors",
       "ERROR:01 socket error\r\n2017-03-05 ERROR: 5 invalid\r\nERROR:04 flash\r\n",
       "1 5 4",
       {"01 socket error", "5 invalid", "04 flash"},
       {}},
      {"done lines", "start\r\ndone: bank 1  \r\ndone:bank 2\r\n", "", {}, {"bank 1", "bank 2"}},
      {"a line with both is an error", "done: 3 ERROR:03 cancelled\r\n", "3", {"03 cancelled"}, {}},
      {"no number", "ERROR: lost\r\n", "0", {"lost"}, {}},
      {"digits in the text stay out", "ERROR:02 3 files\r\n", "2", {"02 3 files"}, {}},
      {"huge code saturates", "ERROR:" + QByteArray(30, '9') + "\r\n", "2147483647", {QString(30, '9')}, {}},
      {"lone CR ends a line", "ERROR:01 a\rERROR:02 b\r", "1 2", {"01 a", "02 b"}, {}},
      {"case matters", "error:01 x\r\nDone: y\r\n", "", {}, {}},
      {"empty file", "", "", {}, {}},
  };
  QTemporaryDir tmp;
  const QString path = tmp.path() + "/pellamhall.end.state";
  for (const Case& c : cases) {
    ASSERT_TRUE(testsupport::write_file(path, c.bytes));
    const common::StateLog log = common::read_state_log(path);
    // An empty file counts as read, which sets it apart from a missing one, although both have no
    // codes.
    EXPECT_EQ(log.status, common::StateLog::kRead) << c.what;
    EXPECT_EQ(log.codes, c.codes) << c.what;
    EXPECT_EQ(texts(log.errors), c.errors) << c.what;
    EXPECT_EQ(texts(log.done), c.done) << c.what;
  }
}

TEST(StateLog, FoundWithoutRegardToCase) {
  QTemporaryDir tmp;
  ASSERT_TRUE(testsupport::write_file(tmp.path() + "/PellamHall.End.State", "ERROR:05 invalid file\r\n"));
  // The path asks for a lower-case name while the file on disk has capitals; the code proves that
  // its content was reached.
  EXPECT_EQ(common::read_state_log(tmp.path() + "/pellamhall.end.state").codes, "5");
}

TEST(StateLog, MissingAndUnreadable) {
  QTemporaryDir tmp;
  const common::StateLog missing = common::read_state_log(tmp.path() + "/none.state");
  EXPECT_EQ(missing.status, common::StateLog::kMissing);
  EXPECT_EQ(missing.codes, "");
  EXPECT_TRUE(missing.errors.is_empty());
  EXPECT_EQ(common::read_state_log(QString()).status, common::StateLog::kMissing);

  QDir().mkpath(tmp.path() + "/dir.state");
  const common::StateLog folder = common::read_state_log(tmp.path() + "/dir.state");
  // The name exists but cannot be read as a file, which is reported as unreadable and not as
  // missing.
  EXPECT_EQ(folder.status, common::StateLog::kUnreadable);
  EXPECT_EQ(folder.codes, "");

  const QString locked = tmp.path() + "/locked.state";
  ASSERT_TRUE(testsupport::write_file(locked, "ERROR:02 x\r\n"));
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
  // Root can read a file whatever its permissions, so the check makes sense for other users only.
  if (::geteuid() != 0) {
    EXPECT_EQ(common::read_state_log(locked).status, common::StateLog::kUnreadable);
  }
}

}  // namespace
