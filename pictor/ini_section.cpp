/*
 * Reads one section of an INI file into a map; keys pass through keyOf when stored and when looked
 * up, so both sides fold case alike.
 */
#include "pictor/ini_section.h"

#include <QFile>
#include <QTextStream>

void IniSection::load(const QString& path, const QString& name) {
  entries_.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  const QString header = "[" + name + "]";
  bool inSection = false;
  while (!in.atEnd()) {
    QString line = in.readLine();
    const int comment = line.indexOf(QLatin1Char(';'));
    if (comment >= 0) line.truncate(comment);
    if (!inSection) {
      inSection = line.trimmed() == header;
      continue;
    }
    // Only exactly one '=' makes an entry: "A=b=c" gives three parts and is passed over. A
    // repeated key keeps its last value.
    const QStringList parts = line.split(QLatin1Char('='));
    if (parts.size() == 2) {
      entries_.insert(keyOf(parts[0].trimmed()), parts[1].trimmed());
      continue;
    }
    const int open = line.indexOf(QLatin1Char('['));
    if (open >= 0 && line.indexOf(QLatin1Char(']'), open + 1) > open) break;
  }
}

QString IniSection::value(const QString& key) const { return entries_.value(keyOf(key)); }
