/*
 * Builds the row of "Grid_1" for a scanned executable, marked "W" for a resource stamp and "T" for
 * a text stamp, and the text-stamped program's line of the folder's block in the version list.
 */
#include "inventory/installed_row.h"

namespace voq {

InstalledRow WindowsProgramRow(const ResourceStamp& stamp, std::string_view opis,
                               const ScannedFile& file) {
  return {stamp.description, std::string(opis), stamp.version, "",  "",
          file.path,         file.date,         file.time,     "W", stamp.definitions};
}

InstalledRow TextProgramRow(const TextStamp& stamp, std::string_view opis,
                            const ScannedFile& file) {
  return {stamp.program, std::string(opis), stamp.main_version, stamp.sub1, stamp.sub2,
          file.path,     file.date,         file.time,          "T",        ""};
}

std::string ProgramLine(std::string_view opis, std::string_view dir, const TextStamp& stamp) {
  std::string line;
  // Example: opis "A", dir "C:\PROG", program "P", sub1 "2" and sub2 "7" give "A C:\PROG P 2 7"
  // followed by CR LF.
  for (std::string_view part :
       {opis, dir, std::string_view(stamp.program), std::string_view(stamp.sub1)}) {
    line += part;
    line += ' ';
  }
  line += stamp.sub2;
  line += "\r\n";
  return line;
}

std::string WithFolderBlock(std::string_view earlier, std::string_view program_lines) {
  std::string text(earlier);
  text += "\r\n";
  text += program_lines;
  return text;
}

}  // namespace voq
