#include "server/package_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dbf_builder.h"

namespace voq {
namespace {

using test::DbfFieldDef;
using test::DbfRecordDef;

const std::vector<DbfFieldDef> kFields = {
    {"DATOTEKA", 'C', 8}, {"OPIS", 'C', 6}, {"PROGRAM", 'C', 10}, {"VERZIJA", 'C', 4}};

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
    EXPECT_EQ(list.rows.empty(), c.notice.has_value()) << c.what;
  }
}

TEST(PackageList, EmptyTableGivesNoRows) {
  PackageList list = Read({});
  EXPECT_FALSE(list.notice);
  EXPECT_TRUE(list.rows.empty());
}

TEST(PackageList, TableWithoutOneOfTheFourFieldsIsNoList) {
  for (size_t left_out = 0; left_out < kFields.size(); ++left_out) {
    std::vector<DbfFieldDef> fields = kFields;
    fields.erase(fields.begin() + static_cast<long>(left_out));
    auto table = DbfTable::Read(test::BuildDbf(fields, {{{"a", "b", "c"}}}));
    ASSERT_TRUE(table);
    EXPECT_FALSE(ReadPackageList(*table)) << kFields[left_out].name;
  }
}

}  // namespace
}  // namespace voq
