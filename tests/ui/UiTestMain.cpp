// The main of the window tests: a real QApplication on the offscreen
// platform (no display needed), then every test of the executable.
#include "ui/widgets/ApplicationSetup.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // Qt's own texts in Czech and Enter on buttons, as the program has them.
  tonvel::SetUpApplication();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
