#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"
#include "tools/cmdrun/batch.h"

// A working folder, a runner in it that records its error and output lines,
// and stand-in programs.
class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    work = dir.path() + "/";
  }

  static QString standin() { return QCoreApplication::applicationDirPath() + "/kx-standin"; }

  // Puts a stand-in named `name` into `folder`.
  static void add_program(const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::link(standin(), folder + name));
  }

  // Runs the lines in `folder` (default: the working folder); programs
  // come from `programs` (default: the working folder and below).
  int run(const QStringList& lines, const QString& folder = QString()) {
    cmdrun::BatchRunner runner(folder.isEmpty() ? work : folder);
    runner.set_program_folder(programs.isEmpty() ? work : programs);
    runner.set_error_sink([this](const QString& s) { errors << s; });
    runner.set_output_sink([this](const QString& s) { output << s; });
    return runner.run_lines(lines);
  }

  void put(const QString& rel, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(work + rel).path());
    ASSERT_TRUE(testsupport::write_file(work + rel, bytes));
  }
  QByteArray get(const QString& rel) const { return testsupport::read_file(work + rel); }
  bool has(const QString& rel) const { return QFileInfo::exists(work + rel); }
  QStringList log(const QString& folder = QString()) const {
    return QString::fromUtf8(testsupport::read_file((folder.isEmpty() ? work : folder) + "standin.log"))
        .split('\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir dir;
  QString work;
  QString programs;
  QStringList errors;
  QStringList output;
};
