#pragma once
// The fiscal module's page "tolvarn.html": its third line says which module is installed,
// and a changed third line on the server means a new module.
#include <string>
#include <string_view>

namespace voq {

// Written when a fiscal folder holds the batch file but no page: 48 bytes, no end byte. Its
// third line differs from that of any real page, so the next refresh installs the module.
inline constexpr std::string_view kFiscalStubPage =
    "Program :Tolvarn.bat\r\n"
    "Opis    :\r\n"
    "GlVer   :0.00\r\n";

// The third line as the line reader gives it: padded with blanks to 79 characters; 79
// blanks for a text of exactly two lines; "" for a text of fewer than two lines.
std::string FiscalThirdLine(std::string_view page);

// Whether the downloaded page replaces the installed one: never when the installed third
// line is empty (blanks only, or none), otherwise whenever the two lines are not the same
// text. A lower version on the server replaces the installed one too.
bool FiscalPagesDiffer(std::string_view downloaded_third, std::string_view installed_third);

// Whether a page with this third line names a module at all. One without (an empty page, a
// page cut short, a blank third line) is never installed: an installed page with an empty
// third line would never be replaced again.
bool FiscalPageNamesAModule(std::string_view third);

}  // namespace voq
