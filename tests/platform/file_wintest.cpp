// The file layer's creating opens: a new file made, an existing one emptied, a held one or a
// missing folder refused.
#include "platform/file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/wide.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

// The 9000-byte "old.bin" makes the zero-size check meaningful: an existing file must come back
// emptied, not merely opened.
TEST(File, CreateAlwaysMakesANewFileOrEmptiesTheOldOne) {
  test::TempFolder folder;
  ASSERT_TRUE(WriteFileBytes("old.bin", std::string(9000, 'o')));
  struct {
    const char* path;
    bool update;  // opened for reading and writing
  } cases[] = {{"new.bin", false}, {"old.bin", false}, {"new2.bin", true}, {"old.bin", true}};
  for (const auto& c : cases) {
    std::optional<File> f =
        c.update ? File::OpenForUpdate(c.path, FileCreation::kCreateAlways, FileShare::kNone)
                 : File::OpenForWriting(c.path, FileCreation::kCreateAlways);
    ASSERT_TRUE(f) << c.path;
    EXPECT_EQ(f->Size(), 0u) << c.path;
    EXPECT_TRUE(f->Write("abc")) << c.path;
    // Closing the file here releases it before ReadFileBytes reads the written bytes back.
    f.reset();
    EXPECT_EQ(ReadFileBytes(c.path), "abc") << c.path;
    // Each case that opens "old.bin" leaves it as "abc", so refilling it lets the later update
    // case again start from 9000 bytes.
    ASSERT_TRUE(WriteFileBytes("old.bin", std::string(9000, 'o')));
  }
}

TEST(File, CreateAlwaysRefusesAHeldFileAndAMissingFolder) {
  test::TempFolder folder;
  ASSERT_TRUE(WriteFileBytes("held.bin", "keep"));
  // Share mode 0 holds the file exclusively, so the create-always open must fail and leave "keep"
  // untouched.
  HANDLE held = ::CreateFileW(L"held.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(File::OpenForWriting("held.bin", FileCreation::kCreateAlways));
  ::CloseHandle(held);
  EXPECT_EQ(ReadFileBytes("held.bin"), "keep");
  EXPECT_FALSE(File::OpenForWriting("no\\such\\folder.bin", FileCreation::kCreateAlways));
  // A failed open into a missing folder must not make any of its folders.
  EXPECT_FALSE(FileExists("no"));
}

}  // namespace
}  // namespace voq
