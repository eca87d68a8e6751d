#pragma once
// One section of a UTF-8 INI file ("[DATA]" of "tv_descr.ini").

#include <QMap>
#include <QString>

class IniSection {
 public:
  enum Mode { UpperCaseKeys = 0, KeysAsWritten = 1 };
  explicit IniSection(Mode mode = UpperCaseKeys) : mode_(mode) {}

  // Discards the entries and loads the named section; a file that cannot be
  // opened leaves the section empty.
  void load(const QString& path, const QString& name);

  // The value of a key, or an empty text.
  QString value(const QString& key) const;

  bool isEmpty() const { return entries_.isEmpty(); }
  const QMap<QString, QString>& entries() const { return entries_; }

 private:
  QString keyOf(const QString& key) const { return mode_ == UpperCaseKeys ? key.toUpper() : key; }

  QMap<QString, QString> entries_;
  Mode mode_;
};
