#pragma once
// The installed-version inventory: the named routines the rest of the program calls.
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder_listing.h"

namespace voq {

// Scans every folder slot in use and rebuilds the installed-programs table "Grid_1"; with
// lSend the update check follows.
void TRVERZIJE(bool lSend = false);

// Scans one folder slot: adds the rows of its stamped executables to "Grid_1", moves
// "ProgressBar_1" on by one per listed file and adds the folder's block to "Verzije.txt".
void TRENUTNEVERZIJE(std::string cDir, std::string cOpis);

// The folder listing of `cMask` (a folder, "\" and a pattern): no hidden or system files, no
// folders, in the order of the file system.
std::vector<FolderEntry> GETFILES(std::string_view cMask);

// String entry number `nIndex` of the file's version resource (1 "Comments" to 12
// "SpecialBuild", 13 "[PRG_VERZIJA]", 14 "[POD_VERZIJA]", 15 "[PRS_VERZIJA]"); an empty text
// on every failure and for any other number.
std::string GETFILEVERSIONINFO(std::string_view cFile, int nIndex = 1);

// The definition-file stamps of a Windows program: "BAZ(3.12),MNU(2.05)" for the files
// beside it with the executable's base name; empty when there are none.
std::string VRATI_WIN_OPIS(std::string_view cExe);

// The main version that the folder scan would list for the program file `path`: its resource
// stamp's "[PRG_VERZIJA]" as stored when it has one, otherwise its text stamp's main version;
// empty when it carries neither stamp or cannot be read. Processes no window messages.
std::string ProgramFileVersion(std::string_view path);

// The 7 bytes after the first occurrence of `cWord` that a single forward reading of the file
// finds (see VerCheckBytes); empty for a missing or unreadable file or a word not found.
std::string VERCHECK(std::string_view cFile, std::string_view cWord);

}  // namespace voq
