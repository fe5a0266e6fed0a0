#include "platform/zip_files.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "platform/unique_handle.h"
#include "platform/wide.h"
#include "zip/entry_name.h"
#include "zip/zip_reader.h"
#include "zip/zip_writer.h"

namespace voq {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

UniqueFile OpenForReading(std::string_view path) {
  return UniqueFile(::CreateFileW(Wide(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

// An archive file read in pieces where the reader asks for them.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(UniqueFile file) : file_(std::move(file)) {
    LARGE_INTEGER size{};
    if (file_ && ::GetFileSizeEx(file_.Get(), &size)) size_ = size.QuadPart;
  }
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, std::span<char> out) const override {
    size_t done = 0;
    while (done < out.size()) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset + done);
      at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
      DWORD want = static_cast<DWORD>(std::min<size_t>(out.size() - done, 1u << 30));
      DWORD got = 0;
      if (!::ReadFile(file_.Get(), out.data() + done, want, &got, &at) || got == 0) return false;
      done += got;
    }
    return true;
  }

 private:
  UniqueFile file_;
  uint64_t size_ = 0;
};

class FileSink final : public ByteSink {
 public:
  explicit FileSink(HANDLE file) : file_(file) {}
  bool Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
      DWORD put = 0;
      if (!::WriteFile(file_, bytes.data(), chunk, &put, nullptr) || put == 0) return false;
      bytes.remove_prefix(put);
    }
    return true;
  }

 private:
  HANDLE file_;
};

std::string FolderPrefix(std::string_view folder) {
  std::string prefix(folder);
  if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
  return prefix;
}

// The DOS stamp is local time, turned into the file's UTC time as Windows does for FAT.
std::optional<FILETIME> FileTimeFromDos(DosDateTime stamp) {
  FILETIME local{}, utc{};
  if (!::DosDateTimeToFileTime(stamp.date, stamp.time, &local)) return std::nullopt;
  if (!::LocalFileTimeToFileTime(&local, &utc)) return std::nullopt;
  return utc;
}

DosDateTime DosFromFileTime(const FILETIME& utc) {
  FILETIME local{};
  WORD date = 0, time = 0;
  if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToDosDateTime(&local, &date, &time)) {
    return DosDateTime{};  // before 1980 (or past 2107): the earliest DOS time
  }
  return DosDateTime{date, time};
}

// A temporary file in the target folder, so that the final move stays on one volume.
std::optional<std::wstring> TemporaryFileIn(const std::string& folder) {
  wchar_t path[MAX_PATH];
  std::wstring where = Wide(folder.empty() ? std::string(".") : folder);
  if (!::GetTempFileNameW(where.c_str(), L"vqz", 0, path)) return std::nullopt;
  return std::wstring(path);
}

bool WriteEntry(const ByteSource& archive, const ZipEntry& entry, const std::string& folder,
                const std::string& name) {
  auto temp = TemporaryFileIn(folder);
  if (!temp) return false;
  bool ok = false;
  {
    UniqueFile out(::CreateFileW(temp->c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (out) {
      FileSink sink(out.Get());
      ok = ExtractZipEntry(archive, entry, sink) == ZipEntryResult::kOk;
      // Set last, after every write, or the writes would move the time again.
      if (auto when = FileTimeFromDos(entry.stamp); ok && when) {
        ::SetFileTime(out.Get(), nullptr, nullptr, &*when);
      }
    }
  }
  std::wstring target = Wide(folder + name);
  if (ok) ok = ::MoveFileExW(temp->c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (!ok) ::DeleteFileW(temp->c_str());
  return ok;
}

}  // namespace

std::vector<std::string> ListZipEntries(std::string_view archive) {
  UniqueFile file = OpenForReading(archive);
  if (!file) return {};
  return ZipEntryNames(FileSource(std::move(file)));
}

std::vector<ZipEntry> ListZipEntryDetails(std::string_view archive) {
  UniqueFile file = OpenForReading(archive);
  if (!file) return {};
  return ReadZipDirectory(FileSource(std::move(file))).value_or(std::vector<ZipEntry>{});
}

bool ExtractZipToFolder(std::string_view archive, std::string_view folder) {
  UniqueFile file = OpenForReading(archive);
  if (!file) return false;
  FileSource source(std::move(file));
  auto entries = ReadZipDirectory(source);
  if (!entries) return false;
  std::string prefix = FolderPrefix(folder);
  for (const ZipEntry& entry : *entries) {
    if (entry.IsFolder() || entry.IsSymbolicLink()) continue;
    if (auto name = ZipWritableName(entry.name)) WriteEntry(source, entry, prefix, *name);
  }
  return true;
}

namespace {

struct FileBytes {
  std::string bytes;
  DosDateTime stamp;
};

std::optional<FileBytes> ReadWithTime(const std::string& path) {
  UniqueFile file = OpenForReading(path);
  LARGE_INTEGER size{};
  FILETIME written{};
  if (!file || !::GetFileSizeEx(file.Get(), &size) ||
      !::GetFileTime(file.Get(), nullptr, nullptr, &written)) {
    return std::nullopt;
  }
  FileBytes out{std::string(static_cast<size_t>(size.QuadPart), '\0'), DosFromFileTime(written)};
  FileSource source(std::move(file));
  if (!source.ReadAt(0, out.bytes)) return std::nullopt;
  return out;
}

bool WriteArchive(HANDLE out, const std::vector<std::string>& files) {
  FileSink sink(out);
  ZipWriter writer(sink);
  for (const std::string& path : files) {
    auto file = ReadWithTime(path);
    if (!file) continue;
    if (!writer.Add(std::string(ZipBareName(path)), file->bytes, file->stamp)) return false;
  }
  return writer.Finish();
}

}  // namespace

bool CreateZipFromFiles(std::string_view archive, const std::vector<std::string>& files) {
  std::wstring target = Wide(archive);
  std::wstring temp = target + L".part";
  bool ok = false;
  {
    UniqueFile out(::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) return false;
    ok = WriteArchive(out.Get(), files);
  }
  if (ok) ok = ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (!ok) ::DeleteFileW(temp.c_str());
  return ok;
}

}  // namespace voq
