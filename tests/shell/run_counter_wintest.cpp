/*
 * Checks the run counter kept in counter.dat as a number right-aligned in ten columns followed by
 * a 0x1A byte. INCCOUNTER returns the stored value and stores one more. GETCOUNTER returns the
 * stored value and creates a missing file holding 1. Content that is no number counts as 0.
 * SETCOUNTER asks for a value in an input box preset to the current one, stores the answer as
 * typed and shows its number on label lab1 of window Win1. A blank answer changes nothing, and a
 * read-only file keeps its value.
 */
#include "shell/run_counter.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "gui/gui.h"
#include "platform/file.h"
#include "platform/files.h"
#include "support/scripted_presenter.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

// A missing file reads as "<missing>", so the comparison fails readably.
std::string Stored() { return ReadFileBytes("counter.dat").value_or("<missing>"); }

class RunCounter : public testing::Test {
 protected:
  void TearDown() override { gui::DestroyAllWindowsForTests(); }
  // SETCOUNTER writes to this label, so each set test defines it first.
  gui::Label& DialogLabel() {
    gui::Window& w = gui::DefineWindow({.name = "Win1", .kind = gui::WindowKind::kOwned});
    return w.AddLabel({.name = "lab1", .at = {10, 10, 200, 20}, .text = "Brojač:7"});
  }
  // Each test runs in its own folder, so counter.dat starts absent.
  test::TempFolder dir_;
};

TEST_F(RunCounter, IncrementFromNoFile) {
  EXPECT_EQ(INCCOUNTER(), 0);
  // 1 padded to ten columns, then the 0x1A byte.
  EXPECT_EQ(Stored(), "         1\x1A");
  EXPECT_EQ(INCCOUNTER(), 1);
  EXPECT_EQ(Stored(), "         2\x1A");
}

TEST_F(RunCounter, GetCreatesAMissingFileHoldingOne) {
  EXPECT_EQ(GETCOUNTER(), 0);
  EXPECT_EQ(Stored(), "         1\x1A");
  EXPECT_EQ(GETCOUNTER(), 1);
  EXPECT_EQ(INCCOUNTER(), 1);
}

TEST_F(RunCounter, FileThatIsNoNumberReadsZero) {
  // Includes an empty file, a lone 0x1A and a double sign, all of which read 0.
  for (const char* bytes : {"abc\x1A", "", "\x1A", "x12", "--3"}) {
    ASSERT_TRUE(WriteFileBytes("counter.dat", bytes));
    EXPECT_EQ(GETCOUNTER(), 0) << bytes;
    EXPECT_EQ(INCCOUNTER(), 0) << bytes;
    EXPECT_EQ(Stored(), "         1\x1A") << bytes;
  }
}

TEST_F(RunCounter, SetStoresTheAnswerAsTyped) {
  struct Case {
    const char* before;  // nullptr: no file
    const char* answer;
    const char* preset;
    const char* stored;
    const char* label;
    double next;  // what the next increment returns
  } cases[] = {
      {nullptr, "100", "0", "100\x1A", "Brojač:100", 100},
      {"         9\x1A", "  42  ", "9", "  42  \x1A", "Brojač:42", 42},
      {"         9\x1A", "abc", "9", "abc\x1A", "Brojač:0", 0},
      {"         5\x1A", "5", "5", "5\x1A", "Brojač:5", 5},  // preset confirmed unchanged
  };
  for (const Case& c : cases) {
    // Clears the previous case's file so that a nullptr case starts with none.
    DeleteFilePath("counter.dat");
    if (c.before) {
      ASSERT_TRUE(WriteFileBytes("counter.dat", c.before));
    }
    gui::Label& label = DialogLabel();
    test::ScriptedPresenter boxes;
    boxes.AnswerText(c.answer);
    SETCOUNTER();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].kind, gui::BoxKind::kInput);
    EXPECT_EQ(boxes.Shown()[0].text, "Unesi vrijednost brojača");
    EXPECT_EQ(boxes.Shown()[0].title, "");
    // The box is preset to the current number, "0" when there is no file.
    EXPECT_EQ(boxes.Shown()[0].preset, c.preset) << c.answer;
    EXPECT_EQ(Stored(), c.stored) << c.answer;
    // The label shows the answer's number, so "abc" gives 0 even though "abc" is stored.
    EXPECT_EQ(label.Text(), c.label) << c.answer;
    EXPECT_EQ(INCCOUNTER(), c.next) << c.answer;
    // Lets the next case define Win1 again.
    gui::DestroyAllWindowsForTests();
  }
  // After 100 the increment writes 101 right-aligned.
  WriteFileBytes("counter.dat", "100\x1A");
  INCCOUNTER();
  // The typed "100" is read as 100, and 101 is written back padded to ten columns.
  EXPECT_EQ(Stored(), "       101\x1A");
}

TEST_F(RunCounter, SetCancelledOrBlankChangesNothing) {
  for (const char* answer : {"", "   "}) {
    ASSERT_TRUE(WriteFileBytes("counter.dat", "        12\x1A"));
    gui::Label& label = DialogLabel();
    test::ScriptedPresenter boxes;
    boxes.AnswerText(answer);
    SETCOUNTER();
    EXPECT_EQ(Stored(), "        12\x1A");
    // The label keeps its earlier text when the answer is blank.
    EXPECT_EQ(label.Text(), "Brojač:7");
    gui::DestroyAllWindowsForTests();
  }
}

TEST_F(RunCounter, ReadOnlyFileKeepsItsValue) {
  ASSERT_TRUE(WriteFileBytes("counter.dat", "         3\x1A"));
  ASSERT_TRUE(::SetFileAttributesW(L"counter.dat", FILE_ATTRIBUTE_READONLY));
  {
    // Wine run as root lets a read-only file be replaced, unlike Windows.
    ASSERT_TRUE(WriteFileBytes("probe.dat", "x"));
    ASSERT_TRUE(::SetFileAttributesW(L"probe.dat", FILE_ATTRIBUTE_READONLY));
    // Decides whether this platform enforces read-only files; if not, the rest cannot hold.
    bool replaced = WriteFileBytes("probe.dat", "y");
    ::SetFileAttributesW(L"probe.dat", FILE_ATTRIBUTE_NORMAL);
    if (replaced) GTEST_SKIP() << "read-only files can be replaced here (Wine as root)";
  }
  // Returns the stored 3, but the write fails, so the next call returns 3 again.
  EXPECT_EQ(INCCOUNTER(), 3);
  EXPECT_EQ(Stored(), "         3\x1A");
  EXPECT_EQ(INCCOUNTER(), 3);
  ::SetFileAttributesW(L"counter.dat", FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace voq
