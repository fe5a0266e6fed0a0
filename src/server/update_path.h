#pragma once
// An installed program as the update check reads it from "Grid_1", and the update path that
// names its version page and update package on the server and in the download folder.
#include <string>
#include <string_view>
#include <vector>

namespace voq {

// Where version pages and update packages lie on the server.
inline constexpr std::string_view kServerUpdateFolder = "/update/";

// The fields of an installed-program row that the check uses.
struct InstalledProgram {
  std::string program;       // 1 "Program"
  std::string opis;          // 2 "Opis", the folder description
  std::string main_version;  // 3 "Gl.ver"
  std::string sub1;          // 4 "Ver(1)"
  std::string sub2;          // 5 "Ver(2)"
  std::string file;          // 6 "Datoteka", the executable's full path
  std::string kind;          // 9 "Tip", "W" or "T"
  std::string definitions;   // 10 "Definicije"
};

// The ten texts of a row of "Grid_1" (missing ones read as empty).
InstalledProgram InstalledProgramOfRow(const std::vector<std::string>& row);

// The part of a path after its last "\" (the whole text when it holds none).
std::string_view ExecutableName(std::string_view file);

// client "/" branch "/" description "/" ["win/"] name-less-4-characters "/" [sub1 "/"]
// [sub2 "/"] name: client and branch office as read from "Update.ini", not trimmed.
std::string UpdatePath(std::string_view stranka, std::string_view poslovnica,
                       const InstalledProgram& program);

// "/update/" + update path + ".html" and ".zip": what DOWNLOAD1 is asked for.
std::string ServerPagePath(std::string_view update_path);
std::string ServerPackagePath(std::string_view update_path);
// The "Url" of the new-version row: update path + ".zip".
std::string PackageUrl(std::string_view update_path);

}  // namespace voq
