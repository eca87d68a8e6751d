#pragma once
// What the file-reading fuzz targets share: the input written to a file of
// the process's own scratch folder, and a stop that libFuzzer reports as a
// finding when a property of the reader does not hold.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// A scratch folder of this process below the temporary folder.
inline const QString& scratch_folder() {
  static const QString folder = [] {
    const QString f = QDir::tempPath() + QStringLiteral("/kx-fuzz-%1/").arg(QCoreApplication::applicationPid());
    QDir().mkpath(f);
    return f;
  }();
  return folder;
}

// Writes the input to `name` in the scratch folder and returns its path.
inline QString input_file(const QString& name, const std::uint8_t* data, std::size_t size) {
  const QString path = scratch_folder() + name;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::abort();
  }
  return path;
}

inline QByteArray bytes_of(const std::uint8_t* data, std::size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
}

// A property that must hold for every input.
inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz
