/*
 * Checks the pure text builders behind server requests and download paths. It covers request lines
 * built byte for byte, with only CR and LF percent-encoded, and upper-casing that touches ASCII
 * letters only. It also covers the .html rule, the log-call paths, and the mapping of a server
 * path to a file and its folders under "voqupd", together with the check that refuses paths
 * leaving that folder.
 */
#include "server/request_text.h"

#include <gtest/gtest.h>

#include "server/download_folder.h"

namespace voq {
namespace {

TEST(RequestText, RawAndWebRequestBytes) {
  // RawRequest adds no headers: the request line, then the empty line that ends an HTTP/1.0
  // request.
  EXPECT_EQ(RawRequest("/cgi-bin/VERZIJEN.CGI?1&a&b"),
            "GET /cgi-bin/VERZIJEN.CGI?1&a&b HTTP/1.0\r\n\r\n");
  // WebRequest adds Host, then a fixed User-Agent, in that order; an empty host still yields a
  // "Host: " line.
  EXPECT_EQ(WebRequest("/UPDATE/X.ZIP", "update.example"),
            "GET /UPDATE/X.ZIP HTTP/1.0\r\nHost: update.example\r\n"
            "User-Agent: VOQUPD/2.41\r\n\r\n");
  EXPECT_EQ(WebRequest("/A", ""), "GET /A HTTP/1.0\r\nHost: \r\nUser-Agent: VOQUPD/2.41\r\n\r\n");
}

TEST(RequestText, PathBytesGoOutUnchangedButLineBreaks) {
  // "&", "%", "\", "@" and Windows-1250 letters (š = 0x9A) are sent as they are.
  std::string path = "/x?a&b%20\\c:@d\x9A";
  EXPECT_EQ(RawRequest(path), "GET " + path + " HTTP/1.0\r\n\r\n");
  // Only CR and LF become %0D%0A, so the path cannot start a header line of its own; all other
  // bytes stay in the request line.
  EXPECT_EQ(RawRequest("/a\r\nX-Evil: 1"), "GET /a%0D%0AX-Evil: 1 HTTP/1.0\r\n\r\n");
}

TEST(RequestText, UpperAsciiLeavesNationalLetters) {
  // Only a-z are raised; bytes above 0x7F, such as 0x9A and 0xE8 here, keep their value.
  EXPECT_EQ(UpperAscii("/update/Klijent/a_b/\x9A\xE8z.zip"), "/UPDATE/KLIJENT/A_B/\x9A\xE8Z.ZIP");
}

TEST(RequestText, HtmlRuleAndLogPath) {
  struct Case {
    const char* path;
    bool html;
  } cases[] = {{"/update/a/P.EXE.html", true},
               {"/update/a/P.EXE.HtMl", true},
               {"/verzije/tolvarn/tolvarn.html", true},
               {"/x.htm", false},
               {"/update/a/P.EXE.zip", false},
               {"html", false},
               {".HTML", true},
               {"", false}};
  // True when the path ends in ".html" in any letter case, a bare ".HTML" included; ".htm" and
  // "html" without the dot are not.
  for (const auto& c : cases) EXPECT_EQ(IsHtmlPath(c.path), c.html) << c.path;
  // The flag picks the status words: true gives "&OK&OK", false gives "&ERROR&_404_Not_Found".
  EXPECT_EQ(DownloadLogPath("/update/a_b/x.zip", true),
            "/cgi-bin/logiraj.cgi?/update/a_b/x.zip&OK&OK");
  EXPECT_EQ(DownloadLogPath("/x.zip", false), "/cgi-bin/logiraj.cgi?/x.zip&ERROR&_404_Not_Found");
}

TEST(RequestText, RequestsOfTheRoutinesBesideTheUpdateCheck) {
  // The name gets "/UPDATE/" in front and is upper-cased whole, "č" unchanged, with no " HTTP/1.0"
  // after it.
  EXPECT_EQ(PackageRequestLine("UPDATE.zip"), "GET /UPDATE/UPDATE.ZIP");
  EXPECT_EQ(PackageRequestLine("a/čb_c.zip"), "GET /UPDATE/A/čB_C.ZIP");
  EXPECT_EQ(PackageRequestLine("x\r\nHost: y"), "GET /UPDATE/X%0D%0AHOST: Y");
  // A third argument replaces the second status word; an empty one leaves the path ending in "&",
  // and blanks in the name stay.
  EXPECT_EQ(DownloadLogPath("UPDATE.zip", true, "OK"), "/cgi-bin/logiraj.cgi?UPDATE.zip&OK&OK");
  EXPECT_EQ(DownloadLogPath("a b.zip", false, ""), "/cgi-bin/logiraj.cgi?a b.zip&ERROR&");
  struct Case {
    const char* client;
    const char* text;
    const char* path;
  } cases[] = {
      {"Klijent", "tekst", "/cgi-bin/VERZIJE.EXE?LOGIRAJ&Klijent&tekst"},
      {"  Moja Firma d.o.o.  ", "Preuzet  paket 1",
       "/cgi-bin/VERZIJE.EXE?LOGIRAJ&Moja Firma d.o.o.&Preuzet__paket_1"},
      {"", "", "/cgi-bin/VERZIJE.EXE?LOGIRAJ&&"},
      {"\xC8 & \xE6", "?&=", "/cgi-bin/VERZIJE.EXE?LOGIRAJ&\xC8 & \xE6&?&="},
  };
  // The client name loses its outer blanks but keeps inner ones; every blank of the text becomes
  // "_", so "Preuzet  paket 1" gives "Preuzet__paket_1"; "&", "?" and "=" go out unencoded.
  for (const auto& c : cases) EXPECT_EQ(ServerLogPath(c.client, c.text), c.path) << c.client;
}

TEST(DownloadFolder, WorkedExampleAndBlanks) {
  const std::string path = "/update/Klijent/Centar/Opis/FINK/FINK.EXE.zip";
  EXPECT_EQ(UpperAscii(DownloadPath(path)), "/UPDATE/KLIJENT/CENTAR/OPIS/FINK/FINK.EXE.ZIP");
  // DownloadFile puts "voqupd" in front and turns each "/" into a backslash, keeping the letter
  // case.
  EXPECT_EQ(DownloadFile(path), "voqupd\\update\\Klijent\\Centar\\Opis\\FINK\\FINK.EXE.zip");
  EXPECT_EQ(DownloadPath("/update/a b/x.zip"), "/update/a_b/x.zip");
  EXPECT_EQ(DownloadFile("/update/a b/x.zip"), "voqupd\\update\\a_b\\x.zip");
}

TEST(DownloadFolder, OneLevelPerSlash) {
  // One level per "/" before the last name, each ending in a backslash, starting at "voqupd\"; a
  // path without a slash gives none.
  EXPECT_EQ(DownloadFolderLevels("/update/a/b/c.zip"),
            (std::vector<std::string>{"voqupd\\", "voqupd\\update\\", "voqupd\\update\\a\\",
                                      "voqupd\\update\\a\\b\\"}));
  EXPECT_EQ(DownloadFolderLevels("/x.zip"), (std::vector<std::string>{"voqupd\\"}));
  EXPECT_TRUE(DownloadFolderLevels("x").empty());
}

TEST(DownloadFolder, PathsThatWouldLeaveItAreRefused) {
  const std::pair<const char*, bool> cases[] = {
      {"/update/Klijent/Centar/Opis/FINK/FINK.EXE.zip", true},
      {"/update/a..b/..x/x...zip", true},  // dots inside a name are a name
      {"/update/.../x.zip", true},
      {"/update/./x.zip", true},
      {"/update/../../x.zip", false},
      {"/update/a/../x.zip", false},  // back inside, but not worth telling apart
      {"/update/..\\..\\x.zip", false},
      {"/update/Klijent\\..\\..\\..\\x.zip", false},
      {"/..", false},
      {"/update/..", false},
      {"update/x.zip", false},  // "voqupdupdate\x.zip": beside the folder, not in it
      {"", false},
  };
  // Any ".." between separators is refused, "/" and backslash alike, even when the path comes back
  // inside; "." and "..." pass, as do dots within a name; an empty path or one not starting with
  // "/" is refused.
  for (const auto& [path, inside] : cases) EXPECT_EQ(StaysInDownloadFolder(path), inside) << path;
}

}  // namespace
}  // namespace voq
