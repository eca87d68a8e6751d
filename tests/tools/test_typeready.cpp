// The Typeready stand-in: the system font dictionary from fontconfig, and
// KX-Pictor finding "ArialMT" through it.

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "common/entangle.h"
#include "tests/support/test_support.h"
#include "tools/psdwriter/psd_blocks.h"

using testsupport::read_file;
using testsupport::run_program;
using testsupport::write_file;

namespace {

// Asks fontconfig itself for the expected path, so the tests follow the fonts installed on the
// machine. If fc-match cannot be run, the result is empty.
QString font_file(const QString& pattern) {
  QProcess p;
  p.start("fc-match", {"-f", "%{file}", pattern});
  p.waitForFinished();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// name -> value of the dictionary's lines.
QMap<QString, QString> dictionary_entries(const QByteArray& bytes) {
  QMap<QString, QString> out;
  for (const QString& line : QString::fromUtf8(bytes).split("\r\n", Qt::SkipEmptyParts)) {
    // The first '=' divides name from value, so a value may hold further ones. Comments, lines
    // without '=' and lines with an empty name are skipped; of two lines with the same name the
    // later wins.
    const int eq = line.indexOf('=');
    if (!line.startsWith(';') && !line.startsWith(QChar(0xFEFF)) && eq > 0) out[line.left(eq)] = line.mid(eq + 1);
  }
  return out;
}

}  // namespace

TEST(Typeready, WritesTheSystemFontDictionary) {
  QTemporaryDir dir;
  // The old dictionary holds one name that fontconfig cannot supply and one that it can, to tell
  // entries that are kept from entries that are replaced.
  ASSERT_TRUE(write_file(dir.filePath("fonts-dic.ini"), "Custom=/fonts/custom.ttf\r\nArialMT=/old/arial.ttf\r\n"));
  const auto r = run_program("Typeready", {}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QByteArray bytes = read_file(dir.filePath("fonts-dic.ini"));
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF;"));
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  EXPECT_FALSE(bytes.contains("\n\n")) << "every line ends with CR LF";
  const auto entries = dictionary_entries(bytes);
  EXPECT_EQ(entries.value("DejaVuSans"), font_file("DejaVu Sans"));
  EXPECT_EQ(entries.value("LiberationSans"), font_file("Liberation Sans"));
  EXPECT_EQ(entries.value("ArialMT"), font_file("Arial"));  // fontconfig's substitute, not the old entry
  EXPECT_TRUE(entries.value("ArialMT").endsWith("LiberationSans-Regular.ttf"))
      << entries.value("ArialMT").toStdString();
  EXPECT_EQ(entries.value("Arial-BoldMT"), font_file("Arial:style=Bold"));
  EXPECT_EQ(entries.value("Custom"), "/fonts/custom.ttf");  // a user's entry stays
  // Iterating a QMap yields its values, here the font paths. The custom entry is left out because
  // its file does not exist.
  for (const QString& file : entries) {
    if (file != "/fonts/custom.ttf") {
      EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    }
  }

  // nothing to do: the file is left as it is
  const QDateTime written = QFileInfo(dir.filePath("fonts-dic.ini")).lastModified();
  // The pause makes a rewrite visible as a later modification time; without it both runs could
  // fall on the same time stamp.
  QThread::msleep(20);
  ASSERT_EQ(run_program("Typeready", {}, dir.path()).exitCode, 0);
  EXPECT_EQ(QFileInfo(dir.filePath("fonts-dic.ini")).lastModified(), written);
  EXPECT_EQ(read_file(dir.filePath("fonts-dic.ini")), bytes);
}

// Typeready fills the root folder first, then KX-Pictor draws a template whose text uses ArialMT,
// and the fonts-dic.used file beside the template shows which font file it took.
TEST(Typeready, KxPictorFindsArialMtThroughIt) {
  QTemporaryDir dir;
  const QString root = dir.filePath("root"), overlay = dir.filePath("overlay"), tpl = dir.filePath("tpl/t");
  for (const QString& d : {root, overlay, tpl}) ASSERT_TRUE(QDir().mkpath(d));
  ASSERT_EQ(run_program("Typeready", {}, root).exitCode, 0);

  psdwriter::Document doc;
  doc.width = 100;
  doc.height = 40;
  psdwriter::TypeLayer layout;  // font ArialMT
  layout.text = u"Hello {NAME}";
  psdwriter::Layer layer = psdwriter::solid_layer("t", 0, 0, 10, 10, 0, 0, 255);
  layer.blocks.push_back(psdwriter::type_layer_block(layout));
  doc.layers = {layer};
  ASSERT_TRUE(psdwriter::write_psd_file(doc, QFile::encodeName(tpl + "/a.psd").toStdString()));
  ASSERT_TRUE(write_file(overlay + "/tv_descr.ini", "[DATA]\r\nTemplate=t\r\nNAME=x\r\n"));
  // Only /o: names the root folder, where the dictionary was written. /t: names the parent of the
  // template folder, and Template=t in the descriptor picks the folder below it.
  const std::string options = ("/n /a /f:. /t:" + dir.filePath("tpl") + "/ /o:" + root + "/").toStdString();
  // The options go into pictor.bin in scrambled form, and the program gets only that file's name,
  // relative to the overlay folder.
  ASSERT_TRUE(write_file(overlay + "/pictor.bin", QByteArray::fromStdString(entangle::scramble_bytes(options))));
  ASSERT_EQ(run_program("KX-Pictor", {"/c", "pictor.bin"}, overlay).exitCode, 0);
  EXPECT_EQ(dictionary_entries(read_file(tpl + "/fonts-dic.used")).value("ArialMT"), font_file("Arial"));
}
