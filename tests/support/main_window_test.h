#pragma once
// A fixture for Windows tests that work on the real main window "Win": fresh globals, the
// window defined as the program defines it, and releasing it ending nothing but the test's
// windows.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "gui/gui.h"
#include "shell/shell.h"

namespace voq::test {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    gui::SetExitAction([] {});
    DefineMainWindow();
    win_ = &gui::GetWindow(kMainWindowName);
  }
  void TearDown() override {
    gui::DestroyAllWindowsForTests();
    gui::SetExitAction(nullptr);
  }

  gui::Window* win_ = nullptr;
};

}  // namespace voq::test
