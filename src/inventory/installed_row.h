#pragma once
// The installed-programs table: one row of ten texts per stamped executable, and the program
// line that a text-stamped program adds to the version list "Verzije.txt".
#include <string>
#include <string_view>
#include <vector>

#include "inventory/text_stamp.h"

namespace voq {

inline constexpr size_t kInstalledColumns = 10;

// "Program", "Opis", "Gl.ver", "Ver(1)", "Ver(2)", "Datoteka", "Datum", "Vrijeme", "Tip",
// "Definicije".
using InstalledRow = std::vector<std::string>;

// Where the file lies and when it last changed, as the row shows it.
struct ScannedFile {
  std::string path;  // the slot's folder text, "\" and the listed name
  std::string date;  // "dd.mm.yy"
  std::string time;  // "hh:mm:ss"
};

struct ResourceStamp {
  std::string description;  // "FileDescription", as stored
  std::string version;      // "[PRG_VERZIJA]", as stored
  std::string definitions;  // the definition-file stamps
};

InstalledRow WindowsProgramRow(const ResourceStamp& stamp, std::string_view opis,
                               const ScannedFile& file);
InstalledRow TextProgramRow(const TextStamp& stamp, std::string_view opis, const ScannedFile& file);

// The slot's description, its folder text, the program text and both sub-versions, joined by
// single blanks, nothing trimmed, ended by CR LF.
std::string ProgramLine(std::string_view opis, std::string_view dir, const TextStamp& stamp);

// The version list after one folder: its earlier text, CR LF, the folder's program lines.
std::string WithFolderBlock(std::string_view earlier, std::string_view program_lines);

}  // namespace voq
