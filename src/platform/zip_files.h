#pragma once
// The ZIP kit on files: list a package, unpack it into a folder, make an archive of files.
// Paths are Windows-1250 texts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zip/zip_reader.h"

namespace voq {

// The stored entry names in archive order (folders and names with folder parts included, so
// that a caller can refuse them); empty when the file is missing or not a readable archive.
std::vector<std::string> ListZipEntries(std::string_view archive);
// The same entries with what the central directory says of them (IsPlainZipFile tells the
// ones an installer may take); nothing when the file is missing or not a readable archive (an
// archive of no entries gives an empty list).
std::optional<std::vector<ZipEntry>> ListZipEntryDetails(std::string_view archive);

// Writes every file entry into the folder under its bare name, replacing a file of that name,
// with the entry's stored date and time (local time, by the daylight-saving rule of that date)
// as its modification time. An entry is
// first written to a temporary file beside its target and moved into place only when its size
// and CRC are right, so a corrupt entry never replaces a good file. Folders, symbolic links
// and names that could reach outside the folder are not written; of two entries with the
// same name the later one wins, as with "unzip -o -j". False only when the archive cannot be
// read; an entry that cannot be written does not change the result.
bool ExtractZipToFolder(std::string_view archive, std::string_view folder);
// What one extraction did with one entry.
enum class UnpackResult {
  kWritten,
  kNotAFile,    // a folder, a link or a name that could reach outside the folder: not written
  kDamaged,     // its data cannot be decoded whole (an unknown method, bad deflate data, a wrong
                // size or CRC): nothing of it is written
  kNotWritten,  // its file could not be written or put in place (held open by another program,
                // a folder that cannot be written, a full disk)
};
struct UnpackedEntry {
  UnpackResult result = UnpackResult::kNotAFile;
  // For kNotWritten: the step that failed and the system's text for its error, as
  // "[MoveFileExW failed][error=32 ...]".
  std::string failure;
};
// The same, telling what this extraction did with each entry, in archive order; nothing when
// the archive cannot be read. A file of an entry's name that is already in the folder says
// nothing about that entry: it may be left from an earlier extraction.
std::optional<std::vector<UnpackedEntry>> ExtractZipEntriesToFolder(std::string_view archive,
                                                                    std::string_view folder);

// Why the archive, which is there, cannot be opened for reading now: another program holds it
// without sharing reading (a virus scanner right after the download, say). The call and the
// system's text for the error, as "[CreateFileW failed][error=32 ...]"; nothing when it can be
// opened, is missing, or cannot be opened for another reason.
std::optional<std::string> ArchiveHeldOpen(std::string_view archive);

// Creates the archive anew (replacing one of the same name), each file deflated at level 6
// under its bare name with its modification time, streamed from disk in blocks; files that
// cannot be opened or read to their end (no short entry is stored), and files too large for
// an archive without ZIP64 (4 GiB or more), are left out.
// False when the archive cannot be created or completed; an old archive then stays as it was.
bool CreateZipFromFiles(std::string_view archive, const std::vector<std::string>& files);

}  // namespace voq
