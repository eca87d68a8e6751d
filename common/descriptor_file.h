#pragma once
// "tv_descr.ini", an overlay's descriptor: ZEB-Setup writes it, KX-Pictor
// reads it for a render. One section "[DATA]" of "key = value" lines, most
// often behind a comment line; UTF-8 without byte-order mark, CR LF after
// every line. Its template lines name the template by id ("TemplateTID"),
// by path below the template root ("Template") and by the time of its
// newest source ("TemplateTimeStamp").

#include <QByteArray>
#include <QMap>
#include <QString>

#include <utility>

namespace common {

// The file, the copy a render batch leaves of the one it used, and a saved
// descriptor the batch prefers to the file.
inline const QString kDescriptorFile = QStringLiteral("tv_descr.ini");
inline const QString kDescriptorUsedFile = QStringLiteral("tv_descr.used");
inline const QString kDescriptorSavedFile = QStringLiteral("tv_descr.iniS");

// The first line of a descriptor made from an overlay's fields.
inline const QString kGeneratedDescriptorHeader =
    QStringLiteral(";Product description for Tavrin - this file was generated automatically");

// The section and the template keys.
inline const QString kDescriptorSection = QStringLiteral("DATA");
inline const QString kTemplateKey = QStringLiteral("Template");
inline const QString kTemplateIdKey = QStringLiteral("TemplateTID");
inline const QString kTemplateTimeStampKey = QStringLiteral("TemplateTimeStamp");

// A descriptor as the bytes it is (as read, or as written).
class DescriptorText {
 public:
  DescriptorText() = default;
  explicit DescriptorText(QByteArray bytes) : bytes_(std::move(bytes)) {}

  // The file's bytes; empty when the path names no file or it cannot be read.
  static DescriptorText read(const QString& path);

  const QByteArray& bytes() const { return bytes_; }
  bool is_empty() const { return bytes_.isEmpty(); }

  // The same text without a leading UTF-8 byte-order mark (a key may follow
  // one).
  DescriptorText without_byte_order_mark() const;

  // A key's value as ZEB-Setup reads it: the first line that is the key, at
  // most one blank and "=" (any letter case), trimmed of blanks; a line
  // holding a NUL byte is passed over. value()
  // decodes it as UTF-8; rawValue() keeps one character per byte.
  QString value(const QString& key) const;
  QString raw_value(const QString& key) const;

  // The text with its template lines (id, path and time stamp, any letter
  // case) replaced by one line "Template = " + `target` at the end; every
  // other line kept, each ending in CR LF.
  DescriptorText retargeted(const QString& target) const;

  bool operator==(const DescriptorText& other) const { return bytes_ == other.bytes_; }
  bool operator!=(const DescriptorText& other) const { return bytes_ != other.bytes_; }

 private:
  QByteArray bytes_;
};

// Builds a descriptor line by line: the header comment line where one is
// given, "[DATA]", then the lines added; every line ends in CR LF.
class DescriptorWriter {
 public:
  DescriptorWriter();
  explicit DescriptorWriter(const QString& headerLine);

  // key + " = " + value.
  DescriptorWriter& add(const QString& key, const QString& value);
  // An empty line.
  DescriptorWriter& blank();

  // UTF-8 without byte-order mark.
  DescriptorText text() const;

 private:
  QString text_;
};

// The "[DATA]" section as KX-Pictor reads it: a UTF-8 text whose ';' starts
// a comment; the section line may stand between blanks; a line of exactly
// one "=" is an entry (key and value trimmed, a later key replacing an
// earlier one), and a line holding "[...]" ends the section. A line holding
// a NUL is passed over.
class DescriptorFields {
 public:
  enum Mode { kUpperCaseKeys = 0, kKeysAsWritten = 1 };
  explicit DescriptorFields(Mode mode = kUpperCaseKeys) : mode_(mode) {}

  // Discards the entries and loads the section of the file; a file that
  // cannot be opened leaves it empty.
  void load(const QString& path);

  // The value of a key, or an empty text.
  QString value(const QString& key) const;
  // Gives the key a value, as a line of the file would.
  void set(const QString& key, const QString& value) { entries_[stored_key(key)] = value; }

  bool is_empty() const { return entries_.isEmpty(); }
  const QMap<QString, QString>& entries() const { return entries_; }

 private:
  QString stored_key(const QString& key) const { return mode_ == kUpperCaseKeys ? key.toUpper() : key; }

  QMap<QString, QString> entries_;
  Mode mode_;
};

}  // namespace common
