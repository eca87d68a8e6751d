#pragma once
// The English defaults as the message list (setup/workspace/messages.txt)
// gives them, read here apart from the build's generator so that a fault of
// the generator or of its wiring shows: number -> text ("|" for a line
// break), every message with a text or set empty; the composed ones (29, 30)
// are left out.

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>

namespace workspace_test {

inline QMap<int, QString> message_list_defaults() {
  QMap<int, QString> out;
  QFile f(QStringLiteral(KX_MESSAGE_LIST));
  if (!f.open(QIODevice::ReadOnly)) return out;
  static const QRegularExpression entry(QStringLiteral("^(\\d+)\\s+\\S+\\s+\"(.*)\"\\s*$"));
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QRegularExpressionMatch m = entry.match(QString::fromUtf8(raw));
    if (m.hasMatch()) out.insert(m.captured(1).toInt(), m.captured(2));
  }
  return out;
}

}  // namespace workspace_test
