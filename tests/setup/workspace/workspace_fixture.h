#pragma once
// A fresh workspace and its owner for each test: a temporary folder holding the program
// folder ("bin/"), the Documents folder ("Documents/") and the registry
// store; a fixed clock (2017-03-05 07:04:09) and version 3.0.237.

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

#include "common/registry.h"
#include "platform/registry.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_support.h"

namespace workspace_test {

inline QDateTime fixed_clock() { return QDateTime(QDate(2017, 3, 5), QTime(7, 4, 9)); }

// The lines joined with CR LF after each, as UTF-8 (with a byte-order mark
// when asked).
inline QByteArray crlf(const QStringList& lines, bool bom = false) {
  QByteArray out = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
  for (const QString& line : lines) out += line.toUtf8() + "\r\n";
  return out;
}

class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    base = tmp.path() + QLatin1Char('/');
    QDir().mkpath(base + QStringLiteral("bin"));
    QDir().mkpath(base + QStringLiteral("Documents"));
    platform::set_registry_file(base + QStringLiteral("registry.ini"));
    platform::reg_create_key(common::HKEY_CURRENT_USER, kShellFolders);
    platform::reg_set_value(common::HKEY_CURRENT_USER, kShellFolders, QStringLiteral("Personal"),
                            {common::REG_EXPAND_SZ, documents()});
    env.now = [this] { return now; };
    env.programFolder = programFolder();
    env.dataFolder = env.programFolder;
    env.variable = [this](const QString& name) { return variables.value(name.toUpper()); };
    variables.insert(QStringLiteral("USERNAME"), QStringLiteral("tester"));
    reset();
  }
  void TearDown() override {
    stateOwner.reset();
    platform::set_registry_file(QString());
  }

  // A fresh state owner (the current one) with the environment as the test
  // set it up (change it, then reset()).
  void reset() {
    env.programFolder = programFolder();
    env.dataFolder = env.programFolder;
    renew_owner();
  }
  // A fresh state owner with `env` as it stands, made with the services of
  // the test (services_of_owner).
  void renew_owner() {
    stateOwner.reset();
    stateOwner = std::make_unique<testsupport::CurrentStateOwner>(env, services_of_owner());
  }
  // The services every owner of the test is made with: the fake, unless a
  // fixture gives others.
  virtual workspace::Services& services_of_owner() { return fakeServices; }
  // The application settings with the given argument text
  // (parse_command_line is the caller's).
  void load_settings() { workspace::restore_settings_ini(*stateOwner); }

  QString programFolder() const { return base + QStringLiteral("bin/"); }
  QString documents() const { return base + QStringLiteral("Documents"); }
  // The default workspace root of this test.
  QString root() const { return documents() + QStringLiteral("/Tolsey ZEB Setup/"); }

  bool write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    return testsupport::write_file(path, bytes);
  }
  QByteArray read(const QString& path) { return testsupport::read_file(path); }

  static inline const QString kShellFolders =
      QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders");

  QTemporaryDir tmp;
  QString base;
  QDateTime now = fixed_clock();
  QHash<QString, QString> variables;
  workspace::Environment env;
  // Answers and records of every owner the test makes (what the test set
  // stays over a renewal).
  testsupport::FakeServices fakeServices;
  std::unique_ptr<workspace::StateOwner> stateOwner;
};

}  // namespace workspace_test
