#pragma once
// The one file layer of the program: an open file owned by its handle, read and written in
// whole buffers (every ReadFile/WriteFile loop of the program is here), and the whole-file
// helpers built on it. Paths are Windows-1250 texts, relative to the current folder.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/unique_handle.h"

namespace voq {

// Whom else the file is shared with while it is open.
enum class FileShare {
  kNone,       // nobody
  kRead,       // readers only: nobody changes, renames or deletes the file while it is open
  kReadWrite,  // readers and writers (the profile files, the log)
  kAll,        // readers, writers and deleters (files read by the scan and the ZIP kit)
};

// How an opening for writing treats what is on disk.
enum class FileCreation {
  kOpenExisting,  // only an existing file
  kOpenAlways,    // an existing file, or a new empty one
  kCreateNew,     // only a new file
  kCreateAlways,  // a new file, or an existing one emptied
};

class File {
 public:
  static std::optional<File> OpenForReading(std::string_view path,
                                            FileShare share = FileShare::kAll);
  // `attributes` marks a file that the opening makes or empties (FILE_ATTRIBUTE_HIDDEN,
  // FILE_ATTRIBUTE_SYSTEM): Windows empties a hidden or system file only when they are named.
  static std::optional<File> OpenForWriting(std::string_view path, FileCreation creation,
                                            FileShare share = FileShare::kNone,
                                            DWORD attributes = FILE_ATTRIBUTE_NORMAL);
  // Read and write access, for a file that is read whole and then written back in place.
  static std::optional<File> OpenForUpdate(std::string_view path, FileCreation creation,
                                           FileShare share);

  std::optional<uint64_t> Size() const;
  // Exactly out.size() bytes from `offset`; false on an error or the end of the file.
  bool ReadAt(uint64_t offset, std::span<char> out) const;
  // Reads from the current position until `out` is full or the file ends: how many bytes
  // arrived, or nothing on an error.
  std::optional<size_t> ReadInto(std::span<char> out);
  // Everything from the current position to the end.
  std::optional<std::string> ReadToEnd();
  // All of `bytes` at the current position.
  bool Write(std::string_view bytes);
  // All of `bytes` at the end of the file, wherever others have written.
  bool Append(std::string_view bytes);
  bool Rewind();
  // Moves the current position to `offset` bytes from the start.
  bool SeekTo(uint64_t offset);
  // Cuts the file at the current position.
  bool TruncateHere();
  // Writes what the system still holds of the file's data through to the disk.
  bool Flush();
  // The last-written time, as a FILETIME's 100-ns ticks since 1601 (UTC).
  std::optional<uint64_t> WriteTime() const;
  bool SetWriteTime(uint64_t ticks);

  void Close() { handle_.Reset(); }
  // Gives the handle up without closing it: the file stays open, with the sharing it was
  // opened with, until the process ends.
  void HoldUntilProcessEnds() && { handle_.Release(); }
  // For the system calls of the platform layer that take the file's handle.
  HANDLE Native() const { return handle_.Get(); }

 private:
  explicit File(UniqueFile handle) : handle_(std::move(handle)) {}
  UniqueFile handle_;
};

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(std::string_view path);
// Replaces the file with the bytes: written to "<path>.part", flushed to the disk, and only then
// put in place, so that a failed write or a power cut leaves the older file. An existing file
// is replaced so that the new one keeps its attributes, permissions and creation time; a
// read-only one is refused with ERROR_ACCESS_DENIED, as a write in place would refuse it. A new
// file is moved into place. On failure the thread's last error is the failed step's, the old
// file is as it was and the .part is deleted; only when the old file had already left its name
// and the .part could not take it is the .part kept, as the one copy of the bytes.
bool WriteFileBytes(std::string_view path, std::string_view bytes);
// Whole-file text: the reader drops one trailing 0x1A and reads a missing file as "";
// the writer adds one 0x1A.
std::string ReadWholeText(std::string_view path);
bool WriteWholeText(std::string_view path, std::string_view text);

}  // namespace voq
