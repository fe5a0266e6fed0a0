/*
 * Reads the third line of a fiscal page and decides from it whether the page names a module and
 * whether the downloaded page replaces the installed one.
 */
#include "server/fiscal_page.h"

#include "common/line_reader.h"
#include "common/text.h"

namespace voq {

std::string FiscalThirdLine(std::string_view page) { return LineReader(page).Line(3); }

bool FiscalPagesDiffer(std::string_view downloaded_third, std::string_view installed_third) {
  return !IsEmptyText(installed_third) && downloaded_third != installed_third;
}

bool FiscalPageNamesAModule(std::string_view third) { return !IsEmptyText(third); }

}  // namespace voq
