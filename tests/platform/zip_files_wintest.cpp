// The ZIP file side under Wine: archives made by Info-ZIP and Python (tests/platform/
// make_zip_fixtures.sh, run before this test) unpacked with the right bytes and times, hostile
// names kept inside the folder, corrupt entries never replacing good files, archives whose
// entries share bytes refused, and archives made from files.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/text.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"
#include "platform/zip_files.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"
#include "zip/zip_writer.h"

namespace voq {
namespace {

std::string Fixture(const std::string& name) {
  return test::BuildFile("tests/platform/zip_fixtures/" + name);
}

// The files of a folder, names in upper case (Windows compares them so).
std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW(Wide(folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = Narrow(data.cFileName);
    if (name != "." && name != "..") names.insert(Upper(name));
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  return names;
}

// The file's modification time as a DOS stamp in local time (by the daylight-saving rule of
// its own date), as the kit stores it.
DosDateTime StampOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  SYSTEMTIME utc{}, local_time{};
  FILETIME local{};
  WORD date = 0, time = 0;
  if (!::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data) ||
      !::FileTimeToSystemTime(&data.ftLastWriteTime, &utc) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local_time) ||
      !::SystemTimeToFileTime(&local_time, &local) ||
      !::FileTimeToDosDateTime(&local, &date, &time)) {
    return DosDateTime{0, 0};
  }
  return DosDateTime{date, time};
}

DosDateTime Dos(int y, int mo, int d, int h, int mi, int s) {
  return DosFromDateTime({y, mo, d, h, mi, s});
}

class ZipFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateFolder(out_)); }
  std::string Out(const std::string& name) const { return out_ + "\\" + name; }
  std::string Bytes(const std::string& path) const {
    return ReadFileBytes(path).value_or("(none)");
  }

  test::TempFolder temp_;
  std::string out_ = temp_.File("out");
};

TEST_F(ZipFiles, InfoZipAndPythonArchivesUnpackWithBytesAndTimes) {
  struct File {
    const char* name;
    const char* source;
    DosDateTime stamp;
  };
  const File info_zip[] = {{"a.txt", "src\\a.txt", Dos(2020, 6, 1, 12, 34, 56)},
                           {"b.bin", "src\\b.bin", Dos(2019, 12, 31, 23, 59, 58)},
                           {"empty.txt", "src\\empty.txt", Dos(2021, 1, 2, 0, 0, 0)},
                           {"c.txt", "src\\sub\\c.txt", Dos(2022, 7, 15, 8, 9, 10)}};
  struct Case {
    const char* archive;
    std::vector<File> files;
  };
  const Case cases[] = {
      {"infozip_deflated.zip", {std::begin(info_zip), std::end(info_zip)}},
      {"infozip_stored.zip", {info_zip[0], info_zip[1], info_zip[3]}},
      {"infozip_streamed.zip", {info_zip[0], info_zip[1], info_zip[2]}},
      {"python.zip",
       {{"čaša.txt", nullptr, Dos(2023, 3, 14, 15, 9, 26)},
        {"DEF.BAZ", "src\\a.txt", Dos(2001, 2, 3, 4, 5, 6)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    test::TempFolder::RemoveTree(out_);
    ASSERT_TRUE(CreateFolder(out_));
    ASSERT_TRUE(ExtractZipToFolder(Fixture(c.archive), out_));
    std::set<std::string> expected;
    for (const File& f : c.files) {
      SCOPED_TRACE(f.name);
      expected.insert(Upper(f.name));
      EXPECT_EQ(Bytes(Out(f.name)), f.source ? Bytes(Fixture(f.source)) : "cup");
      EXPECT_EQ(StampOf(Out(f.name)), f.stamp);
    }
    EXPECT_EQ(FilesIn(out_), expected);  // no folder "sub", no temporary file left
  }
}

TEST_F(ZipFiles, ListsEveryStoredNameInArchiveOrder) {
  EXPECT_EQ(ListZipEntries(Fixture("infozip_deflated.zip")),
            (std::vector<std::string>{"a.txt", "b.bin", "empty.txt", "sub/", "sub/c.txt"}));
  EXPECT_EQ(ListZipEntries(Fixture("python.zip")),
            (std::vector<std::string>{"čaša.txt", "DEF.BAZ"}));
  auto hostile = ListZipEntries(Fixture("hostile.zip"));
  ASSERT_EQ(hostile.size(), 13u);
  EXPECT_EQ(hostile[0], "../../escape1.txt");
  EXPECT_EQ(hostile[2], "C:\\windows\\escape3.txt");
  EXPECT_EQ(hostile[9], "link");
  std::vector<std::string> plain;
  auto details = ListZipEntryDetails(Fixture("hostile.zip"));
  ASSERT_TRUE(details);
  for (const ZipEntry& e : *details) {
    if (IsPlainZipFile(e)) plain.push_back(e.name);
  }
  EXPECT_EQ(plain, (std::vector<std::string>{"dup.txt", "DUP.TXT"}));
  EXPECT_FALSE(ListZipEntryDetails(temp_.File("missing.zip")));
}

TEST_F(ZipFiles, HostileNamesStayInsideTheFolder) {
  ASSERT_TRUE(ExtractZipToFolder(Fixture("hostile.zip"), out_));
  // Folder parts dropped; device names, streams, drive-relative names, names Windows trims
  // to nothing, the symbolic link and the folder are not written; the later "DUP.TXT"
  // replaces "dup.txt".
  EXPECT_EQ(FilesIn(out_), (std::set<std::string>{"DUP.TXT", "ESCAPE1.TXT", "ESCAPE2.TXT",
                                                  "ESCAPE3.TXT", "ESCAPE5.TXT"}));
  EXPECT_EQ(Bytes(Out("dup.txt")), "second");
  EXPECT_EQ(Bytes(Out("escape1.txt")), "1");
  EXPECT_EQ(FilesIn(temp_.Path()), std::set<std::string>{"OUT"});
  EXPECT_FALSE(FileExists("C:\\escape4.txt"));
  EXPECT_FALSE(FileExists("C:\\windows\\escape3.txt"));
}

std::vector<UnpackResult> Results(const std::vector<UnpackedEntry>& unpacked) {
  std::vector<UnpackResult> results;
  for (const UnpackedEntry& entry : unpacked) results.push_back(entry.result);
  return results;
}

TEST_F(ZipFiles, SymbolicLinksAreNotWritten) {
  auto unpacked = ExtractZipEntriesToFolder(Fixture("infozip_link.zip"), out_);
  ASSERT_TRUE(unpacked);
  EXPECT_EQ(
      std::count_if(unpacked->begin(), unpacked->end(),
                    [](const UnpackedEntry& e) { return e.result == UnpackResult::kNotAFile; }),
      1);
  EXPECT_EQ(FilesIn(out_), std::set<std::string>{"A.TXT"});
}

TEST_F(ZipFiles, ReplacesFilesButNeverWithACorruptEntry) {
  std::string good(50000, 'g');
  const ZipInput inputs[] = {{"fresh.txt", "fresh", Dos(2024, 1, 2, 3, 4, 6)},
                             {"table.dbf", good, Dos(2024, 1, 2, 3, 4, 6)},
                             {"last.txt", "last", Dos(2024, 1, 2, 3, 4, 6)}};
  auto archive = BuildZipArchive(inputs);
  ASSERT_TRUE(archive);
  // Damage the deflated data of "table.dbf" (it follows its 30-byte header and name).
  size_t at = archive->find("table.dbf") + 9 + 20;
  (*archive)[at] = static_cast<char>((*archive)[at] ^ 0xff);
  ASSERT_TRUE(WriteFileBytes(temp_.File("damaged.zip"), *archive));
  ASSERT_TRUE(WriteFileBytes(Out("fresh.txt"), "old"));
  ASSERT_TRUE(WriteFileBytes(Out("table.dbf"), "the good old table"));

  auto unpacked = ExtractZipEntriesToFolder(temp_.File("damaged.zip"), out_);
  ASSERT_TRUE(unpacked);
  EXPECT_EQ(Results(*unpacked),
            (std::vector<UnpackResult>{UnpackResult::kWritten, UnpackResult::kDamaged,
                                       UnpackResult::kWritten}));
  EXPECT_EQ(Bytes(Out("fresh.txt")), "fresh");
  EXPECT_EQ(Bytes(Out("table.dbf")), "the good old table");
  EXPECT_EQ(Bytes(Out("last.txt")), "last");
  EXPECT_EQ(FilesIn(out_), (std::set<std::string>{"FRESH.TXT", "LAST.TXT", "TABLE.DBF"}));
}

// A file that another program holds open cannot be replaced: that entry alone is not written,
// the system's reason with it, and the file keeps its bytes; no temporary file is left.
TEST_F(ZipFiles, AFileHeldOpenIsNotWrittenAndSaysWhy) {
  const ZipInput inputs[] = {{"held.txt", "new held", Dos(2024, 1, 2, 3, 4, 6)},
                             {"free.txt", "new free", Dos(2024, 1, 2, 3, 4, 6)}};
  auto archive = BuildZipArchive(inputs);
  ASSERT_TRUE(archive && WriteFileBytes(temp_.File("two.zip"), *archive));
  ASSERT_TRUE(WriteFileBytes(Out("held.txt"), "old held"));
  UniqueFile held(::CreateFileW(Wide(Out("held.txt")).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  auto unpacked = ExtractZipEntriesToFolder(temp_.File("two.zip"), out_);
  held.Reset();
  ASSERT_TRUE(unpacked);
  EXPECT_EQ(Results(*unpacked),
            (std::vector<UnpackResult>{UnpackResult::kNotWritten, UnpackResult::kWritten}));
  EXPECT_TRUE((*unpacked)[0].failure.starts_with("[MoveFileExW failed][error="))
      << (*unpacked)[0].failure;
  EXPECT_TRUE((*unpacked)[0].failure.ends_with("]"));
  EXPECT_EQ((*unpacked)[1].failure, "");
  EXPECT_EQ(Bytes(Out("held.txt")), "old held");
  EXPECT_EQ(Bytes(Out("free.txt")), "new free");
  EXPECT_EQ(FilesIn(out_), (std::set<std::string>{"FREE.TXT", "HELD.TXT"}));
}

TEST_F(ZipFiles, MissingOrUnreadableArchives) {
  ASSERT_TRUE(WriteFileBytes(temp_.File("text.zip"), "this is not an archive"));
  for (std::string path : {temp_.File("missing.zip"), temp_.File("text.zip"), temp_.Path()}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(ListZipEntries(path).empty());
    EXPECT_FALSE(ExtractZipToFolder(path, out_));
  }
  // A readable archive into a folder that is not there: nothing is written, yet it is read.
  EXPECT_TRUE(ExtractZipToFolder(Fixture("python.zip"), temp_.File("nowhere")));
  EXPECT_FALSE(FolderExists(temp_.File("nowhere")));
}

// A folder too long for the temporary name of an entry (MAX_PATH less 14 characters with its
// "\"): its entries are not written, nothing in it changes, and nothing runs over. A folder
// one character shorter is written.
TEST_F(ZipFiles, FoldersTooLongForATemporaryNameGetNothing) {
  const ZipInput inputs[] = {{"a.txt", "new a", Dos(2024, 1, 2, 3, 4, 6)},
                             {"b.txt", "new b", Dos(2024, 1, 2, 3, 4, 6)}};
  auto archive = BuildZipArchive(inputs);
  ASSERT_TRUE(archive && WriteFileBytes(temp_.File("two.zip"), *archive));
  // A folder of `length` characters below the temporary folder, made.
  auto folder_of = [&](size_t length) {
    std::string folder = temp_.File("f" + std::to_string(length));
    EXPECT_TRUE(CreateFolder(folder));
    while (folder.size() < length) {
      folder += "\\" + std::string(std::min<size_t>(99, length - folder.size() - 1), 'd');
      EXPECT_TRUE(CreateFolder(folder));
    }
    return folder;
  };
  for (size_t length : {246, 300, 1000}) {
    SCOPED_TRACE(length);
    const std::string folder = folder_of(length);
    ASSERT_EQ(folder.size(), length);
    ASSERT_TRUE(WriteFileBytes(folder + "\\a.txt", "old a"));
    auto written = ExtractZipEntriesToFolder(temp_.File("two.zip"), folder);
    ASSERT_TRUE(written);
    EXPECT_EQ(Results(*written),
              (std::vector<UnpackResult>{UnpackResult::kNotWritten, UnpackResult::kNotWritten}));
    EXPECT_EQ((*written)[0].failure, "[folder too long for GetTempFileNameW]");
    EXPECT_EQ(FilesIn(folder), std::set<std::string>{"A.TXT"});
    EXPECT_EQ(Bytes(folder + "\\a.txt"), "old a");
  }
  const std::string shorter = folder_of(245);
  auto written = ExtractZipEntriesToFolder(temp_.File("two.zip"), shorter);
  ASSERT_TRUE(written);
  EXPECT_EQ(Results(*written),
            (std::vector<UnpackResult>{UnpackResult::kWritten, UnpackResult::kWritten}));
  EXPECT_EQ(Bytes(shorter + "\\a.txt"), "new a");
}

TEST_F(ZipFiles, ArchivesWhoseEntriesShareBytesAreNotReadable) {
  // Sixteen names over one stream, and an entry inside another's data (make_zip_fixtures.sh).
  for (std::string name : {"overlap.zip", "nested.zip"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ListZipEntries(Fixture(name)).empty());
    EXPECT_FALSE(ListZipEntryDetails(Fixture(name)));
    EXPECT_FALSE(ExtractZipToFolder(Fixture(name), out_));
    EXPECT_TRUE(FilesIn(out_).empty());
  }
  // A thousand small entries side by side, a third of them empty.
  auto names = ListZipEntries(Fixture("many.zip"));
  ASSERT_EQ(names.size(), 1000u);
  EXPECT_EQ(names[999], "f0999.txt");
  ASSERT_TRUE(ExtractZipToFolder(Fixture("many.zip"), out_));
  EXPECT_EQ(FilesIn(out_).size(), 1000u);
  EXPECT_EQ(Bytes(Out("f0998.txt")), "998");
  EXPECT_EQ(Bytes(Out("f0999.txt")), "");
}

TEST_F(ZipFiles, CreatesArchivesOfReadableFiles) {
  std::string made = Fixture("created\\made.zip");
  ASSERT_TRUE(WriteFileBytes(made, "an older archive"));
  ASSERT_TRUE(WriteFileBytes(temp_.File("locked.txt"), "locked"));
  UniqueFile lock(::CreateFileW(Wide(temp_.File("locked.txt")).c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(lock);
  std::vector<std::string> files = {Fixture("src\\a.txt"),     Fixture("src\\b.bin"),
                                    temp_.File("missing.txt"), Fixture("src/sub/c.txt"),
                                    temp_.File("locked.txt"),  Fixture("src\\empty.txt")};
  ASSERT_TRUE(CreateZipFromFiles(made, files));
  EXPECT_EQ(ListZipEntries(made),
            (std::vector<std::string>{"a.txt", "b.bin", "c.txt", "empty.txt"}));
  EXPECT_FALSE(FileExists(made + ".part"));

  ASSERT_TRUE(ExtractZipToFolder(made, out_));
  for (const char* name : {"a.txt", "b.bin", "sub\\c.txt", "empty.txt"}) {
    SCOPED_TRACE(name);
    std::string source = Fixture(std::string("src\\") + name);
    std::string bare = std::string(name).substr(std::string(name).find_last_of('\\') + 1);
    EXPECT_EQ(Bytes(Out(bare)), Bytes(source));
    EXPECT_EQ(StampOf(Out(bare)), StampOf(source));
  }
}

// This test runs in a time zone with daylight saving (tests/zip/CMakeLists.txt sets TZ). Each
// entry's time goes onto the file, and back into an archive, by the rule of its own date: the
// folder listing then shows the stored time whether the entry is from summer or winter and
// whatever the season of the run.
TEST_F(ZipFiles, SummerAndWinterTimesListAsStored) {
  TIME_ZONE_INFORMATION zone{};
  ASSERT_NE(::GetTimeZoneInformation(&zone), TIME_ZONE_ID_UNKNOWN) << "no daylight saving here";
  const ZipInput inputs[] = {{"summer.dbf", "s", Dos(2024, 7, 15, 10, 0, 0)},
                             {"winter.dbf", "w", Dos(2024, 1, 15, 10, 0, 0)},
                             {"autumn.dbf", "a", Dos(2023, 10, 29, 3, 30, 0)}};
  auto archive = BuildZipArchive(inputs);
  ASSERT_TRUE(archive);
  ASSERT_TRUE(WriteFileBytes(temp_.File("seasons.zip"), *archive));
  ASSERT_TRUE(ExtractZipToFolder(temp_.File("seasons.zip"), out_));
  for (const ZipInput& in : inputs) {
    SCOPED_TRACE(in.name);
    auto listed = ListFolder(Out(in.name));
    ASSERT_EQ(listed.size(), 1u);
    DateTime stored = DateTimeFromDos(in.stamp);
    EXPECT_EQ(DateText(listed[0].changed), DateText(stored));
    EXPECT_EQ(TimeText(listed[0].changed), TimeText(stored));
  }
  std::vector<std::string> files;
  for (const ZipInput& in : inputs) files.push_back(Out(in.name));
  ASSERT_TRUE(CreateZipFromFiles(temp_.File("again.zip"), files));
  auto again = ListZipEntryDetails(temp_.File("again.zip"));
  ASSERT_TRUE(again);
  ASSERT_EQ(again->size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ((*again)[i].stamp, inputs[i].stamp) << inputs[i].name;
}

// A file too large for an archive without ZIP64 is left out like one that cannot be read; the
// others are streamed in (the large one is sparse: it takes no room and is never read).
TEST_F(ZipFiles, CreateLeavesOutFilesOfFourGibibytes) {
  std::string huge = temp_.File("huge.dbf");
  {
    UniqueFile f(
        ::CreateFileW(Wide(huge).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(f);
    LARGE_INTEGER size{};
    size.QuadPart = 4ll << 30;
    ASSERT_TRUE(::SetFilePointerEx(f.Get(), size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(::SetEndOfFile(f.Get()));
  }
  std::string big(3 << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 5);
  ASSERT_TRUE(WriteFileBytes(temp_.File("big.ntx"), big));
  ASSERT_TRUE(WriteFileBytes(temp_.File("small.dbf"), "small"));
  std::string made = temp_.File("backup.zip");
  ASSERT_TRUE(CreateZipFromFiles(made, {temp_.File("big.ntx"), huge, temp_.File("small.dbf")}));
  EXPECT_EQ(ListZipEntries(made), (std::vector<std::string>{"big.ntx", "small.dbf"}));
  ASSERT_TRUE(ExtractZipToFolder(made, out_));
  EXPECT_EQ(Bytes(Out("big.ntx")), big);
  EXPECT_EQ(Bytes(Out("small.dbf")), "small");
}

TEST_F(ZipFiles, CreateFailsWhereTheArchiveCannotBeMade) {
  EXPECT_FALSE(CreateZipFromFiles(temp_.File("no\\such\\folder.zip"), {Fixture("src\\a.txt")}));
  // No files at all still make a valid, empty archive.
  ASSERT_TRUE(CreateZipFromFiles(temp_.File("empty.zip"), {temp_.File("missing.txt")}));
  EXPECT_EQ(FileSize(temp_.File("empty.zip")).value_or(0), 22u);
  EXPECT_TRUE(ListZipEntries(temp_.File("empty.zip")).empty());
}

}  // namespace
}  // namespace voq
