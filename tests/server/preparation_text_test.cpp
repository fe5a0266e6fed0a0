/*
 * Checks the text of the preparation request: the path that carries the login token and the client
 * number, the copy written to the log with the token masked, the reading of the server's answer,
 * and the page address opened for the user.
 */
#include "server/preparation_text.h"

#include <gtest/gtest.h>

namespace voq {
namespace {

// The token follows "LOGINCMD" directly and the client number follows "&INSTALL&", and neither is
// escaped.
TEST(PreparationText, PathCarriesTokenAndClientNumberUnchanged) {
  EXPECT_EQ(PreparationPath("123456789012345678901234567890", "1001"),
            "/cgi-bin/voqupd.cgi?LOGINCMD123456789012345678901234567890&INSTALL&1001");
  // The number goes out as it is held: blanks, "&" and national letters stay.
  EXPECT_EQ(PreparationPath("7", " 12 3&x\x9A"),
            "/cgi-bin/voqupd.cgi?LOGINCMD7&INSTALL& 12 3&x\x9A");
}

// Putting the token back in place of kTokenMask must give the sent path exactly, for an ordinary
// number, an empty one and one with blanks.
TEST(PreparationText, MaskedPathDiffersFromTheSentOneOnlyByTheToken) {
  const std::string token = "987654321098765432109876543210";
  for (const char* number : {"1001", "", " 12 3 "}) {
    std::string sent = PreparationPath(token, number);
    std::string logged = MaskedPreparationPath(number);
    EXPECT_EQ(logged.find(token), std::string::npos);
    std::string back = logged;
    // find gives the first kTokenMask, and the mask stands before the number, so any asterisks
    // inside the number are left alone.
    back.replace(back.find(kTokenMask), kTokenMask.size(), token);
    EXPECT_EQ(back, sent) << number;
  }
  // The mask is the same for every token: the log tells nothing of its length either.
  EXPECT_EQ(MaskedPreparationPath("1"), "/cgi-bin/voqupd.cgi?LOGINCMD******&INSTALL&1");
}

// The answer's last three bytes must be "OK2" exactly. A trailing CR LF, blank or NUL, or a
// different letter case, counts as no errors.
TEST(PreparationText, OnlyAnAnswerEndingInExactlyOk2ReportsErrors) {
  struct Case {
    std::string answer;
    bool errors;
  } cases[] = {
      {"OK2", true},
      {"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nOK2", true},
      {"xxOK2", true},
      {"OK2\r\n", false},
      {"OK2 ", false},
      {"ok2", false},
      {"Ok2", false},
      {"OK", false},
      {"K2", false},
      {"", false},
      {std::string("OK2\0", 4), false},
      {"HTTP/1.0 200 OK\r\n\r\nOK", false},
  };
  // Any text may come before "OK2", such as a whole HTTP header, as long as the answer ends there.
  for (const Case& c : cases) EXPECT_EQ(PreparedWithErrors(c.answer), c.errors) << c.answer;
}

TEST(PreparationText, PageAddressIsTheHostAndTheSentPath) {
  EXPECT_EQ(PreparationPageAddress("update.example", "55", "1001"),
            "http://update.example/cgi-bin/voqupd.cgi?LOGINCMD55&INSTALL&1001");
}

}  // namespace
}  // namespace voq
