#pragma once
// Files and folders by name, on Windows-1250 paths (relative paths are relative to the
// current folder); what is inside a file is platform/file.h's. Every function reports
// failure through its result.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace voq {

bool FileExists(std::string_view path);  // a file (not a folder)
bool FolderExists(std::string_view path);
bool DeleteFilePath(std::string_view path);
// Renames within the folder; fails when the target exists.
bool RenameFile(std::string_view from, std::string_view to);
// Moves into place, replacing the target.
bool MoveReplacing(std::string_view from, std::string_view to);
// Puts `replacement` in the place of the existing file `target`, which hands its attributes,
// permissions, creation time and short name on to it (ReplaceFileW, no backup). A failure to
// hand them on does not stop the replacement. ERROR_UNABLE_TO_MOVE_REPLACEMENT (or _2) means
// that the target has left its name already and the replacement still has its own.
bool ReplaceExisting(std::string_view target, std::string_view replacement);
bool CreateFolder(std::string_view path);       // one level; true when it exists afterwards
bool RemoveEmptyFolder(std::string_view path);  // refused for a folder that holds anything
// Whether both paths name one existing file, whatever names they give it (a short 8.3 name,
// another case, a relative and a full path): the volume and the file's number on it compared.
// False when either cannot be opened (a path that names nothing names no file of the other).
bool SameFile(std::string_view a, std::string_view b);
std::optional<uint64_t> FileSize(std::string_view path);
std::string CurrentFolder();
bool SetCurrentFolder(std::string_view path);
// Full path of the running executable.
std::string ExecutablePath();
// The text Windows gives for an error code, without the trailing line break.
std::string SystemErrorText(unsigned long code);

}  // namespace voq
