#pragma once
// The batch file "slfupd.bat" that puts a staged updater in place of the running one.
#include <string>
#include <string_view>

namespace voq {

inline constexpr std::string_view kSelfUpdateBatch = "slfupd.bat";

// The 24 lines for the updater at `target` (C:\PROG\VOQUPD.EXE, staged as target + ".NEW")
// in `program_folder` (its folder part with the trailing "\", C:\PROG\), each ended by CR LF: about
// three seconds' wait, then, when the staged file is there, the old executable moved aside to
// voqupd.exe.old, the staged one moved into its place (the old one moved back when that fails),
// the old one deleted once an executable is in place, and the updater started; otherwise a
// message and a wait for a key. The file is written with one 0x1A after the text.
std::string SelfUpdateBatchText(std::string_view target, std::string_view program_folder);

// Whether the path may be written into the batch file: "%" is expanded by the command
// interpreter even inside quotes, so a path holding it would name another file.
bool BatchSafePath(std::string_view path);

}  // namespace voq
