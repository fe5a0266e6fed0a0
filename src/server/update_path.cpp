/*
 * Turns a row of "Grid_1" into an InstalledProgram and builds from it the update path: one
 * relative name from which the server page, the server package and the package URL are all formed
 * by adding a prefix or an extension.
 */
#include "server/update_path.h"

#include "common/text.h"

namespace voq {
namespace {

// Field n counts from 1; an n of 0 or past the row's end gives an empty text, so a short row
// yields empty fields instead of failing.
std::string Field(const std::vector<std::string>& row, size_t n) {
  return n >= 1 && n <= row.size() ? row[n - 1] : std::string();
}

}  // namespace

// Fields 7 and 8 are not taken; kind and definitions come from 9 and 10.
InstalledProgram InstalledProgramOfRow(const std::vector<std::string>& row) {
  return {Field(row, 1), Field(row, 2), Field(row, 3), Field(row, 4),
          Field(row, 5), Field(row, 6), Field(row, 9), Field(row, 10)};
}

std::string_view ExecutableName(std::string_view file) {
  size_t slash = file.rfind('\\');
  return slash == std::string_view::npos ? file : file.substr(slash + 1);
}

std::string UpdatePath(std::string_view stranka, std::string_view poslovnica,
                       const InstalledProgram& program) {
  std::string_view name = ExecutableName(program.file);
  std::string path(stranka);
  path += '/';
  path += poslovnica;
  path += '/';
  path += program.opis;
  path += '/';
  if (program.kind == "W") path += "win/";
  // The name less its last four characters: for "PROG.EXE" the name without ".EXE".
  path += Trim(name.substr(0, name.size() > 4 ? name.size() - 4 : 0));
  path += '/';
  // A sub-version folder is added only when its text is not empty: sub1 "A" with an empty sub2
  // gives ".../PROG/A/PROG.EXE".
  for (const std::string* sub : {&program.sub1, &program.sub2}) {
    if (IsEmptyText(*sub)) continue;
    path += Trim(*sub);
    path += '/';
  }
  path += name;
  return path;
}

std::string ServerPagePath(std::string_view update_path) {
  return std::string(kServerUpdateFolder) + std::string(update_path) + ".html";
}

std::string ServerPackagePath(std::string_view update_path) {
  return std::string(kServerUpdateFolder) + std::string(update_path) + ".zip";
}

std::string PackageUrl(std::string_view update_path) { return std::string(update_path) + ".zip"; }

}  // namespace voq
