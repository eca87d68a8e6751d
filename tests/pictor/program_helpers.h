#pragma once
// Helpers of the tests that run KX-Pictor as a whole program.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

#include "common/entangle.h"
#include "platform/shortpath.h"
#include "tests/support/test_support.h"
#include "tools/psdwriter/psd_writer.h"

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

// Bit depth and colour type of a PNG file (IHDR).
inline std::pair<int, int> png_format(const QString& path) {
  const QByteArray b = testsupport::read_file(path);
  if (b.size() < 26) return {-1, -1};
  return {static_cast<unsigned char>(b[24]), static_cast<unsigned char>(b[25])};
}

// A template of w x h pixels without layers.
inline psdwriter::Document canvas(int w = 16, int h = 8) {
  psdwriter::Document doc;
  doc.width = static_cast<std::uint32_t>(w);
  doc.height = static_cast<std::uint32_t>(h);
  return doc;
}

// An overlay folder and a template root in a temporary folder, and KX-Pictor
// run on them.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    overlay = dir.filePath("overlay");
    templates = dir.filePath("tpl root");
    ASSERT_TRUE(QDir().mkpath(overlay));
    ASSERT_TRUE(QDir().mkpath(templates));
  }
  void write_command_file(const QString& text, const QString& name = "pictor.bin") {
    const std::string line = entangle::scramble_bytes(text.toUtf8().toStdString());
    ASSERT_TRUE(testsupport::write_file(QDir(overlay).filePath(name), QByteArray::fromStdString(line)));
  }
  // The usual options: automatic, this overlay, the template root through
  // its blank-free alias (option values cannot hold blanks).
  void write_render_options() { write_command_file("/a /f:. /t:" + platform::ShortPath(templates + "/")); }
  void write_descriptor(const QString& lines) {
    ASSERT_TRUE(testsupport::write_file(
        QDir(overlay).filePath("tv_descr.ini"),
        (";Product description for Tavrin - this file was generated automatically\r\n[DATA]\r\n" + lines).toUtf8()));
  }
  void write_template(const QString& folder, const QString& file, const psdwriter::Document& doc) {
    const QString path = QDir(templates).filePath(folder);
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_TRUE(psdwriter::write_psd_file(doc, QFile::encodeName(QDir(path).filePath(file)).toStdString()));
  }
  testsupport::RunResult run(const QStringList& args = {"/c", "pictor.bin"}) {
    return testsupport::run_program("KX-Pictor", args, overlay);
  }
  QString at(const QString& name) const { return QDir(overlay).filePath(name); }

  QTemporaryDir dir;
  QString overlay;
  QString templates;
};

}  // namespace pictortest
