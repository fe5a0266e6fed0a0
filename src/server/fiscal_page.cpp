#include "server/fiscal_page.h"

#include "common/line_reader.h"
#include "common/text.h"
#include "shell/path_helper.h"

namespace voq {

std::string FiscalThirdLine(std::string_view page) { return LineReader(page).Line(3); }

bool FiscalPagesDiffer(std::string_view downloaded_third, std::string_view installed_third) {
  return !IsEmptyText(installed_third) && downloaded_third != installed_third;
}

bool HasFiscalModule(std::string_view exe) {
  std::string name = Upper(DATOTEKA(Trim(exe), 2));
  return name == "BROLT.EXE" || name == "VEMI.EXE";
}

std::string FiscalFolder(std::string_view exe) { return DATOTEKA(Trim(exe), 1) + "fiskalni\\"; }

}  // namespace voq
