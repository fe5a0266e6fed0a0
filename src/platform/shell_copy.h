#pragma once
// The shell's file copy: one file onto one target, overwriting it and creating its missing
// folders without asking, keeping the file's date and time.
#include <windows.h>

#include <string>
#include <string_view>

namespace voq {

// SHFileOperationW FO_COPY with FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR and `owner` as the
// owner of the shell's own displays. With `quiet` the shell shows neither its progress nor its
// error display (FOF_SILENT | FOF_NOERRORUI), for runs that nobody watches. 0 on success; a
// copy the user cancelled in the progress display is a failure (ERROR_CANCELLED). A source or
// target whose full path has MAX_PATH characters or more is never handed to the shell, whose
// buffers take no longer path: the copy fails with ERROR_FILENAME_EXCED_RANGE.
int ShellCopyFile(HWND owner, std::string_view from, std::string_view to, bool quiet);

// The text of a result of ShellCopyFile for a log line. The shell answers some failures with
// codes of its own (0x71 to 0x88, 0x402, 0x10000), which are no system error codes: their
// system texts would name another error.
std::string ShellCopyErrorText(int result);

}  // namespace voq
