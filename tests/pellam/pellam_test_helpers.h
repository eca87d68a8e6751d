#pragma once
// Helpers shared by the Pellam tests.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "pellam/message_boxes.h"
#include "tests/support/test_support.h"
#include "tools/kx-sim/simulator.h"

#include <QTemporaryDir>

#include <memory>

namespace pellamtest {

// One "second" of Pellam's time-outs in runs that wait for them: 10 s take
// 1.5 s. Runs that should succeed keep real seconds, so a busy machine does
// not turn them into time-outs.
constexpr int kSecondMs = 150;

// Bytes of a file to load that differ from position to position.
inline QByteArray pattern(qint64 size, int seed = 0) {
  QByteArray bytes(static_cast<int>(size), '\0');
  for (qint64 i = 0; i < size; ++i) bytes[static_cast<int>(i)] = static_cast<char>((i * 7 + seed + i / 251) & 0xFF);
  return bytes;
}

// A state file's lines without their time stamps.
inline QStringList state_lines(const QString& path) {
  static const QRegularExpression stamp(" \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
  QStringList out;
  for (QString line : QString::fromLatin1(testsupport::read_file(path)).split("\r\n", Qt::SkipEmptyParts)) {
    line.remove(stamp);
    out << line;
  }
  return out;
}

// A run's folder, the simulated machine it loads into and the boxes that
// answer its questions.
struct RunSetting {
  QTemporaryDir dir;
  QString folder = dir.path() + "/";
  kxsim::Options simOptions;
  std::unique_ptr<kxsim::Simulator> sim;
  pellam::ScriptedBoxes boxes;
};

}  // namespace pellamtest
