#pragma once
// The batch file "slfupd.bat" that puts a staged updater in place of the running one.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace voq {

inline constexpr std::string_view kSelfUpdateBatch = "slfupd.bat";

// The batch file and the environment variables it reads. The command interpreter reads a
// batch file in the console's code page (852 on a Croatian Windows), so a path or a text with
// national letters, written there in Windows-1250, would name another file or show other
// letters. The batch file therefore names its paths and shows its texts with national letters
// through variables that the updater sets in its own environment (the console inherits it),
// which the command interpreter expands as the updater's text whatever the console's code
// page; its own bytes are ASCII but for the remark of its second line.
struct SelfUpdateBatch {
  using Variables = std::vector<std::pair<std::string, std::string>>;  // name, Windows-1250 value
  std::string text;
  Variables paths;
  Variables messages;
};

// The 24 lines for the updater at `target` (C:\PROG\VOQUPD.EXE, staged as target + ".NEW")
// in `program_folder` (its folder part with the trailing "\", C:\PROG\), each ended by CR LF:
// about three seconds' wait, then, when the staged file is there, the old executable moved
// aside to voqupd.exe.old, the staged one moved into its place (the old one moved back when
// that fails), the old one deleted once an executable is in place, and the updater started;
// otherwise a message and a wait for a key. The file is written with one 0x1A after the text.
SelfUpdateBatch MakeSelfUpdateBatch(std::string_view target, std::string_view program_folder);

// Whether the path may be written into the batch file: "%" is expanded by the command
// interpreter even inside quotes, so a path holding it would name another file.
bool BatchSafePath(std::string_view path);

// Whether every path the batch file names is shorter than the 260 characters (MAX_PATH) that
// the command interpreter's move and del take: a longer one fails there, once this updater has
// ended, and the old updater is started again at every self-update.
bool BatchPathsFit(const SelfUpdateBatch& batch);

}  // namespace voq
