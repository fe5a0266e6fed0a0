// The folder listing of GETFILES on a real folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "inventory/inventory.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/wide.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

// Sets the file's last-change time to a local date and time.
bool SetLocalWriteTime(const std::string& path, WORD year, WORD month, WORD day, WORD hour,
                       WORD minute, WORD second) {
  // The fields run year, month, day of week (left 0), day, hour, minute, second, milliseconds.
  SYSTEMTIME local{year, month, 0, day, hour, minute, second, 0};
  SYSTEMTIME utc{};
  FILETIME time{};
  // A null zone converts by the current zone's rules, so a listing shown in local time gives back
  // the same clock reading.
  if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) ||
      !::SystemTimeToFileTime(&utc, &time)) {
    return false;
  }
  HANDLE f = ::CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  // Only the last-write time changes; the creation and access times are passed as null and stay.
  bool ok = ::SetFileTime(f, nullptr, nullptr, &time) != 0;
  ::CloseHandle(f);
  return ok;
}

std::vector<std::string> Names(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> names;
  for (const FolderEntry& e : entries) names.push_back(e.name);
  // Sorting makes this comparison independent of listing order, which is checked separately at the
  // end of the first test.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FolderListing, ExecutablesOnlyWithoutHiddenSystemOrFolders) {
  test::TempFolder temp;
  // The names vary the extension's case, include a non-ASCII name and near-misses such as
  // "d.exe.bak" and "e.txt", and leave four files to get attributes below.
  for (const char* name : {"a.exe", "B.EXE", "c.Exe", "šđ.exe", "d.exe.bak", "e.txt", "hidden.exe",
                           "system.exe", "both.exe", "ro.exe"}) {
    ASSERT_TRUE(WriteFileBytes(temp.File(name), "MZ"));
  }
  ASSERT_TRUE(::SetFileAttributesW(Wide(temp.File("hidden.exe")).c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(::SetFileAttributesW(Wide(temp.File("system.exe")).c_str(), FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(::SetFileAttributesW(Wide(temp.File("both.exe")).c_str(),
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  // A read-only file is still listed, unlike hidden, system, or both.
  ASSERT_TRUE(::SetFileAttributesW(Wide(temp.File("ro.exe")).c_str(), FILE_ATTRIBUTE_READONLY));
  // A folder whose name matches the pattern checks that folders are left out.
  ASSERT_TRUE(CreateFolder(temp.File("folder.exe")));

  std::vector<FolderEntry> entries = GETFILES(temp.Path() + "\\*.exe");
  // Byte-order sorting puts "B.EXE" before "a.exe", and the UTF-8 "šđ.exe" last, since its first
  // byte lies above ASCII.
  EXPECT_EQ(Names(entries),
            (std::vector<std::string>{"B.EXE", "a.exe", "c.Exe", "ro.exe", "šđ.exe"}));

  // The order is the file system's own, as its plain listing gives it.
  std::vector<std::string> system_order;
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW(Wide(temp.Path() + "\\*.exe").c_str(), &data);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  do {
    std::string name = Narrow(data.cFileName);
    // The same exclusions as the expected names: hidden, system, or a folder.
    if (!(data.dwFileAttributes &
          (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY))) {
      system_order.push_back(name);
    }
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  std::vector<std::string> listed;
  for (const FolderEntry& e : entries) listed.push_back(e.name);
  // Equal to the raw FindFirstFileW order, so GETFILES keeps the file system's order rather than
  // sorting.
  EXPECT_EQ(listed, system_order);
}

TEST(FolderListing, SizeDateTimeAndAttributes) {
  test::TempFolder temp;
  std::string path = temp.File("prog.exe");
  ASSERT_TRUE(WriteFileBytes(path, std::string(12345, 'x')));
  ASSERT_TRUE(SetLocalWriteTime(path, 2024, 3, 5, 14, 7, 9));
  std::vector<FolderEntry> entries = GETFILES(temp.Path() + "\\*.exe");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, 12345u);
  // Local 5 March 2024 14:07:09 reads back as "05.03.24" (day, month, two-digit year) and
  // "14:07:09".
  EXPECT_EQ(DateText(entries[0].changed), "05.03.24");
  EXPECT_EQ(TimeText(entries[0].changed), "14:07:09");
  // A newly written file carries the archive attribute, which the entry's attributes must pass
  // through.
  EXPECT_TRUE(entries[0].attributes & FILE_ATTRIBUTE_ARCHIVE);
}

TEST(FolderListing, MissingOrEmptyFolderGivesNothing) {
  test::TempFolder temp;
  EXPECT_TRUE(GETFILES(temp.Path() + "\\*.exe").empty());
  // A missing subfolder and a drive that does not exist give empty lists, the same as an empty
  // folder.
  EXPECT_TRUE(GETFILES(temp.Path() + "\\nowhere\\*.exe").empty());
  EXPECT_TRUE(GETFILES("Q:\\no\\such\\drive\\*.exe").empty());
}

}  // namespace
}  // namespace voq
