#pragma once
// The default messages as listed in message_defaults.golden (number, tab,
// text with "|" for a line break), kept apart from the generated table.

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

namespace workspace_test {

inline QMap<int, QString> golden_messages() {
  QMap<int, QString> out;
  QFile f(QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/message_defaults.golden"));
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    if (raw.isEmpty()) continue;
    const QString line = QString::fromUtf8(raw);
    const int tab = line.indexOf(QLatin1Char('\t'));
    out.insert(line.left(tab).toInt(), line.mid(tab + 1));
  }
  return out;
}

}  // namespace workspace_test
