#pragma once
// What the installer's Windows tests build on disk: packages in the download folder, program
// and data folders with files of known bytes and times, and the log read back.
#include <windows.h>

#include <span>
#include <string>
#include <vector>

#include "common/date_text.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/zip_files.h"
#include "support/log_lines.h"
#include "support/win_temp_folder.h"
#include "zip/zip_writer.h"

namespace voq::test {

// Makes every missing folder of a file's path (relative or absolute).
inline void MakeFoldersFor(const std::string& file) {
  for (size_t slash = file.find('\\', 1); slash != std::string::npos;
       slash = file.find('\\', slash + 1)) {
    if (slash > 0 && file[slash - 1] == ':') continue;  // the drive
    CreateFolder(file.substr(0, slash));
  }
}

inline bool PutFile(const std::string& path, const std::string& bytes) {
  MakeFoldersFor(path);
  return WriteFileBytes(path, bytes);
}

// An archive of the entries, written (folders and all) to `path`.
inline bool PutArchive(const std::string& path, std::span<const ZipInput> entries) {
  auto archive = BuildZipArchive(entries);
  return archive && PutFile(path, *archive);
}

// Local wall-clock time as the file's time, by the daylight-saving rule of that date.
inline bool SetLocalTime(const std::string& path, const DateTime& t) {
  SYSTEMTIME local{static_cast<WORD>(t.year),
                   static_cast<WORD>(t.month),
                   0,
                   static_cast<WORD>(t.day),
                   static_cast<WORD>(t.hour),
                   static_cast<WORD>(t.minute),
                   static_cast<WORD>(t.second),
                   0};
  SYSTEMTIME utc{};
  FILETIME ft{};
  if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) ||
      !::SystemTimeToFileTime(&utc, &ft)) {
    return false;
  }
  auto file = File::OpenForUpdate(path, FileCreation::kOpenExisting, FileShare::kReadWrite);
  return file && file->SetWriteTime((uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime);
}

// The file's date and time as the folder listing shows them ("dd.mm.yy hh:mm:ss"), or "".
inline std::string ListedTime(const std::string& path) {
  auto listed = ListFolder(path);
  if (listed.size() != 1) return "";
  return DateText(listed[0].changed) + " " + TimeText(listed[0].changed);
}

inline std::string Bytes(const std::string& path) { return ReadFileBytes(path).value_or("(none)"); }

// The entries of an archive with their bytes, "NAME=bytes", unpacked into `scratch` (made anew).
inline std::vector<std::string> ArchiveFiles(const std::string& archive,
                                             const std::string& scratch) {
  TempFolder::RemoveTree(scratch);
  CreateFolder(scratch);
  if (!ExtractZipToFolder(archive, scratch)) return {"(no archive)"};
  std::vector<std::string> out;
  for (const std::string& name : ListZipEntries(archive)) {
    out.push_back(name + "=" + Bytes(scratch + "\\" + name));
  }
  return out;
}

// Writes through a handle that another program holds, as a program that keeps its file's time
// (a table's users at work): the time stays what it was.
inline bool WriteKeepingTime(HANDLE file, const std::string& bytes) {
  FILETIME kept{};
  DWORD n = 0;
  return ::GetFileTime(file, nullptr, nullptr, &kept) &&
         ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) &&
         n == bytes.size() && ::SetFileTime(file, nullptr, nullptr, &kept);
}

}  // namespace voq::test
