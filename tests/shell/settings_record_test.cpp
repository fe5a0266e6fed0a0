/*
 * Checks how SettingsRecord is read from and written into profile text. ResetRecord gives defaults
 * that StoreRecord turns into the full new file of 125 CRLF lines. Storing keeps the file's key
 * order and strips blanks from every value but the client number and the folders. Loading matches
 * keys without regard to case, trims the number, drops quotes and removes blanks only from
 * description slots. CISTI removes spaces but keeps tabs, and the version list header is checked
 * byte for byte.
 */
#include "shell/settings_record.h"

#include <gtest/gtest.h>

#include "common/profile.h"
#include "support/settings_text.h"

namespace voq {
namespace {

std::string NewFileLines(const std::string& server) {
  return test::SettingsFileLines({{"Server", server}});
}

TEST(SettingsRecord, ResetRecordStoredInAnEmptyFileGivesTheNewFile) {
  std::string text = StoreRecord("", ResetRecord("update.example"));
  EXPECT_EQ(text, NewFileLines("update.example"));
  size_t lines = 0;
  // Counts CR LF pairs, stepping past each so none is counted twice.
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 125u);
}

TEST(SettingsRecord, StoreKeepsTheFilesKeyOrderAndCleansAllButNumberAndFolders) {
  SettingsRecord r = ResetRecord("x");
  // Kept exactly as set, blanks included, as the expected "Broj= 12 3 " shows.
  r.client_number = " 12 3 ";
  r.client_name = "A B";
  r.branch = "Po sl";
  r.server = " srv.example ";
  r.descriptions[1] = "Moj opis";
  r.folders[1] = "C:\\App";
  std::string text = StoreRecord(NewFileLines("old"), r);
  std::string expected = NewFileLines("srv.example");
  // Each replaced default line is the key, an empty value and CR LF: "Broj=" is 5 bytes + 2 = 7,
  // "Stranka=" 8 + 2 = 10, "Poslovnica=" 11 + 2 = 13, "Opis1=" 6 + 2 = 8, "Dir1=" 5 + 2 = 7.
  expected.replace(expected.find("Broj="), 7, "Broj= 12 3 \r\n");
  expected.replace(expected.find("Stranka="), 10, "Stranka=AB\r\n");
  expected.replace(expected.find("Poslovnica="), 13, "Poslovnica=Posl\r\n");
  expected.replace(expected.find("Opis1="), 8, "Opis1=Mojopis\r\n");
  expected.replace(expected.find("Dir1="), 7, "Dir1=C:\\App\r\n");
  EXPECT_EQ(text, expected);
}

TEST(SettingsRecord, LoadCleansOnlyTheSlots) {
  std::string text =
      "[main]\r\nbroj = 12 3 \r\nSTRANKA=Moja Firma\r\nPoslovnica=\"Split 2\"\r\n"
      "Opis1=Pla\xE6"
      "e i\r\nDir1=C:\\Program Files\\App\r\nDir2=C:\\Other\r\n";
  SettingsRecord r = LoadRecord(text);
  EXPECT_EQ(r.client_number, "12 3");
  EXPECT_EQ(r.client_name, "Moja Firma");
  EXPECT_EQ(r.branch, "Split 2");
  EXPECT_EQ(r.server, "");  // a file without "Server" names no server
  EXPECT_EQ(r.descriptions[1],
            "Pla\xE6"
            "ei");
  EXPECT_EQ(r.folders[1], "C:\\Program Files\\App");  // a folder keeps its inner blanks
  EXPECT_EQ(r.descriptions[2], "");
  EXPECT_EQ(r.folders[2], "C:\\Other");
  // Slot 60 exists and stays empty when the text does not name it.
  EXPECT_EQ(r.descriptions[60], "");
}

TEST(SettingsRecord, CistiRemovesOnlyBlanks) {
  EXPECT_EQ(CISTI(" a b\tc  "), "ab\tc");
  EXPECT_EQ(CISTI(""), "");
}

TEST(SettingsRecord, VersionListHeaderBytes) {
  DateTime t{2026, 3, 7, 9, 5, 1};
  EXPECT_EQ(VersionListHeader("Moja Firma", "", t),
            "Stranka   :MojaFirma\r\nPoslovnica:\r\n\r\nDatum:07.03.26 Vrijeme:09:05:01\r\n\r\n");
}

}  // namespace
}  // namespace voq
