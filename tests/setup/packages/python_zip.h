#pragma once
// Zip files made by Python's zipfile for the package tests: the forms other
// programs write, hostile ones among them.

#include <QProcess>
#include <QString>

namespace packages_test {

// Runs Python with a zip file `z` open for writing at `path`; `body` is
// the Python code that fills it (zipfile and stat are imported).
inline bool make_zip(const QString& path, const QString& body) {
  const QString script = QStringLiteral(
                             "import sys, zipfile, stat\n"
                             "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                             "def link(name, target):\n"
                             "    zi = zipfile.ZipInfo(name)\n"
                             "    zi.create_system = 3\n"
                             "    zi.external_attr = (stat.S_IFLNK | 0o777) << 16\n"
                             "    z.writestr(zi, target)\n") +
                         body + QStringLiteral("\nz.close()\n");
  QProcess p;
  p.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
  return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace packages_test
