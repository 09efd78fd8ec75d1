#include <gtest/gtest.h>

#include <QApplication>

#include "fixtures/offscreen_screen.h"

int main(int argc, char** argv) {
  // The windows are tested offscreen, on a screen of 1280 x 1024 (also when the test list is read
  // at build time).
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen") vartena::testing::useOffscreenScreen(1280, 1024);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
