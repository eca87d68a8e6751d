/*
 * Makes a temporary folder tree and points the home and XDG environment variables into it. The
 * constructor works in one pass: the first step that fails ends the loop, skips the variables
 * after it and leaves ok_ false, while variables set before it stay set.
 */
#include "tests/support/test_home.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace testsupport {

namespace {

bool makeFolder(const QString& path, QFile::Permissions permissions) {
  // mkpath gives parents such as .local the default permissions; setPermissions then sets the last
  // folder's exactly, whatever the umask.
  return QDir().mkpath(path) && QFile::setPermissions(path, permissions);
}

}  // namespace

TestHome::TestHome() : folder_(QDir::tempPath() + QStringLiteral("/kx-test-home-XXXXXX")) {
  const QString home = folder_.path();
  const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
  // The XDG rules want the runtime folder open to its owner alone, and Qt warns about wider
  // permissions.
  const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  const struct {
    const char* variable;
    const char* folder;
    QFile::Permissions permissions;
  } folders[] = {
      {"XDG_CONFIG_HOME", "/.config", open},    {"XDG_CACHE_HOME", "/.cache", open},
      {"XDG_DATA_HOME", "/.local/share", open}, {"XDG_STATE_HOME", "/.local/state", open},
      {"XDG_RUNTIME_DIR", "/.runtime", own},
  };
  ok_ = folder_.isValid();
  for (const auto& f : folders) {
    if (!ok_) break;
    const QString path = home + QLatin1String(f.folder);
    ok_ = makeFolder(path, f.permissions) && qputenv(f.variable, QFile::encodeName(path));
  }
  // The documents folder is where Qt looks without a user-dirs file: made by
  // whoever writes there, as in a new account.
  ok_ = ok_ && qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home + QStringLiteral("/Documents"))) &&
        qputenv("HOME", QFile::encodeName(home));
  if (!ok_) std::fprintf(stderr, "tests: cannot make a temporary home below %s\n", qPrintable(QDir::tempPath()));
}

}  // namespace testsupport
