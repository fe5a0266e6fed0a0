/*
 * Checks entry names and DOS times against fixed tables. For each stored name, the tests check its
 * bare name after the last slash or backslash, whether it is plain, and the name that may be
 * written, if any. They then check Windows-1250 and UTF-8 conversion in both directions and DOS
 * date and time packing.
 */
#include "zip/entry_name.h"

#include <gtest/gtest.h>

#include "zip/dos_time.h"

namespace voq {
namespace {

// plain is true in this table only for names that contain no slash or backslash.
struct NameCase {
  const char* stored;
  const char* bare;
  bool plain;
  const char* writable;  // nullptr: never written
};

TEST(EntryName, BarePlainAndWritable) {
  // An entry has no writable name when its bare name is empty, consists only of dots and spaces,
  // or contains a colon, a tab, or one of * ? " < > |. Device names such as CON, nul.txt and
  // lpt9.dbf also get none, but COM10 and CONSOLE.TXT are not device names and pass.
  const NameCase cases[] = {
      {"PROG.EXE", "PROG.EXE", true, "PROG.EXE"},
      {"sub/PROG.EXE", "PROG.EXE", false, "PROG.EXE"},
      {"sub\\deeper/x.dbf", "x.dbf", false, "x.dbf"},
      {"../x.txt", "x.txt", false, "x.txt"},
      {"..\\..\\windows\\x.txt", "x.txt", false, "x.txt"},
      {"/etc/passwd", "passwd", false, "passwd"},
      {"C:\\x.txt", "x.txt", false, "x.txt"},
      {"C:x.txt", "C:x.txt", false, nullptr},
      {"a.txt:stream", "a.txt:stream", false, nullptr},
      {"a..b.txt", "a..b.txt", false, "a..b.txt"},
      {"folder/", "", false, nullptr},
      {"", "", false, nullptr},
      {"..", "..", false, nullptr},
      {"sub/.", ".", false, nullptr},
      {"sub/. .", ". .", false, nullptr},
      {"sub/...", "...", false, nullptr},
      {"x.txt.", "x.txt.", false, "x.txt."},
      {"VOQUPD.EXE ", "VOQUPD.EXE ", false, "VOQUPD.EXE "},
      {"VOQUPD.EXE. .", "VOQUPD.EXE. .", false, "VOQUPD.EXE. ."},
      {".profile", ".profile", true, ".profile"},
      {" FIN.EXE", " FIN.EXE", true, " FIN.EXE"},
      {"CON", "CON", true, nullptr},
      {"nul.txt", "nul.txt", true, nullptr},
      {"Com1", "Com1", true, nullptr},
      {"lpt9.dbf", "lpt9.dbf", true, nullptr},
      {"COM10", "COM10", true, "COM10"},
      {"CONSOLE.TXT", "CONSOLE.TXT", true, "CONSOLE.TXT"},
      {"tab\there", "tab\there", true, nullptr},
      {"*QENDEF.DBF", "*QENDEF.DBF", true, nullptr},
      {"FIN?.EXE", "FIN?.EXE", true, nullptr},
      {"a\"b.txt", "a\"b.txt", true, nullptr},
      {"a<b>.txt", "a<b>.txt", true, nullptr},
      {"a|b.txt", "a|b.txt", true, nullptr},
      {"Brojač.TXT", "Brojač.TXT", true, "Brojač.TXT"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(ZipBareName(c.stored), c.bare);
    EXPECT_EQ(IsPlainZipName(c.stored), c.plain);
    auto writable = ZipWritableName(c.stored);
    if (c.writable == nullptr) {
      EXPECT_FALSE(writable.has_value());
    } else {
      EXPECT_EQ(writable.value_or("(none)"), c.writable);
    }
  }
  // The NUL byte is built with an explicit length, because a C literal would end at it.
  EXPECT_FALSE(ZipWritableName(std::string("a\0b", 3)).has_value());
}

TEST(EntryName, Utf8ToCp1250AndBack) {
  // "čćšžđ ČĆŠŽĐ" in UTF-8, and the same letters as this file's literals (Windows-1250).
  const std::string utf8 =
      "\xc4\x8d\xc4\x87\xc5\xa1\xc5\xbe\xc4\x91 \xc4\x8c\xc4\x86\xc5\xa0\xc5\xbd\xc4\x90";
  EXPECT_EQ(Cp1250FromUtf8(utf8), "čćšžđ ČĆŠŽĐ");
  EXPECT_EQ(Utf8FromCp1250("čćšžđ ČĆŠŽĐ"), utf8);
  // Letters Windows-1250 lacks, broken and overlong sequences, surrogates: one '?' each.
  EXPECT_EQ(Cp1250FromUtf8("a\xe2\x82\xacz"), "a\x80z");  // the euro sign is 0x80
  EXPECT_EQ(Cp1250FromUtf8("\xe6\x97\xa5"), "?");
  EXPECT_EQ(Cp1250FromUtf8("\xf0\x9f\x98\x80x"), "?x");
  // This overlong pair gives one '?' per byte, whereas the three-byte surrogate below gives a
  // single '?'.
  EXPECT_EQ(Cp1250FromUtf8("\xc0\xaf"), "??");
  EXPECT_EQ(Cp1250FromUtf8("\xed\xa0\x80"), "?");
  EXPECT_EQ(Cp1250FromUtf8("\xc4"), "?");
  EXPECT_EQ(Cp1250FromUtf8("\xff\xfe"), "??");
}

TEST(DosTime, BothWays) {
  struct Case {
    DateTime t;
    DosDateTime dos;
  };
  // For example, 2020-06-01 packs to (40<<9)|(6<<5)|1 = 0x50c1, and 12:34:56 packs to
  // (12<<11)|(34<<5)|28 = 0x645c. 1980 and 2107 are the ends of the seven-bit year field.
  const Case cases[] = {
      {{1980, 1, 1, 0, 0, 0}, {0x0021, 0x0000}},
      {{2020, 6, 1, 12, 34, 56}, {0x50c1, 0x645c}},
      {{2107, 12, 31, 23, 59, 58}, {0xff9f, 0xbf7d}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosFromDateTime(c.t), c.dos);
    DateTime back = DateTimeFromDos(c.dos);
    EXPECT_EQ(DateText(back) + " " + TimeText(back), DateText(c.t) + " " + TimeText(c.t));
  }
  // Odd seconds round down; years outside the DOS range clamp to its ends.
  EXPECT_EQ(DosFromDateTime({2020, 6, 1, 12, 34, 57}), (DosDateTime{0x50c1, 0x645c}));
  // A year before 1980 yields a default DosDateTime, not the 0x0021 date of 1 January 1980.
  EXPECT_EQ(DosFromDateTime({1979, 12, 31, 23, 59, 59}), DosDateTime{});
  EXPECT_EQ(DosFromDateTime({2200, 1, 1, 0, 0, 0}), (DosDateTime{0xff9f, 0xbf7d}));
}

}  // namespace
}  // namespace voq
