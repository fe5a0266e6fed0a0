/*
 * Builds dBase tables in memory with the test builder and checks what DbfTable::Read makes of
 * them. The checks cover field descriptors, values kept as stored with their fill blanks, records
 * marked deleted left out, tables without records, padded headers and records, accepted version
 * bytes, a bound on live records, and damaged or cut files being refused. Records(t) gathers every
 * live record's values by field, so a whole table is compared at once. On refusal Read gives an
 * empty result, which the tests check with EXPECT_FALSE.
 */
#include "common/dbf_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dbf_builder.h"

namespace voq {
namespace {

using test::BuildDbf;
using test::DbfFieldDef;
using test::DbfOptions;
using test::DbfRecordDef;

// Every live record's values.
std::vector<std::vector<std::string>> Records(const DbfTable& t) {
  std::vector<std::vector<std::string>> out(t.RecordCount());
  for (size_t r = 0; r < out.size(); ++r) {
    for (size_t f = 0; f < t.Fields().size(); ++f) out[r].emplace_back(t.Value(r, f));
  }
  return out;
}

// The three fields are 12 + 5 + 20 bytes wide, so a record needs 37 bytes plus its one-byte
// deletion flag; the lowercase broj shows that names are kept as stored.
const std::vector<DbfFieldDef> kFields = {
    {"PROGRAM", 'C', 12}, {"broj", 'N', 5}, {"OPIS", 'C', 20}};

TEST(DbfTable, ReadsFieldsAndRecordsAsStored) {
  const std::string file = BuildDbf(
      kFields, {{{"FIN", "  12", "Financije \xE8\xE6\x9E\x9A\xF0"}}, {{"  PLA CE", "", ""}}});
  auto t = DbfTable::Read(file);
  ASSERT_TRUE(t);
  // A table built without a version option reads back as 0x03.
  EXPECT_EQ(t->Version(), 0x03);
  ASSERT_EQ(t->Fields().size(), 3u);
  EXPECT_EQ(t->Fields()[0].name, "PROGRAM");
  EXPECT_EQ(t->Fields()[1].name, "broj");
  EXPECT_EQ(t->Fields()[1].type, 'N');
  EXPECT_EQ(t->Fields()[2].length, 20);
  // Every value keeps the blanks that fill it; national letters stay Windows-1250 bytes.
  EXPECT_EQ(Records(*t), (std::vector<std::vector<std::string>>{
                             {"FIN         ", "  12 ", "Financije \xE8\xE6\x9E\x9A\xF0     "},
                             {"  PLA CE    ", "     ", std::string(20, ' ')}}));
  // FieldIndex ignores case in both directions but matches whole names only, so the prefix OPI
  // finds nothing.
  EXPECT_EQ(t->FieldIndex("program"), 0u);
  EXPECT_EQ(t->FieldIndex("BROJ"), 1u);
  EXPECT_EQ(t->FieldIndex("OPI"), std::nullopt);
}

TEST(DbfTable, SkipsRecordsMarkedDeleted) {
  struct Case {
    const char* what;
    std::vector<bool> deleted;
    std::vector<std::string> kept;
  } cases[] = {
      {"first", {true, false, false}, {"B", "C"}},
      {"middle", {false, true, false}, {"A", "C"}},
      {"last", {false, false, true}, {"A", "B"}},
      {"all", {true, true, true}, {}},
      {"none", {false, false, false}, {"A", "B", "C"}},
  };
  for (const auto& c : cases) {
    std::vector<DbfRecordDef> records;
    for (size_t i = 0; i < c.deleted.size(); ++i)
      records.push_back({{std::string(1, static_cast<char>('A' + i))}, c.deleted[i]});
    auto t = DbfTable::Read(BuildDbf({{"PROGRAM", 'C', 1}}, records));
    ASSERT_TRUE(t) << c.what;
    std::vector<std::string> kept;
    for (size_t r = 0; r < t->RecordCount(); ++r) kept.emplace_back(t->Value(r, 0));
    EXPECT_EQ(kept, c.kept) << c.what;
  }
}

TEST(DbfTable, TablesWithoutRecords) {
  for (bool mark : {true, false}) {
    // Reading succeeds whether or not the end-of-file byte follows the header.
    auto t = DbfTable::Read(BuildDbf(kFields, {}, {.end_of_file_mark = mark}));
    ASSERT_TRUE(t) << mark;
    EXPECT_EQ(t->Fields().size(), 3u);
    EXPECT_EQ(t->RecordCount(), 0u);
  }
}

TEST(DbfTable, RecordsStartWhereTheHeaderSaysAndMayBeLongerThanTheirFields) {
  // Visual FoxPro keeps 263 bytes after the end mark; some writers pad every record.
  DbfOptions o{.version = 0x30, .header_padding = 263, .record_padding = 3};
  // Each value is still cut at its descriptor's width, so the three padding bytes per record never
  // show.
  auto t = DbfTable::Read(BuildDbf(kFields, {{{"A", "1", "x"}}, {{"B", "2", "y"}}}, o));
  ASSERT_TRUE(t);
  EXPECT_EQ(Records(*t), (std::vector<std::vector<std::string>>{
                             {"A           ", "1    ", "x" + std::string(19, ' ')},
                             {"B           ", "2    ", "y" + std::string(19, ' ')}}));
}

TEST(DbfTable, KindsOfTheDbaseThreeFamilyAndVisualFoxpro) {
  const std::vector<DbfRecordDef> one = {{{"A"}}};
  // These are version bytes of the dBase III family and of Visual FoxPro, each read with a table
  // of one field and one record.
  for (int v : {0x03, 0x83, 0x8B, 0xF5, 0xFB, 0x30, 0x31, 0x32}) {
    EXPECT_TRUE(DbfTable::Read(BuildDbf({{"A", 'C', 1}}, one, {.version = uint8_t(v)}))) << v;
  }
  // FoxBASE's older header, dBase 7's 48-byte descriptors and bytes that are no table.
  for (int v : {0x00, 0x02, 0x04, 0x8C, 0x7F, 0xFF}) {
    EXPECT_FALSE(DbfTable::Read(BuildDbf({{"A", 'C', 1}}, one, {.version = uint8_t(v)}))) << v;
  }
}

TEST(DbfTable, FullElevenByteNames) {
  // The name fills the descriptor's whole 11-byte name area with no ending byte, yet it reads back
  // complete.
  auto t = DbfTable::Read(BuildDbf({{"ABCDEFGHIJK", 'C', 2}}, {{{"xy"}}}));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Fields()[0].name, "ABCDEFGHIJK");
}

TEST(DbfTable, ABoundOnTheRecordsCountsOnlyLiveOnes) {
  // Four records, two of which (b and d) are marked deleted.
  const std::string file =
      BuildDbf({{"A", 'C', 1}}, {{{"a"}}, {{"b"}, true}, {{"c"}}, {{"d"}, true}});
  // Bounds of 2 or more admit the two live records. Bounds of 1 and 0 are refused because two live
  // records exceed them, while a table whose only record is deleted passes a bound of 0.
  for (size_t bound : {2, 3, 100}) {
    auto t = DbfTable::Read(file, bound);
    ASSERT_TRUE(t) << bound;
    EXPECT_EQ(Records(*t), (std::vector<std::vector<std::string>>{{"a"}, {"c"}})) << bound;
  }
  EXPECT_FALSE(DbfTable::Read(file, 1));
  EXPECT_FALSE(DbfTable::Read(file, 0));
  EXPECT_TRUE(DbfTable::Read(BuildDbf({{"A", 'C', 1}}, {{{"x"}, true}}), 0));
}

TEST(DbfTable, RefusesDamagedTables) {
  const std::vector<DbfRecordDef> two = {{{"A", "1", "x"}}, {{"B", "2", "y"}}};
  const std::string good = BuildDbf(kFields, two);
  // A 32-byte table header, one 32-byte descriptor per field, then one byte ending the
  // descriptors: 129 bytes for kFields.
  const size_t header = 32 + 32 * 3 + 1;
  auto with_end_mark_lost = [&] {
    std::string s = good;
    // Overwrites the byte that ends the descriptors, so the reader finds no end.
    s[header - 1] = 'X';
    return s;
  };
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"header cut short", good.substr(0, 31)},
      {"only the header", good.substr(0, 32)},
      {"header length below the header", BuildDbf(kFields, two, {.header_length = 32})},
      {"header length beyond the file", BuildDbf(kFields, {}, {.header_length = 4000})},
      {"descriptors without end mark", with_end_mark_lost()},
      {"end mark beyond the header length",
       BuildDbf(kFields, two, {.header_length = uint16_t(header - 1)})},
      {"descriptor cut by the header length",
       BuildDbf(kFields, two, {.header_length = uint16_t(32 + 32 + 16)})},
      {"no fields", BuildDbf({}, {})},
      {"fields wider than the record", BuildDbf(kFields, two, {.record_length = 37})},
      {"record length 0", BuildDbf(kFields, {}, {.record_length = 0})},
      {"one record more than the file holds", BuildDbf(kFields, two, {.record_count = 3})},
      {"count far beyond the file", BuildDbf(kFields, two, {.record_count = 0xFFFFFFFF})},
      {"last record cut short", good.substr(0, good.size() - 2)},
  };
  // Every case must give no table rather than a partial one. For example, header_length 128 stops
  // before the ending byte at index 128, and 80 cuts the second descriptor in half. record_length
  // 37 leaves no room for the flag beside 37 field bytes, and a count of 3 asks for one 38-byte
  // record more than the file holds.
  for (const auto& c : cases) EXPECT_FALSE(DbfTable::Read(c.file)) << c.what;
}

TEST(DbfTable, EveryCutOfATableIsRefusedUntilItsRecordsAreWhole) {
  const std::string good = BuildDbf(kFields, {{{"A", "1", "x"}}, {{"B", "2", "y"}}});
  // Every prefix up to two bytes short of the whole file must be refused; n stops at good.size() -
  // 2.
  for (size_t n = 0; n + 1 < good.size(); ++n) {
    EXPECT_FALSE(DbfTable::Read(good.substr(0, n))) << n;
  }
  // Only the end-of-file mark is missing.
  EXPECT_TRUE(DbfTable::Read(good.substr(0, good.size() - 1)));
}

}  // namespace
}  // namespace voq
