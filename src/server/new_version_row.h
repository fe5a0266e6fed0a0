#pragma once
// The new-versions table "Grid_2": what the update check lists and the installer works from,
// and where a listed package lies in the download folder. One place for both, so that the
// check and the installer cannot disagree about a column or a file name.
#include <string>
#include <string_view>
#include <vector>

#include "server/update_path.h"
#include "server/version_page.h"

namespace voq {

// Columns of a new-version row, counted from 1 as the table counts them.
inline constexpr int kNewStatusColumn = 1;  // "0" pending, "1" program in use, "2" installed
inline constexpr int kNewProgramColumn = 2;
inline constexpr int kNewDescriptionColumn = 3;
inline constexpr int kNewMainVersionColumn = 4;
inline constexpr int kNewSub1Column = 5;
inline constexpr int kNewSub2Column = 6;
inline constexpr int kNewFileColumn = 7;  // the installed executable the package replaces
inline constexpr int kNewTimeColumn = 8;
inline constexpr int kNewDateColumn = 9;
inline constexpr int kNewUrlColumn = 10;  // update path + ".zip", with "/"
inline constexpr int kNewKindColumn = 11;
inline constexpr int kNewDefinitionsColumn = 12;
inline constexpr int kNewVersionColumnCount = 12;

inline constexpr std::string_view kStatusPending = "0";
inline constexpr std::string_view kStatusInUse = "1";
inline constexpr std::string_view kStatusInstalled = "2";

// The texts of the placeholder row of a check that lists nothing.
inline constexpr std::string_view kNothingNewRowText = "Trenutno nema novih verzija...";
inline constexpr std::string_view kReportsSentRowText = "Trenutne verzije su poslane";
// ... and of a check that found new versions but could fetch the package of none of them.
inline constexpr std::string_view kNotFetchedRowText = "Nove verzije nije moguće preuzeti...";
// "Label_4" at the end of a check that could fetch none of the new versions' packages, and
// after an installation that left only rows of packages that could not be fetched.
inline constexpr std::string_view kNotFetchedText =
    "Nove verzije postoje, ali ih nije moguće\r\n"
    "preuzeti. Klikni 'IZLAZ' za izlaz iz programa";

using NewVersionRow = std::vector<std::string>;

// A pending row: the page's values, the installed executable (trimmed) and kind, the "Url".
NewVersionRow MakeNewVersionRow(const VersionPage& page, const InstalledProgram& installed,
                                std::string_view url);
// Status "0", the text as "Program", every other field empty.
NewVersionRow MakePlaceholderRow(std::string_view text);
// Whether a row of these "Program" and "Url" fields is the placeholder of a check whose new
// versions could not be fetched: nothing of it can be installed, yet something is missing.
bool IsNotFetchedPlaceholder(std::string_view program, std::string_view url);

// The file a path relative to the server's "/update/" (a "Url", or an update path with
// ".html") names in the download folder, exactly as DOWNLOAD1 stores it there:
// "voqupd\update\" + the path with "/" turned into "\" and every blank into "_".
// K1/PJ 1/Racun/P/P.EXE.zip -> voqupd\update\K1\PJ_1\Racun\P\P.EXE.zip.
std::string UpdateFolderFile(std::string_view relative);
// The same without "voqupd\update\" in front: K1\PJ_1\Racun\P\P.EXE.zip.
std::string UpdateFolderName(std::string_view relative);

}  // namespace voq
