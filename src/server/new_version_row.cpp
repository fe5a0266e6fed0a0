/*
 * Builds the rows of the new-versions table, either from a version page or as placeholders, and
 * maps update paths relative to the server's update folder onto the names DownloadFile gives them.
 */
#include "server/new_version_row.h"

#include "common/text.h"
#include "server/download_folder.h"

namespace voq {

NewVersionRow MakeNewVersionRow(const VersionPage& page, const InstalledProgram& installed,
                                std::string_view url) {
  // The initialisers follow the column numbers 1 to 12; the definitions column starts empty.
  return {std::string(kStatusPending),
          page.program,
          page.description,
          page.main_version,
          page.sub1,
          page.sub2,
          Trim(installed.file),
          page.time,
          page.date,
          std::string(url),
          installed.kind,
          ""};
}

NewVersionRow MakePlaceholderRow(std::string_view text) {
  NewVersionRow row(kNewVersionColumnCount);
  // The column constants count from 1, which is why 1 is subtracted when indexing the vector.
  row[kNewStatusColumn - 1] = kStatusPending;
  row[kNewProgramColumn - 1] = text;
  return row;
}

bool IsNotFetchedPlaceholder(std::string_view program, std::string_view url) {
  return program == kNotFetchedRowText && IsEmptyText(url);
}

std::string UpdateFolderFile(std::string_view relative) {
  return DownloadFile(std::string(kServerUpdateFolder) + std::string(relative));
}

std::string UpdateFolderName(std::string_view relative) {
  // "voqupd" + "\update\": what DownloadFile puts before the relative part.
  constexpr size_t kPrefix = kDownloadFolder.size() + kServerUpdateFolder.size();
  return UpdateFolderFile(relative).substr(kPrefix);
}

}  // namespace voq
