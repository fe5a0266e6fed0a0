/*
 * Tests the query that reports an installed program: "?" and then twelve fields joined by "&". Its
 * order is the first three context values, program, main version, sub1, sub2, file, the fourth
 * context value, opis, kind and definitions. Every value is trimmed and inner blanks become
 * underscores. A blank version becomes "__", while other empty values stay empty. "&" inside a
 * value and bytes outside ASCII pass through unchanged.
 */
#include "server/version_report.h"

#include <gtest/gtest.h>

namespace voq {
namespace {

// For example, " 1 0 " trims to "1 0" and becomes "1_0". A tab alone counts as blank, so that sub1
// becomes "__".
TEST(VersionReport, QueryBytes) {
  struct Case {
    const char* what;
    ReportContext context;
    InstalledProgram program;
    const char* query;
  } cases[] = {
      {"a text-stamped program",
       {"1001", "Demo", "Centar", "7"},
       {"Racun (v5.10)", "Racunovodstvo", "5.10", "32", "", "C:\\P\\RACUN.EXE", "T", ""},
       "?1001&Demo&Centar&Racun_(v5.10)&5.10&32&__&C:\\P\\RACUN.EXE&7&Racunovodstvo&T&"},
      {"a Windows program with definition stamps",
       {"1001", "Demo", "Centar", "0"},
       {"Blagajna", "Blag", "3.12", "", "", "C:\\B\\BLAG.EXE", "W", "BAZ(3.12),MNU(2.05)"},
       "?1001&Demo&Centar&Blagajna&3.12&__&__&C:\\B\\BLAG.EXE&0&Blag&W&BAZ(3.12),MNU(2.05)"},
      {"empty versions and blanks everywhere",
       {" 1001 ", " Moja Firma ", "PJ 1 ", "12"},
       {"Moj Program", "Opis X", "  ", "\t", "", "C:\\Program Files\\A B.EXE", "T", ""},
       "?1001&Moja_Firma&PJ_1&Moj_Program&__&__&__&C:\\Program_Files\\A_B.EXE&12&Opis_X&T&"},
      {"trimmed versions keep inner blanks as underscores",
       {"1", "K", "P", "1"},
       {"P", "O", " 1 0 ", " a", "b ", "P.EXE", "T", ""},
       "?1&K&P&P&1_0&a&b&P.EXE&1&O&T&"},
      {"\"&\" and national letters unescaped",
       {"1", "Kupac & sin", "Poslovnica", "3"},
       {"Ra\xE8un & \x9Aifra", "Opis", "1", "", "", "C:\\\xC8\\R.EXE", "T", ""},
       "?1&Kupac_&_sin&Poslovnica&Ra\xE8un_&_\x9A"
       "ifra&1&__&__&C:\\\xC8\\R.EXE&3&Opis&T&"},
      {"an empty row", {"", "", "", "0"}, {}, "?&&&&__&__&__&&0&&&"},
  };
  for (const auto& c : cases) {
    // The case description names the failing case, since the queries differ only in small details.
    EXPECT_EQ(VersionReportQuery(c.context, c.program), c.query) << c.what;
  }
}

}  // namespace
}  // namespace voq
