#include "platform/zip_files.h"

#include <windows.h>

#include <cstdint>
#include <optional>

#include "platform/file.h"
#include "platform/files.h"
#include "platform/wide.h"
#include "zip/entry_name.h"
#include "zip/zip_reader.h"
#include "zip/zip_writer.h"

namespace voq {

namespace {

// An archive file read in pieces where the reader asks for them.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(File file) : file_(std::move(file)), size_(file_.Size().value_or(0)) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, std::span<char> out) const override {
    return file_.ReadAt(offset, out);
  }

 private:
  File file_;
  uint64_t size_;
};

class FileSink final : public ByteSink {
 public:
  explicit FileSink(File& file) : file_(file) {}
  bool Write(std::string_view bytes) override { return file_.Write(bytes); }
  bool CutTo(uint64_t size) override { return file_.SeekTo(size) && file_.TruncateHere(); }

 private:
  File& file_;
};

std::string FolderPrefix(std::string_view folder) {
  std::string prefix(folder);
  if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
  return prefix;
}

uint64_t Ticks(const FILETIME& t) {
  return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// The DOS stamp is local time. It is turned into UTC, and back, by the daylight-saving rule of
// the stamp's own date, as the folder listing shows a file's time: a July entry extracted in
// December then lists with the time it was stored with (the rule in force today would list it
// an hour off).
std::optional<uint64_t> FileTimeFromDos(DosDateTime stamp) {
  FILETIME local{}, utc{};
  SYSTEMTIME local_time{}, utc_time{};
  if (!::DosDateTimeToFileTime(stamp.date, stamp.time, &local) ||
      !::FileTimeToSystemTime(&local, &local_time) ||
      !::TzSpecificLocalTimeToSystemTime(nullptr, &local_time, &utc_time) ||
      !::SystemTimeToFileTime(&utc_time, &utc)) {
    return std::nullopt;
  }
  return Ticks(utc);
}

DosDateTime DosFromFileTime(uint64_t ticks) {
  const FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc_time{}, local_time{};
  FILETIME local{};
  WORD date = 0, time = 0;
  if (!::FileTimeToSystemTime(&utc, &utc_time) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &utc_time, &local_time) ||
      !::SystemTimeToFileTime(&local_time, &local) ||
      !::FileTimeToDosDateTime(&local, &date, &time)) {
    return DosDateTime{};  // before 1980 (or past 2107): the earliest DOS time
  }
  return DosDateTime{date, time};
}

// A failed call as a log line names it: "[MoveFileExW failed][error=5 Access is denied.]".
std::string FailedCall(std::string_view call, unsigned long error) {
  return "[" + std::string(call) + " failed][error=" + std::to_string(error) + " " +
         SystemErrorText(error) + "]";
}

UnpackedEntry NotWritten(std::string_view call, unsigned long error) {
  return {UnpackResult::kNotWritten, FailedCall(call, error)};
}

// A temporary file in the target folder, so that the final move stays on one volume, or why
// there is none. The system makes its name in a buffer of MAX_PATH characters, from a folder
// of no more than MAX_PATH - 14 (Wine copies a longer one in unchecked): none for a longer
// folder.
std::optional<std::wstring> TemporaryFileIn(const std::string& folder, UnpackedEntry& failure) {
  wchar_t path[MAX_PATH];
  std::wstring where = Wide(folder.empty() ? std::string(".") : folder);
  if (where.size() > MAX_PATH - 14) {
    failure = {UnpackResult::kNotWritten, "[folder too long for GetTempFileNameW]"};
    return std::nullopt;
  }
  if (!::GetTempFileNameW(where.c_str(), L"vqz", 0, path)) {
    failure = NotWritten("GetTempFileNameW", ::GetLastError());
    return std::nullopt;
  }
  return std::wstring(path);
}

// The entry streamed into a temporary file beside its target, then moved into place.
UnpackedEntry WriteEntry(const ByteSource& archive, const ZipEntry& entry,
                         const std::string& folder, const std::string& name) {
  UnpackedEntry done{UnpackResult::kWritten, ""};
  auto temp = TemporaryFileIn(folder, done);
  if (!temp) return done;
  if (auto out = File::OpenForWriting(Narrow(*temp), FileCreation::kOpenExisting)) {
    FileSink sink(*out);
    switch (ExtractZipEntry(archive, entry, sink)) {
      case ZipEntryResult::kOk:
        // Set last, after every write, or the writes would move the time again.
        if (auto when = FileTimeFromDos(entry.stamp)) out->SetWriteTime(*when);
        break;
      case ZipEntryResult::kCorrupt:
        done = {UnpackResult::kDamaged, ""};
        break;
      case ZipEntryResult::kSinkFailed:
        done = NotWritten("WriteFile", ::GetLastError());
        break;
    }
  } else {
    done = NotWritten("CreateFileW", ::GetLastError());
  }
  if (done.result == UnpackResult::kWritten &&
      !::MoveFileExW(temp->c_str(), Wide(folder + name).c_str(), MOVEFILE_REPLACE_EXISTING)) {
    done = NotWritten("MoveFileExW", ::GetLastError());
  }
  if (done.result != UnpackResult::kWritten) ::DeleteFileW(temp->c_str());
  return done;
}

}  // namespace

std::vector<std::string> ListZipEntries(std::string_view archive) {
  std::optional<File> file = File::OpenForReading(archive);
  if (!file) return {};
  return ZipEntryNames(FileSource(std::move(*file)));
}

std::optional<std::vector<ZipEntry>> ListZipEntryDetails(std::string_view archive) {
  std::optional<File> file = File::OpenForReading(archive);
  if (!file) return std::nullopt;
  return ReadZipDirectory(FileSource(std::move(*file)));
}

std::optional<std::string> ArchiveHeldOpen(std::string_view archive) {
  UniqueFile file(::CreateFileW(Wide(archive).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file) return std::nullopt;
  const DWORD error = ::GetLastError();
  if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) return std::nullopt;
  return FailedCall("CreateFileW", error);
}

bool ExtractZipToFolder(std::string_view archive, std::string_view folder) {
  return ExtractZipEntriesToFolder(archive, folder).has_value();
}

std::optional<std::vector<UnpackedEntry>> ExtractZipEntriesToFolder(std::string_view archive,
                                                                    std::string_view folder) {
  std::optional<File> file = File::OpenForReading(archive);
  if (!file) return std::nullopt;
  FileSource source(std::move(*file));
  auto entries = ReadZipDirectory(source);
  if (!entries) return std::nullopt;
  std::string prefix = FolderPrefix(folder);
  std::vector<UnpackedEntry> unpacked;
  for (const ZipEntry& entry : *entries) {
    UnpackedEntry done;
    if (!entry.IsFolder() && !entry.IsSymbolicLink()) {
      if (auto name = ZipWritableName(entry.name)) done = WriteEntry(source, entry, prefix, *name);
    }
    unpacked.push_back(std::move(done));
  }
  return unpacked;
}

namespace {

// Adds one file, streamed from disk. A file that cannot be opened or read to its end, or
// that is too large for an archive without ZIP64, is left out (true); false when the archive
// itself failed.
bool AddFile(ZipWriter& writer, const std::string& path) {
  std::optional<File> file = File::OpenForReading(path);
  std::optional<uint64_t> written = file ? file->WriteTime() : std::nullopt;
  if (!written) return true;
  FileSource source(std::move(*file));
  if (source.Size() > kZipLargestEntry) return true;
  return writer.Add(std::string(ZipBareName(path)), source, DosFromFileTime(*written)) ||
         writer.Usable();
}

bool WriteArchive(File& out, const std::vector<std::string>& files) {
  FileSink sink(out);
  ZipWriter writer(sink);
  for (const std::string& path : files) {
    if (!AddFile(writer, path)) return false;
  }
  return writer.Finish();
}

}  // namespace

bool CreateZipFromFiles(std::string_view archive, const std::vector<std::string>& files) {
  std::string temp = std::string(archive) + ".part";
  bool ok = false;
  if (auto out = File::OpenForWriting(temp, FileCreation::kCreateAlways)) {
    ok = WriteArchive(*out, files);
  } else {
    return false;
  }
  if (ok) ok = MoveReplacing(temp, archive);
  if (!ok) DeleteFilePath(temp);
  return ok;
}

}  // namespace voq
