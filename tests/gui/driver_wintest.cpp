// The window driver against windows of this test: it lists controls, presses a button by its
// caption, answers a real message box and waits for a window to go.
#include <gtest/gtest.h>
#include <windows.h>

#include "gui/gui.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/wide.h"
#include "support/gui_probe.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

// Each test builds its windows in this process and runs voqdrive.exe as a separate process against
// them. TearDown destroys every kit window, so the next test can define a window under a name
// already used here.
class Driver : public ::testing::Test {
 protected:
  void TearDown() override { gui::DestroyAllWindowsForTests(); }
  // Starts voqdrive with these arguments and processes this test's messages until it ends.
  DWORD Drive(const std::string& args, std::string* output = nullptr) {
    // The driver's standard output goes to drive.out in the temp folder. That folder is also the
    // driver's working folder.
    std::string out_file = dir_.File("drive.out");
    test::Program p(test::BuildFile("voqdrive.exe"), args, dir_.Path(), out_file);
    EXPECT_TRUE(p.Started());
    // The driver posts BM_CLICK and WM_CLOSE to windows owned by this thread, and those only take
    // effect while this thread processes messages, so the pump runs until the driver ends or 30 s
    // pass.
    test::PumpUntil([&] { return !p.Running(); }, 30000);
    // By now the driver has normally ended, so one second is enough. 99 stands for "no exit
    // status" and cannot be confused with the driver's own 0, 1 or 2.
    DWORD status = p.WaitExit(std::chrono::seconds(1)).value_or(99);
    if (output) *output = ReadFileBytes(out_file).value_or("");
    return status;
  }
  // Working folder and output files of every driver run in the test.
  test::TempFolder dir_;
};

// "texts" lists the caption exactly as set, access mark included ("&Spremi"). "press" is given
// "Spremi" and matches it only because the driver also compares with the '&' marks removed.
TEST_F(Driver, ListsControlsAndPressesAButtonByCaption) {
  gui::Window& w = gui::DefineWindow(
      {.name = "Drv", .title = "Prozor za vožnju", .kind = gui::WindowKind::kOwned});
  int pressed = 0;
  w.AddLabel({.name = "l", .at = {10, 10, 100, 20}, .text = "Oznaka"});
  w.AddButton(
      {.name = "b", .at = {10, 40, 100, 24}, .caption = "&Spremi", .on_click = [&] { ++pressed; }});
  w.Show();
  std::string listed;
  EXPECT_EQ(Drive("texts --title \"Prozor za vožnju\"", &listed), 0u);
  EXPECT_NE(listed.find("Static\tOznaka\t1\t1"), std::string::npos) << listed;
  EXPECT_NE(listed.find("Button\t&Spremi\t1\t1"), std::string::npos) << listed;
  EXPECT_EQ(Drive("press --title \"Prozor za vožnju\" --button Spremi"), 0u);
  // The click is posted, so the handler runs only once this thread processes it, up to 2 s later.
  test::PumpUntil([&] { return pressed > 0; }, 2000);
  EXPECT_EQ(pressed, 1);
  // No window has that title, so the driver's search times out after 300 ms and exits with 1.
  EXPECT_EQ(Drive("find --title \"Nema ga\" --timeout 300"), 1u);
  // Once hidden, the window still exists, but the driver skips windows that are not visible, so
  // "wait --gone" ends with 0.
  w.Hide();
  EXPECT_EQ(Drive("wait --title \"Prozor za vožnju\" --gone --timeout 2000"), 0u);
}

// The focus as another process reads it: the control with its class, text and place.
TEST_F(Driver, TellsWhichControlHasTheFocus) {
  gui::Window& w =
      gui::DefineWindow({.name = "Drv3", .title = "Fokus", .kind = gui::WindowKind::kOwned});
  w.AddTextBox({.name = "t", .at = {10, 10, 100, 20}});
  gui::Button& b = w.AddButton({.name = "b", .at = {10, 40, 100, 24}, .caption = "Provjeri"});
  w.Show();
  w.BringToFront();
  // The window must be active before SetFocus, because the driver reads the focus from the GUI
  // thread state of this thread.
  test::PumpUntil([&] { return ::GetActiveWindow() == w.Hwnd(); }, 2000);
  b.SetFocus();
  std::string focus;
  EXPECT_EQ(Drive("focus --title Fokus", &focus), 0u);
  // The focused control's class and text, then its top-left corner mapped into its parent's client
  // area: the button placed at {10, 40} reads 10 and 40.
  EXPECT_EQ(focus, "Button\tProvjeri\t10\t40\r\n");
  EXPECT_EQ(Drive("focus --title \"Nema ga\" --timeout 300"), 1u);
}

TEST_F(Driver, ClosesAWindowAsItsCloseBoxDoes) {
  gui::DefineWindow({.name = "Drv2", .title = "Zatvori me", .kind = gui::WindowKind::kOwned})
      .Show();
  EXPECT_EQ(Drive("close --title \"Zatvori me\""), 0u);
  // WM_CLOSE is posted, so the window goes only as this thread processes messages. The kit then
  // removes it under its name as well.
  EXPECT_TRUE(test::PumpUntil([] { return !gui::WindowExists("Drv2"); }, 2000));
  // The window is gone, so the second close finds nothing and exits with 1 after 300 ms.
  EXPECT_EQ(Drive("close --title \"Zatvori me\" --timeout 300"), 1u);
}

TEST_F(Driver, AnswersAMessageBoxAndRecordsItsTitleAndText) {
  gui::Window& w =
      gui::DefineWindow({.name = "Host", .title = "Host", .kind = gui::WindowKind::kOwned});
  w.Show();
  std::string record = dir_.File("boxes.txt");
  // With no --title, "answer" takes any visible window of the message box class. The driver starts
  // before the box exists and waits for it, by default up to 20 s.
  test::Program p(test::BuildFile("voqdrive.exe"),
                  "answer --button Yes --record \"" + record + "\"", dir_.Path(),
                  dir_.File("answer.out"));
  ASSERT_TRUE(p.Started());
  // MsgYesNo blocks in the box's own modal loop until the driver presses "Yes" from outside.
  bool yes = gui::MsgYesNo("Izbaciti program iz liste?\r\n\r\nProgram X");
  EXPECT_TRUE(yes);
  EXPECT_EQ(p.WaitExit(std::chrono::seconds(10)).value_or(99), 0u);
  // The recorded line is the box's empty title, a tab, then the text with each CR LF written as
  // "\n", ended by CR LF.
  EXPECT_EQ(ReadFileBytes(record).value_or(""), "\tIzbaciti program iz liste?\\n\\nProgram X\r\n");
}

}  // namespace
}  // namespace voq
