#include <QApplication>

#include <gtest/gtest.h>

// Window tests: a QApplication on the platform of QT_QPA_PLATFORM (offscreen).
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
