#include "common/whole_file_text.h"

#include <gtest/gtest.h>

#include "common/cp1250.h"

namespace voq {
namespace {

TEST(WholeFileText, OneEndByteAddedAndDropped) {
  EXPECT_EQ(WithEndByte("abc"), "abc\x1A");
  EXPECT_EQ(WithoutEndByte("abc\x1A"), "abc");
  EXPECT_EQ(WithoutEndByte("abc\x1A\x1A"), "abc\x1A");  // only one is dropped
  EXPECT_EQ(WithoutEndByte("abc"), "abc");
  EXPECT_EQ(WithoutEndByte(""), "");
}

TEST(Cp1250, RoundTripsEveryByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Cp1250FromWide(WideFromCp1250(all)), all);
}

TEST(Cp1250, NationalLetters) {
  // "čćšžđ" in Windows-1250.
  EXPECT_EQ(WideFromCp1250("\xE8\xE6\x9A\x9E\xF0"), L"\u010D\u0107\u0161\u017E\u0111");
  EXPECT_EQ(Cp1250FromWide(L"\u20AC\u4E2D"), "\x80?");
  // The compiler turns the source's UTF-8 into the same bytes.
  EXPECT_EQ(std::string("čćšžđ"), "\xE8\xE6\x9A\x9E\xF0");
}

}  // namespace
}  // namespace voq
