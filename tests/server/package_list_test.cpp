/*
 * Checks how ReadPackageList and ReadPackageListFile turn DBF tables, built in memory by
 * test::BuildDbf, into a PackageList. A normal table gives its live records as rows, in table
 * order, with each value padded to its field width. A first live record whose PROGRAM starts with
 * "NAPOMENA" turns the whole table into a notice made of OPIS lines. A missing field gives no
 * list, and so does a table with more than kMaxPackageRecords live records.
 */
#include "server/package_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/dbf_builder.h"

namespace voq {
namespace {

using test::DbfFieldDef;
using test::DbfRecordDef;

// The fields are in the order DATOTEKA, OPIS, PROGRAM, VERZIJA, with widths 8, 6, 10 and 4, and
// each record's values follow that order. A value comes back padded to its width: "FIN" in PROGRAM
// becomes "FIN" plus seven blanks.
const std::vector<DbfFieldDef> kFields = {
    {"DATOTEKA", 'C', 8}, {"OPIS", 'C', 6}, {"PROGRAM", 'C', 10}, {"VERZIJA", 'C', 4}};

// Uses EXPECT and not ASSERT because gtest allows ASSERT only in functions that return void. A
// failed read still hands back an empty PackageList, so the caller's checks run and report.
PackageList Read(const std::vector<DbfRecordDef>& records,
                 const std::vector<DbfFieldDef>& fields = kFields) {
  auto table = DbfTable::Read(test::BuildDbf(fields, records));
  EXPECT_TRUE(table);
  auto list = ReadPackageList(*table);
  EXPECT_TRUE(list);
  return list.value_or(PackageList{});
}

TEST(PackageList, RowsInTheOrderOfTheTableWithTheirBlanks) {
  // The fields stand in another order in the table; a row is always PROGRAM, VERZIJA, OPIS,
  // DATOTEKA. A record after the first that begins with the mark is an ordinary row.
  PackageList list = Read({{{"A.zip", "Prvi", "FIN", "1.2"}},
                           {{"B.zip", "Drugi", "NAPOMENA", "2"}},
                           {{"C.zip", "", "obrisan", ""}, true}});
  EXPECT_FALSE(list.notice);
  // The deleted "C.zip" record gives no row, and "1.2" becomes "1.2 " to fill VERZIJA's four
  // bytes.
  EXPECT_EQ(list.rows, (std::vector<PackageRow>{{"FIN       ", "1.2 ", "Prvi  ", "A.zip   "},
                                                {"NAPOMENA  ", "2   ", "Drugi ", "B.zip   "}}));
}

TEST(PackageList, NoticeInTheFirstRecord) {
  struct Case {
    const char* what;
    std::vector<DbfRecordDef> records;
    std::optional<std::string> notice;
  } cases[] = {
      {"every OPIS, the first included, one per line",
       {{{"", "Prva", "NAPOMENA"}}, {{"x.zip", "Druga", "FIN"}}, {{"", "", ""}}},
       "Prva  \r\nDruga \r\n      \r\n"},
      {"the mark followed by more text", {{{"", "Tekst", "NAPOMENA:1"}}}, "Tekst \r\n"},
      {"a deleted first record does not count",
       {{{"", "Stara", "NAPOMENA"}, true}, {{"a.zip", "Nova", "FIN"}}},
       std::nullopt},
      {"the live first record does",
       {{{"", "", "FIN"}, true}, {{"", "N", "NAPOMENA"}}},
       "N     \r\n"},
      {"only the eight capitals", {{{"", "x", "Napomena"}}}, std::nullopt},
      {"the mark after a blank", {{{"", "x", " NAPOMENA"}}}, std::nullopt},
  };
  for (const auto& c : cases) {
    PackageList list = Read(c.records);
    EXPECT_EQ(list.notice, c.notice) << c.what;
    // A notice and rows never come together: rows are empty exactly when a notice was found.
    EXPECT_EQ(list.rows.empty(), c.notice.has_value()) << c.what;
  }
}

TEST(PackageList, EmptyTableGivesNoRows) {
  PackageList list = Read({});
  EXPECT_FALSE(list.notice);
  EXPECT_TRUE(list.rows.empty());
}

// Each of the four fields is dropped in turn. The table itself still reads, so the refusal comes
// from ReadPackageList.
TEST(PackageList, TableWithoutOneOfTheFourFieldsIsNoList) {
  for (size_t left_out = 0; left_out < kFields.size(); ++left_out) {
    std::vector<DbfFieldDef> fields = kFields;
    fields.erase(fields.begin() + static_cast<long>(left_out));
    auto table = DbfTable::Read(test::BuildDbf(fields, {{{"a", "b", "c"}}}));
    ASSERT_TRUE(table);
    EXPECT_FALSE(ReadPackageList(*table)) << kFields[left_out].name;
  }
}

// A table of `count` records of one byte each (the deletion mark alone): the four fields
// are zero bytes wide. Within the size cap such a table holds about four million records.
std::string EmptyRecords(size_t count, const std::string& marks = " ") {
  // With widths of zero, every record is its deletion byte alone, and every row read back is four
  // empty strings.
  const std::vector<DbfFieldDef> fields = {
      {"PROGRAM", 'C', 0}, {"VERZIJA", 'C', 0}, {"OPIS", 'C', 0}, {"DATOTEKA", 'C', 0}};
  // The header announces `count` records but the builder writes none. The loop below appends them,
  // and no end-of-file mark follows them.
  std::string file =
      test::BuildDbf(fields, {}, {.record_count = uint32_t(count), .end_of_file_mark = false});
  // The marks are used in turn, so " *" alternates live and deleted records, and 2 × bound records
  // hold exactly `bound` live ones.
  for (size_t i = 0; i < count; ++i) file += marks[i % marks.size()];
  return file;
}

TEST(PackageList, AtMostTheBoundOfRecords) {
  // 4 << 20 is 4194304 bytes, so the count is 4194142 records and the file comes to 4194303 bytes,
  // one under 4 MiB.
  const size_t under_4_mib = (4 << 20) - 161 - 1;  // header: 32 + 4 * 32 + 1 bytes
  struct Case {
    const char* what;
    std::string file;
    std::optional<size_t> rows;  // nothing: no list
  } cases[] = {
      {"the bound", EmptyRecords(kMaxPackageRecords), kMaxPackageRecords},
      {"one past the bound", EmptyRecords(kMaxPackageRecords + 1), std::nullopt},
      {"just under 4 MiB of records", EmptyRecords(under_4_mib), std::nullopt},
      {"past the bound only with the deleted ones", EmptyRecords(2 * kMaxPackageRecords, " *"),
       kMaxPackageRecords},
      {"all of them deleted", EmptyRecords(under_4_mib, "*"), 0},
  };
  for (const auto& c : cases) {
    auto list = ReadPackageListFile(c.file);
    // The bound is counted over live records only: the all-deleted table of over four million
    // records still gives a list, with zero rows.
    ASSERT_EQ(list.has_value(), c.rows.has_value()) << c.what;
    if (list) {
      EXPECT_EQ(list->rows.size(), *c.rows) << c.what;
      if (!list->rows.empty()) {
        // The last row shows that the final record was read, and its four fields are empty because
        // they are zero bytes wide.
        EXPECT_EQ(list->rows.back(), (PackageRow{"", "", "", ""})) << c.what;
      }
    }
    // A table read without the bound is no list either.
    auto table = DbfTable::Read(c.file);
    ASSERT_TRUE(table) << c.what;
    EXPECT_EQ(ReadPackageList(*table).has_value(), c.rows.has_value()) << c.what;
  }
  // A notice counts its records too.
  std::string notice = test::BuildDbf(
      kFields, std::vector<DbfRecordDef>(kMaxPackageRecords + 1, {{"", "x", "NAPOMENA"}}));
  EXPECT_FALSE(ReadPackageListFile(notice));
  // Bytes that are not a DBF table give no list.
  EXPECT_FALSE(ReadPackageListFile("not a table"));
}

}  // namespace
}  // namespace voq
