/*
 * Lists the files that match a pattern with FindFirstFileExW and FindNextFileW. Each kept find
 * record becomes a FolderEntry: its size joins the two 32-bit halves, and its last-write time
 * becomes local calendar time.
 */
#include "platform/folder_listing.h"

#include <windows.h>

#include "platform/unique_handle.h"
#include "platform/wide.h"

namespace voq {
namespace {

// An entry with any one of these bits set is skipped, so a hidden file is left out even when it is
// not a system file.
constexpr DWORD kLeftOut = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;

// The local time of a file time, with the daylight-saving rule of that date (as Explorer
// shows it), not the rule in force today.
DateTime LocalTime(const FILETIME& utc) {
  SYSTEMTIME system{};
  SYSTEMTIME local{};
  if (!::FileTimeToSystemTime(&utc, &system) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &system, &local)) {
    return DateTime{};
  }
  return DateTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

FolderEntry EntryOf(const WIN32_FIND_DATAW& data) {
  FolderEntry entry;
  entry.name = Narrow(data.cFileName);
  entry.size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  entry.changed = LocalTime(data.ftLastWriteTime);
  entry.attributes = data.dwFileAttributes;
  return entry;
}

}  // namespace

std::vector<FolderEntry> ListFolder(std::string_view pattern) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW data{};
  UniqueFind find(::FindFirstFileExW(Wide(pattern).c_str(), FindExInfoBasic, &data,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find) return entries;
  // FindFirstFileExW has already put the first match in data, so the loop handles that record
  // before it asks for the next one. The loop ends when FindNextFileW finds no more entries or
  // fails.
  do {
    if ((data.dwFileAttributes & kLeftOut) == 0) entries.push_back(EntryOf(data));
  } while (::FindNextFileW(find.Get(), &data));
  return entries;
}

}  // namespace voq
