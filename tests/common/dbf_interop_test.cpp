// Tables written by a dBase library we did not write (Debian's python3-dbf), read by ours:
// dBase III and FoxPro tables (the FoxPro one with a memo file), a Visual FoxPro table with a
// nullable field, Windows-1250 texts, records marked deleted, a table without records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/dbf_table.h"
#include "zip/zip_test_support.h"

namespace voq {
namespace {

// Writes db3, FoxPro (fp) and Visual FoxPro (vfp) tables, all in codepage cp1250, into the folder
// given as the script's argument. Row 1 (FIN) is deleted in db3.dbf, and rows 1 and 3 (FIN and
// KASA) in fox.dbf. The vfp table's first VERZIJA is a null, and empty.dbf has fields but no
// records.
constexpr char kMakeTables[] = R"PY(
import sys, warnings
warnings.simplefilter('ignore')
import dbf
out = sys.argv[1]
names = 'PROGRAM C(20); VERZIJA C(10); OPIS C(40); DATOTEKA C(30)'
def make(name, fields, kind, rows, deleted=()):
    t = dbf.Table(out + '/' + name, fields, dbf_type=kind, codepage='cp1250')
    t.open(dbf.READ_WRITE)
    for r in rows:
        t.append(r)
    for i in deleted:
        dbf.delete(t[i])
    t.close()
rows = [('NAPOMENA', '1.0', 'Nove verzije \u010d\u0107\u017e\u0161\u0111 \u010c\u0106\u017d\u0160\u0110', 'A.zip'),
        ('FIN', '2.10', 'obrisan', 'B.zip'),
        ('PLACE', '3.0', 'Pla\u0107e', 'PLACE.EXE.zip'),
        ('KASA', '', '', 'K A.zip')]
make('db3.dbf', names, 'db3', rows, deleted=[1])
make('fox.dbf', names + '; BROJ N(6,2); DATUM D; STALNO L; BILJESKA M', 'fp',
     [r + (12.5, dbf.Date(2024, 3, 1), True, 'memo ' + r[0]) for r in rows], deleted=[1, 3])
make('vfp.dbf', 'PROGRAM C(20); VERZIJA C(10) NULL; OPIS C(40); DATOTEKA C(30)', 'vfp',
     [('VFP', None, 'bez verzije', 'V.zip'), ('VFP2', '1.1', 'druga', 'W.zip')], deleted=[])
make('empty.dbf', names, 'db3', [])
)PY";

// Character values come back with the blanks that fill them to the field width, so the
// expectations are padded the same way.
std::string Pad(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

// The four text fields of a record, in the order of the table.
std::vector<std::string> Texts(const DbfTable& t, size_t record) {
  std::vector<std::string> out;
  for (const char* name : {"PROGRAM", "VERZIJA", "OPIS", "DATOTEKA"}) {
    // A field the table lacks shows as "<missing>" in the comparison, rather than dereferencing an
    // empty index.
    auto i = t.FieldIndex(name);
    out.push_back(i ? std::string(t.Value(record, *i)) : "<missing>");
  }
  return out;
}

std::vector<std::string> Row(const char* program, const char* version, const std::string& opis,
                             const char* file) {
  // The widths match the script's field definitions C(20), C(10), C(40) and C(30).
  return {Pad(program, 20), Pad(version, 10), Pad(opis, 40), Pad(file, 30)};
}

class DbfInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteAll(dir_.File("make.py"), kMakeTables);
    // Runs the script through the system python3 inside the temporary folder; a nonzero exit stops
    // the test with the hint about the library.
    ASSERT_EQ(dir_.Run("/usr/bin/python3 make.py ."), 0) << "needs Debian's python3-dbf";
  }
  std::optional<DbfTable> Read(const std::string& name) const {
    return DbfTable::Read(test::ReadAll(dir_.File(name)));
  }
  test::NativeTempDir dir_;
};

TEST_F(DbfInterop, TablesOfEveryKindGiveTheirLiveRecords) {
  // These are the bytes the cp1250 codepage gives the script's national text; the reader returns
  // them unconverted.
  const std::string national = "Nove verzije \xE8\xE6\x9E\x9A\xF0 \xC8\xC6\x8E\x8A\xD0";
  const auto napomena = Row("NAPOMENA", "1.0", national, "A.zip");
  const auto place = Row("PLACE", "3.0", std::string("Pla\xE6") + "e", "PLACE.EXE.zip");
  const auto kasa = Row("KASA", "", "", "K A.zip");
  // fox.dbf keeps only NAPOMENA and PLACE because its rows 1 and 3 are deleted; the vfp null
  // version reads back as ten blanks; empty.dbf gives no records.
  const std::map<std::string, std::vector<std::vector<std::string>>> expected = {
      {"db3.dbf", {napomena, place, kasa}},
      {"fox.dbf", {napomena, place}},
      {"vfp.dbf", {Row("VFP", "", "bez verzije", "V.zip"), Row("VFP2", "1.1", "druga", "W.zip")}},
      {"empty.dbf", {}},
  };
  for (const auto& [name, rows] : expected) {
    auto t = Read(name);
    ASSERT_TRUE(t) << name;
    std::vector<std::vector<std::string>> got;
    for (size_t r = 0; r < t->RecordCount(); ++r) got.push_back(Texts(*t, r));
    EXPECT_EQ(got, rows) << name;
  }
}

TEST_F(DbfInterop, FieldsOfOtherTypesAreTheirStoredBytes) {
  auto t = Read("fox.dbf");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Version(), 0xF5);  // FoxPro with a memo file
  ASSERT_EQ(t->RecordCount(), 2u);
  // The N(6,2) field holding 12.5 is stored right-aligned, with two decimals, in six bytes.
  EXPECT_EQ(t->Value(0, *t->FieldIndex("BROJ")), " 12.50");
  // A D field holds its date as eight YYYYMMDD digits.
  EXPECT_EQ(t->Value(0, *t->FieldIndex("DATUM")), "20240301");
  EXPECT_EQ(t->Value(0, *t->FieldIndex("STALNO")), "T");
  // Only the memo field's type is checked here; its value is not compared.
  EXPECT_EQ(t->Fields()[*t->FieldIndex("BILJESKA")].type, 'M');
}

}  // namespace
}  // namespace voq
