// Resource stamps read through the real version-resource functions, from PE files that the
// build links with windres; definition-file stamps from files beside a copy of them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "inventory/inventory.h"
#include "inventory/pe_resources.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/version_resource.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

std::string Fixture(const std::string& name) {
  return test::BuildFile("tests/inventory/fixtures/" + name + ".exe");
}

TEST(ResourceStamp, WindowsProgramEntriesInWindows1250) {
  std::string exe = Fixture("winprog");
  struct {
    int index;
    std::string value;
  } cases[] = {
      {1, "Probni program"},
      {2, "VOQ d.o.o."},
      {3, "Računovodstvo ČĆŽŠĐ čćžšđ"},
      {4, "5.10"},
      {5, ""},  // not in the table
      {8, "ALFA.EXE"},
      {10, " "},  // stored as one blank, given as stored
      {13, "5.10"},
      {14, "M2"},
      {15, "1.3"},
      {0, ""},
      {16, ""},
      {-1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GETFILEVERSIONINFO(exe, c.index), c.value) << c.index;
  EXPECT_EQ(GETFILEVERSIONINFO(exe), "Probni program");  // the default number is 1
  EXPECT_EQ(GETFILEVERSIONINFO(exe, 3),
            "Ra\xE8unovodstvo \xC8\xC6\x8E\x8A\xD0 \xE8\xE6\x9E\x9A\xF0");
}

TEST(ResourceStamp, EveryFailureGivesAnEmptyText) {
  test::TempFolder temp;
  WriteFileBytes(temp.File("text.exe"), "not a program at all");
  WriteFileBytes(temp.File("empty.exe"), "");
  const std::string files[] = {
      Fixture("otherlang"),  // string table under the second translation entry only
      Fixture("norsrc"),     // no version resource
      temp.File("missing.exe"), temp.File("text.exe"), temp.File("empty.exe"), temp.Path(), "",
  };
  for (const std::string& file : files) {
    for (int index = 1; index <= 15; ++index) {
      EXPECT_EQ(GETFILEVERSIONINFO(file, index), "") << file << " " << index;
    }
  }
}

TEST(ResourceStamp, TranslationDigits) {
  EXPECT_EQ(TranslationDigits(0x04E2041A), L"041a04e2");
  EXPECT_EQ(TranslationDigits(0x04B00409), L"040904b0");
  EXPECT_EQ(TranslationDigits(0), L"00000000");
}

// Offsets into a PE file, enough to reach the version resource's directory data entry.
class PeFile {
 public:
  explicit PeFile(std::string bytes) : b_(std::move(bytes)) {}
  std::string& Bytes() { return b_; }

  // File offsets of the resource directory's root and of the root's entry for the version
  // type (valid after VersionDataEntry).
  size_t Root() const { return Offset(resource_rva_); }
  size_t TypeEntry() const { return type_entry_; }

  // File offset of the version resource's IMAGE_RESOURCE_DATA_ENTRY.
  std::optional<size_t> VersionDataEntry() const {
    size_t nt = U32(0x3C);
    size_t sections = U16(nt + 6);
    size_t optional = nt + 24;
    size_t table = optional + U16(nt + 20);
    resource_rva_ = U32(optional + 112 + 2 * 8);
    for (size_t s = 0; s < sections; ++s) {
      size_t at = table + 40 * s;
      if (resource_rva_ >= U32(at + 12) && resource_rva_ < U32(at + 12) + U32(at + 16)) {
        section_delta_ = static_cast<long long>(U32(at + 20)) - U32(at + 12);
      }
    }
    size_t root = Offset(resource_rva_);
    std::optional<size_t> type = Child(root, 16);  // RT_VERSION
    if (!type) return std::nullopt;
    std::optional<size_t> name = Child(*type, std::nullopt);
    if (!name) return std::nullopt;
    return Child(*name, std::nullopt);
  }
  size_t Offset(size_t rva) const { return static_cast<size_t>(rva + section_delta_); }
  uint32_t U32(size_t at) const {
    uint32_t v = 0;
    std::memcpy(&v, b_.data() + at, 4);
    return v;
  }
  uint16_t U16(size_t at) const {
    uint16_t v = 0;
    std::memcpy(&v, b_.data() + at, 2);
    return v;
  }
  void Put32(size_t at, uint32_t v) { std::memcpy(b_.data() + at, &v, 4); }
  void Put16(size_t at, uint16_t v) { std::memcpy(b_.data() + at, &v, 2); }

 private:
  // The entry of directory `dir` (a file offset) with the id, or the first one; the offset of
  // what it points at.
  std::optional<size_t> Child(size_t dir, std::optional<uint32_t> id) const {
    size_t count = U16(dir + 12) + U16(dir + 14);
    for (size_t e = 0; e < count; ++e) {
      size_t entry = dir + 16 + 8 * e;
      if (id && U32(entry) != *id) continue;
      if (id) type_entry_ = entry;
      return Offset(resource_rva_ + (U32(entry + 4) & 0x7FFFFFFF));
    }
    return std::nullopt;
  }
  std::string b_;
  mutable size_t resource_rva_ = 0;
  mutable long long section_delta_ = 0;
  mutable size_t type_entry_ = 0;
};

TEST(ResourceStamp, DamagedResourcesGiveNoValueAndNoCrash) {
  test::TempFolder temp;
  std::string original = ReadFileBytes(Fixture("winprog")).value_or("");
  ASSERT_FALSE(original.empty());
  PeFile pe(original);
  std::optional<size_t> entry = pe.VersionDataEntry();
  ASSERT_TRUE(entry.has_value());
  size_t data = pe.Offset(pe.U32(*entry));
  ASSERT_EQ(pe.U32(*entry + 4), pe.U16(data));  // the directory's size is the root's length
  EXPECT_EQ(CheckVersionResource(MemoryRanges(original)), VersionResourceCheck::kSound);
  EXPECT_EQ(CheckVersionResource(MemoryRanges(ReadFileBytes(Fixture("norsrc")).value_or(""))),
            VersionResourceCheck::kNone);
  EXPECT_EQ(CheckVersionResource(MemoryRanges("MZ")), VersionResourceCheck::kNone);

  struct Damage {
    const char* name;
    std::function<void(PeFile&)> apply;
    bool refused;         // the check of the resource directory refuses the file
    bool may_still_read;  // the system may still find the entry in what is left
  } damages[] = {
      {"huge size in the directory", [&](PeFile& p) { p.Put32(*entry + 4, 0x7FFFFFF0); }, true,
       false},
      {"size of four bytes", [&](PeFile& p) { p.Put32(*entry + 4, 4); }, true, false},
      {"data beyond the file", [&](PeFile& p) { p.Put32(*entry, 0x7FFF0000); }, true, false},
      {"root length zero", [&](PeFile& p) { p.Put16(data, 0); }, false, false},
      {"root length too long", [&](PeFile& p) { p.Put16(data, 0xFFFF); }, true, false},
      {"children lengths scrambled",
       [&](PeFile& p) {
         for (size_t i = data + 40; i < data + pe.U16(data); i += 7) p.Bytes()[i] ^= 0x5A;
       },
       false, true},
      {"type directory outside the section",
       [&](PeFile& p) { p.Put32(pe.TypeEntry() + 4, 0xFFFFFF00); }, true, false},
      {"type entry names data, not a directory",
       [&](PeFile& p) { p.Put32(pe.TypeEntry() + 4, 0x10); }, true, false},
      {"root claims 65535 entries", [&](PeFile& p) { p.Put16(pe.Root() + 14, 0xFFFF); }, true,
       false},
      {"cut in the resource", [&](PeFile& p) { p.Bytes().resize(data + 60); }, true, false},
      {"cut in the headers", [&](PeFile& p) { p.Bytes().resize(300); }, true, false},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    PeFile copy(original);
    d.apply(copy);
    if (d.refused) {
      EXPECT_EQ(CheckVersionResource(MemoryRanges(copy.Bytes())), VersionResourceCheck::kDamaged);
    }
    std::string path = temp.File("damaged.exe");
    ASSERT_TRUE(WriteFileBytes(path, copy.Bytes()));
    for (int index = 1; index <= 15; ++index) {
      std::string value = GETFILEVERSIONINFO(path, index);
      if (!d.may_still_read) {
        EXPECT_EQ(value, "") << index;
      }
      EXPECT_LT(value.size(), 200u);
    }
  }
}

TEST(DefinitionStamps, FilesBesideTheProgramInOrder) {
  test::TempFolder temp;
  std::string exe = temp.File("ALFA.EXE");
  ASSERT_TRUE(::CopyFileW(Wide(Fixture("winprog")).c_str(), Wide(exe).c_str(), FALSE));
  EXPECT_EQ(VRATI_WIN_OPIS(exe), "");

  WriteFileBytes(temp.File("ALFA.MNU"), "Verzija: 2.05\r\nIzbornik\r\n");
  EXPECT_EQ(VRATI_WIN_OPIS(exe), "MNU(2.05)");

  WriteFileBytes(temp.File("ALFA.BAZ"), "Verzija: 3.12\r\n\x1A");
  EXPECT_EQ(VRATI_WIN_OPIS(exe), "BAZ(3.12),MNU(2.05)");

  WriteFileBytes(temp.File("alfa.prs"), "Verzija:\r\n");  // shorter than ten characters
  WriteFileBytes(temp.File("ALFA.BZP"), "");
  EXPECT_EQ(VRATI_WIN_OPIS(exe), "BAZ(3.12),BZP(),MNU(2.05),PRS()");

  WriteFileBytes(temp.File("ALFA.MNU"), "Verzija: 2.05\nIzbornik\nkraj\n");  // LF only
  WriteFileBytes(temp.File("ALFA.BAZ"), "Verzija:_" + std::string(90, '7') + "\r\n");
  EXPECT_EQ(VRATI_WIN_OPIS(exe),
            "BAZ(" + std::string(70, '7') + "),BZP(),MNU(2.05\nIzbornik\nkraj\n),PRS()");
}

// Only the start of a definition file is read, however large the file.
TEST(DefinitionStamps, LargeFilesGiveTheStampOfTheirFirstLine) {
  test::TempFolder temp;
  std::string exe = temp.File("GAMA.EXE");
  std::string soft_breaks;
  for (int i = 0; i < 5000; ++i) soft_breaks += "\x8D\n";
  WriteFileBytes(temp.File("GAMA.BAZ"), "Verzija: 4.01\r\n" + std::string(8 << 20, 'x'));
  WriteFileBytes(temp.File("GAMA.MNU"), soft_breaks + "Verzija: 2" + soft_breaks + ".5\r\n");
  WriteFileBytes(temp.File("GAMA.PRS"), "Verzija: 7\x1A");  // shorter than a block: read whole
  EXPECT_EQ(VRATI_WIN_OPIS(exe), "BAZ(4.01),MNU(2.5),PRS(7)");
}

// A first line decided only after a mebibyte of soft line breaks, and a file of exactly a
// mebibyte: read to their first line, and the 0x1A that ends a whole file dropped.
TEST(DefinitionStamps, FilesPastAMebibyteAreReadToTheirFirstLine) {
  test::TempFolder temp;
  std::string exe = temp.File("DELTA.EXE");
  std::string soft_breaks;
  for (int i = 0; i < (1 << 19) + 1; ++i) soft_breaks += "\x8D\n";
  WriteFileBytes(temp.File("DELTA.BAZ"), "Verzija: " + soft_breaks + "3.12\r\n");
  std::string mnu = "Verzija: 2.05" + soft_breaks;
  mnu.resize((1 << 20) - 1);
  WriteFileBytes(temp.File("DELTA.MNU"), mnu + "\x1A");
  EXPECT_EQ(VRATI_WIN_OPIS(exe), "BAZ(3.12),MNU(2.05)");
}

TEST(DefinitionStamps, UnreadableFileGivesAnEmptyStamp) {
  test::TempFolder temp;
  std::string exe = temp.File("BETA.EXE");
  WriteFileBytes(temp.File("BETA.BAZ"), "Verzija: 1.00\r\n");
  HANDLE locked = ::CreateFileW(Wide(temp.File("BETA.BAZ")).c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  EXPECT_EQ(VRATI_WIN_OPIS(exe), "BAZ()");
  ::CloseHandle(locked);
  EXPECT_EQ(VRATI_WIN_OPIS(exe), "BAZ(1.00)");
  EXPECT_EQ(VRATI_WIN_OPIS("BAZ"), "");  // shorter than an extension: no base at all
}

TEST(VerCheck, ReadsTheFileOnceForward) {
  test::TempFolder temp;
  WriteFileBytes(temp.File("a.bin"), std::string("xxVVERZIJA1234567 VERZIJA12\0x\x1A", 30));
  EXPECT_EQ(VERCHECK(temp.File("a.bin"), "VERZIJA"), "12");
  WriteFileBytes(temp.File("b.bin"), "VERZIJA12345\x1A\x1A");
  EXPECT_EQ(VERCHECK(temp.File("b.bin"), "VERZIJA"), "12345\x1A\x1A");  // raw bytes, 0x1A kept
  EXPECT_EQ(VERCHECK(temp.File("missing.bin"), "VERZIJA"), "");
  EXPECT_EQ(VERCHECK(temp.File("b.bin"), "NEMA"), "");
}

}  // namespace
}  // namespace voq
