#pragma once
// The built ZEB-Setup started as a child program on the test's display, in
// a home of its own.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace mainwindow_test {

class ChildProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + "/.config");
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + "/.cache");
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + "/.local/share");
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  }
  QString workspace_root() const { return home.path() + "/Documents/Tolsey ZEB Setup/"; }
  // Starts the program; its error output goes to the test's unless `mode`
  // keeps it for the test to read.
  void run(QProcess& p, const QStringList& args, QProcess::ProcessChannelMode mode = QProcess::ForwardedErrorChannel) {
    p.setProcessEnvironment(environment);
    p.setProcessChannelMode(mode);
    p.start(testsupport::bin_dir() + "/ZEB-Setup", args);
    ASSERT_TRUE(p.waitForStarted(10000));
  }
  QTemporaryDir home;
  QProcessEnvironment environment;
};

}  // namespace mainwindow_test
