#pragma once
// Helpers of the tests that run KX-Pictor as a whole program.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace pictortest {

// The file fontconfig gives for a font pattern.
inline QString font_file(const QString& pattern) {
  QProcess p;
  p.start("fc-match", {"-f", "%{file}", pattern});
  p.waitForFinished();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The state file's lines without their time stamps (every line has one).
inline QStringList state_lines(const QString& path) {
  QStringList out;
  const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (.*)$");
  for (const QString& line : QString::fromUtf8(testsupport::read_file(path)).split("\r\n", Qt::SkipEmptyParts)) {
    const auto m = stamp.match(line);
    EXPECT_TRUE(m.hasMatch()) << line.toStdString();
    out << m.captured(1);
  }
  return out;
}

}  // namespace pictortest
