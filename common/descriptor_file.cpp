/*
 * Handles descriptors at two levels. DescriptorText keeps the raw bytes and hands the whole text
 * to GetKeyValue for a lookup, while DescriptorFields parses the lines behind the section header
 * into a map once and answers from that. DescriptorWriter gathers characters and encodes them only
 * in text(), which yields a DescriptorText.
 */
#include "common/descriptor_file.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <QTextStream>

#include "common/linefiles.h"

namespace common {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// Compares the whole trimmed key, so "templatetid=7" matches, but "TemplateX = 7" or a line
// without "=" does not.
bool template_key_line(const QByteArray& line) {
  const int eq = line.indexOf('=');
  if (eq < 0) return false;
  const QByteArray key = line.left(eq).trimmed().toLower();
  for (const QString& k : {kTemplateIdKey, kTemplateKey, kTemplateTimeStampKey}) {
    if (key == k.toLower().toLatin1()) return true;
  }
  return false;
}

// The lines that hold no NUL byte: a damaged line (or the zeros a torn write
// leaves behind the last good line) is passed over, the lines after it stay.
QByteArray lines_without_nul(const QByteArray& bytes) {
  if (!bytes.contains('\0')) return bytes;
  const QList<QByteArray> lines = bytes.split('\n');
  // Dropping a piece drops its line end too: "a\n", a damaged line and "c" give "a\nc".
  QByteArray out;
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].contains('\0')) continue;
    out += lines[i];
    if (i + 1 < lines.size()) out += '\n';  // the last piece had no line end
  }
  return out;
}

}  // namespace

DescriptorText DescriptorText::read(const QString& path) { return DescriptorText(ReadFileText(path)); }

DescriptorText DescriptorText::without_byte_order_mark() const {
  return bytes_.startsWith(kByteOrderMark) ? DescriptorText(bytes_.mid(kByteOrderMark.size())) : *this;
}

// A line holding a NUL byte is no line of the text.
QString DescriptorText::raw_value(const QString& key) const {
  // Latin-1 maps each byte to one character, so value() can turn the result back into the same
  // bytes and decode those as UTF-8.
  return GetKeyValue(QString::fromLatin1(lines_without_nul(bytes_)), key);
}

QString DescriptorText::value(const QString& key) const { return Utf8Decode(raw_value(key).toLatin1()); }

DescriptorText DescriptorText::retargeted(const QString& target) const {
  const QList<QByteArray> lines = bytes_.split('\n');
  QByteArray out;
  for (int i = 0; i < lines.size(); ++i) {
    QByteArray line = lines[i];
    const bool last = i == lines.size() - 1;
    // Text that ends in a line end splits into one empty last piece; writing it out would add an
    // empty line before the new template line.
    if (last && line.isEmpty()) break;
    // The CR goes first, so lines ending in LF and in CR LF both come out with one CR LF.
    if (line.endsWith('\r')) line.chop(1);
    if (template_key_line(line)) continue;
    out += line + "\r\n";
  }
  return DescriptorText(out + kTemplateKey.toLatin1() + " = " + target.toUtf8() + "\r\n");
}

DescriptorWriter::DescriptorWriter() : text_(QLatin1Char('[') + kDescriptorSection + QLatin1Char(']') + kCrLf) {}

DescriptorWriter::DescriptorWriter(const QString& headerLine) : DescriptorWriter() {
  text_.prepend(headerLine + kCrLf);
}

DescriptorWriter& DescriptorWriter::add(const QString& key, const QString& value) {
  text_ += key + QStringLiteral(" = ") + value + kCrLf;
  return *this;
}

DescriptorWriter& DescriptorWriter::blank() {
  text_ += kCrLf;
  return *this;
}

DescriptorText DescriptorWriter::text() const { return DescriptorText(Utf8Encode(text_)); }

void DescriptorFields::load(const QString& path) {
  entries_.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  const QString header = QLatin1Char('[') + kDescriptorSection + QLatin1Char(']');
  bool inSection = false;
  while (!in.atEnd()) {
    QString line = in.readLine();
    if (line.contains(QChar(0))) continue;  // a damaged line, passed over
    const int comment = line.indexOf(QLatin1Char(';'));
    if (comment >= 0) line.truncate(comment);
    if (!inSection) {
      inSection = line.trimmed() == header;
      continue;
    }
    const QStringList parts = line.split(QLatin1Char('='));
    // "A = b = c" has three parts and is no entry. "A = [x]" has two, so it is stored and never
    // reaches the bracket test that ends the section.
    if (parts.size() == 2) {
      entries_.insert(stored_key(parts[0].trimmed()), parts[1].trimmed());
      continue;
    }
    const int open = line.indexOf(QLatin1Char('['));
    if (open >= 0 && line.indexOf(QLatin1Char(']'), open + 1) > open) break;
  }
}

QString DescriptorFields::value(const QString& key) const { return entries_.value(stored_key(key)); }

}  // namespace common
