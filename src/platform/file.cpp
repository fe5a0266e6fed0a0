#include "platform/file.h"

#include <windows.h>

#include <algorithm>

#include "common/whole_file_text.h"
#include "platform/files.h"
#include "platform/wide.h"

namespace voq {
namespace {

// One ReadFile or WriteFile moves at most this much; larger buffers take several calls.
constexpr size_t kMaxCall = 1u << 30;

DWORD ShareFlags(FileShare share) {
  switch (share) {
    case FileShare::kNone:
      return 0;
    case FileShare::kRead:
      return FILE_SHARE_READ;
    case FileShare::kReadWrite:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
    case FileShare::kAll:
      return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  }
  return 0;
}

DWORD CreationFlags(FileCreation creation) {
  switch (creation) {
    case FileCreation::kOpenExisting:
      return OPEN_EXISTING;
    case FileCreation::kOpenAlways:
      return OPEN_ALWAYS;
    case FileCreation::kCreateNew:
      return CREATE_NEW;
    case FileCreation::kCreateAlways:
      return CREATE_ALWAYS;
  }
  return OPEN_EXISTING;
}

UniqueFile Open(std::string_view path, DWORD access, FileShare share, DWORD creation, DWORD flags) {
  const std::wstring name = Wide(path);
  auto open = [&](DWORD how) {
    return UniqueFile(
        ::CreateFileW(name.c_str(), access, ShareFlags(share), nullptr, how, flags, nullptr));
  };
  // A file that does not exist yet is made as a new one: Wine makes CREATE_ALWAYS an open
  // followed by a truncation to no bytes, and on ext4 a file truncated so writes all its
  // data back to the disk when it is closed (tens of milliseconds for a large download).
  if (creation == CREATE_ALWAYS) {
    if (UniqueFile h = open(CREATE_NEW)) return h;
    if (::GetLastError() != ERROR_FILE_EXISTS) return open(CREATE_ALWAYS);
  }
  return open(creation);
}

// The marks of a replaced file that the file taking its place is made with. ReplaceFileW hands
// them on too, but not when it ignores a failed merge, nor on the road that ends with a move,
// nor under Wine (whose ReplaceFileW is a plain rename).
constexpr DWORD kKeptMarks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Puts the written, flushed and closed `temp` in the place of `path`. Without a backup name,
// ReplaceFileW fails with ERROR_UNABLE_TO_MOVE_REPLACEMENT (or _2) only after the old file has
// left its name: the bytes are then only in `temp`, which is moved into place and, should that
// fail too, kept (`only_copy`).
bool PutInPlace(const std::string& temp, std::string_view path, bool replacing, bool& only_copy) {
  if (!replacing) return MoveReplacing(temp, path);
  if (ReplaceExisting(path, temp)) return true;
  const DWORD error = ::GetLastError();
  if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT && error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
    return false;
  }
  only_copy = true;
  return MoveReplacing(temp, path);
}

}  // namespace

std::optional<File> File::OpenForReading(std::string_view path, FileShare share) {
  UniqueFile h = Open(path, GENERIC_READ, share, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
  if (!h) return std::nullopt;
  return File(std::move(h));
}

std::optional<File> File::OpenForWriting(std::string_view path, FileCreation creation,
                                         FileShare share, DWORD attributes) {
  UniqueFile h = Open(path, GENERIC_WRITE, share, CreationFlags(creation), attributes);
  if (!h) return std::nullopt;
  return File(std::move(h));
}

std::optional<File> File::OpenForUpdate(std::string_view path, FileCreation creation,
                                        FileShare share) {
  UniqueFile h = Open(path, GENERIC_READ | GENERIC_WRITE, share, CreationFlags(creation),
                      FILE_ATTRIBUTE_NORMAL);
  if (!h) return std::nullopt;
  return File(std::move(h));
}

std::optional<uint64_t> File::Size() const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(handle_.Get(), &size) || size.QuadPart < 0) return std::nullopt;
  return static_cast<uint64_t>(size.QuadPart);
}

bool File::ReadAt(uint64_t offset, std::span<char> out) const {
  size_t done = 0;
  while (done < out.size()) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset + done);
    at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
    DWORD want = static_cast<DWORD>(std::min(out.size() - done, kMaxCall));
    DWORD got = 0;
    if (!::ReadFile(handle_.Get(), out.data() + done, want, &got, &at) || got == 0) return false;
    done += got;
  }
  return true;
}

std::optional<size_t> File::ReadInto(std::span<char> out) {
  size_t done = 0;
  while (done < out.size()) {
    DWORD want = static_cast<DWORD>(std::min(out.size() - done, kMaxCall));
    DWORD got = 0;
    if (!::ReadFile(handle_.Get(), out.data() + done, want, &got, nullptr)) return std::nullopt;
    if (got == 0) break;  // the end, or a file that became shorter while it was read
    done += got;
  }
  return done;
}

std::optional<std::string> File::ReadToEnd() {
  std::string bytes;
  // The size is a hint: the file may grow or shrink while it is read.
  bytes.resize(static_cast<size_t>(Size().value_or(0)));
  std::optional<size_t> got = ReadInto(bytes);
  if (!got) return std::nullopt;
  bytes.resize(*got);
  char block[64 * 1024];
  for (;;) {
    std::optional<size_t> more = ReadInto(block);
    if (!more) return std::nullopt;
    if (*more == 0) return bytes;
    bytes.append(block, *more);
  }
}

bool File::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min(bytes.size(), kMaxCall));
    DWORD put = 0;
    if (!::WriteFile(handle_.Get(), bytes.data(), chunk, &put, nullptr) || put == 0) return false;
    bytes.remove_prefix(put);
  }
  return true;
}

bool File::Append(std::string_view bytes) {
  LARGE_INTEGER zero{};
  return ::SetFilePointerEx(handle_.Get(), zero, nullptr, FILE_END) && Write(bytes);
}

bool File::Rewind() {
  LARGE_INTEGER zero{};
  return ::SetFilePointerEx(handle_.Get(), zero, nullptr, FILE_BEGIN) != FALSE;
}

bool File::SeekTo(uint64_t offset) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  return ::SetFilePointerEx(handle_.Get(), at, nullptr, FILE_BEGIN) != FALSE;
}

bool File::TruncateHere() { return ::SetEndOfFile(handle_.Get()) != FALSE; }

bool File::Flush() { return ::FlushFileBuffers(handle_.Get()) != FALSE; }

std::optional<uint64_t> File::WriteTime() const {
  FILETIME written{};
  if (!::GetFileTime(handle_.Get(), nullptr, nullptr, &written)) return std::nullopt;
  return (static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
}

bool File::SetWriteTime(uint64_t ticks) {
  FILETIME when{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  return ::SetFileTime(handle_.Get(), nullptr, nullptr, &when) != FALSE;
}

std::optional<std::string> ReadFileBytes(std::string_view path) {
  std::optional<File> f = File::OpenForReading(path);
  if (!f) return std::nullopt;
  return f->ReadToEnd();
}

bool WriteFileBytes(std::string_view path, std::string_view bytes) {
  const DWORD old = ::GetFileAttributesW(Wide(path).c_str());
  const bool replacing = old != INVALID_FILE_ATTRIBUTES;
  // Refused as a write in place refuses it, before anything is written: the documentation of
  // ReplaceFileW does not promise to refuse a read-only file (Wine's does).
  if (replacing && (old & FILE_ATTRIBUTE_READONLY)) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  const std::string temp = std::string(path) + ".part";
  bool ok = false;
  if (auto f = File::OpenForWriting(temp, FileCreation::kCreateAlways, FileShare::kNone,
                                    replacing ? old & kKeptMarks : FILE_ATTRIBUTE_NORMAL)) {
    // On NTFS the rename can reach the disk before the data: a power cut right after it would
    // leave an empty or zero-filled file where the old one was.
    ok = f->Write(bytes) && f->Flush();
  }  // closed here: ReplaceFileW opens the replacement without sharing it
  bool only_copy = false;
  if (ok) ok = PutInPlace(temp, path, replacing, only_copy);
  if (!ok && !only_copy) {
    const DWORD error = ::GetLastError();  // the failed step's, not the clean-up's
    DeleteFilePath(temp);
    ::SetLastError(error);
  }
  return ok;
}

std::string ReadWholeText(std::string_view path) {
  auto bytes = ReadFileBytes(path);
  return bytes ? WithoutEndByte(*bytes) : std::string();
}

bool WriteWholeText(std::string_view path, std::string_view text) {
  return WriteFileBytes(path, WithEndByte(text));
}

}  // namespace voq
