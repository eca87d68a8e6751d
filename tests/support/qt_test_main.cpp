/*
 * Runs the GoogleTest tests under a QCoreApplication, inside a temporary home made first.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "tests/support/test_home.h"

int main(int argc, char** argv) {
  const testsupport::TestHome home;
  if (!home.ok()) return 1;
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
