/*
 * Tests the three text forms of a counter value. CounterFileText writes it right-aligned in ten
 * characters, or whole when it is wider, and shows a fraction only when there is one. CounterValue
 * reads back the number at the start of the text. CounterDisplay writes the number without
 * padding.
 */
#include "shell/counter_text.h"

#include <gtest/gtest.h>

namespace voq {
namespace {

TEST(CounterText, StoredFormIsRightAlignedInTenCharacters) {
  struct Case {
    double value;
    const char* stored;
  } cases[] = {
      {1, "         1"},
      {101, "       101"},
      {0, "         0"},
      {-5, "        -5"},
      {1234567890, "1234567890"},
      {12345678901.0, "12345678901"},  // wider than the field: written whole
      {2.5, "       2.5"},
  };
  // For example, 101 has three characters, so it gets seven leading blanks.
  for (const Case& c : cases) EXPECT_EQ(CounterFileText(c.value), c.stored) << c.value;
}

TEST(CounterText, ReadsTheNumberAtTheStart) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"         1", 1}, {"100", 100}, {"  42  ", 42}, {"\t\r\n7", 7}, {"-3", -3},   {"+8", 8},
      {"1.5x", 1.5},     {"abc", 0},   {"", 0},        {"x12", 0},     {"12 3", 12},
  };
  // Leading whitespace and a sign are accepted, reading stops at the first character that cannot
  // continue the number, and text with no leading number gives 0.
  for (const Case& c : cases) EXPECT_EQ(CounterValue(c.text), c.value) << c.text;
}

TEST(CounterText, DisplayFormHasNoBlanks) {
  EXPECT_EQ(CounterDisplay(0), "0");
  EXPECT_EQ(CounterDisplay(100), "100");
  EXPECT_EQ(CounterDisplay(-2), "-2");
  EXPECT_EQ(CounterDisplay(1.25), "1.25");
}

}  // namespace
}  // namespace voq
