#include "zip/zip_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zip/zip_test_support.h"
#include "zip/zip_writer.h"

namespace voq {
namespace {

using test::BuildRaw;
using test::RawEntry;
using test::RawOptions;

std::string Text(size_t n) {
  std::string s;
  while (s.size() < n) s += "QENDEF " + std::to_string(s.size() * 7919 % 1000) + "\r\n";
  s.resize(n);
  return s;
}

std::vector<ZipEntry> Directory(const std::string& archive) {
  SpanSource source(archive);
  return ReadZipDirectory(source).value_or(std::vector<ZipEntry>{});
}

ZipEntryResult Extract(const std::string& archive, const ZipEntry& e, std::string* out = nullptr) {
  SpanSource source(archive);
  StringSink sink;
  ZipEntryResult r = ExtractZipEntry(source, e, sink);
  if (out) *out = sink.Bytes();
  return r;
}

TEST(ZipReader, ListsAndReadsInArchiveOrder) {
  std::string big = Text(300000);  // more than one read and inflate chunk
  std::string archive = BuildRaw({{.name = "B.EXE", .data = big},
                                  {.name = "a.txt", .data = "stored", .method = 0},
                                  {.name = "empty", .data = ""},
                                  {.name = "B.EXE", .data = "second copy"}});
  SpanSource source(archive);
  EXPECT_EQ(ZipEntryNames(source), (std::vector<std::string>{"B.EXE", "a.txt", "empty", "B.EXE"}));
  auto entries = Directory(archive);
  ASSERT_EQ(entries.size(), 4u);
  auto first = ReadZipEntry(source, entries[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->bytes, big);
  EXPECT_EQ(first->stamp, (DosDateTime{0x50a1, 0x6000}));
  EXPECT_EQ(ReadZipEntry(source, entries[1])->bytes, "stored");
  EXPECT_EQ(ReadZipEntry(source, entries[2])->bytes, "");
  EXPECT_EQ(ReadZipEntry(source, entries[3])->bytes, "second copy");
}

TEST(ZipReader, FindsTheEndRecordBehindAComment) {
  std::string comment(65535, 'c');
  // A fake end signature inside the comment would claim more comment than follows.
  comment.replace(100, 4, "PK\x05\x06");
  std::string archive = BuildRaw({{.name = "x", .data = "x"}}, {.comment = comment});
  SpanSource source(archive);
  EXPECT_EQ(ZipEntryNames(source), std::vector<std::string>{"x"});
}

TEST(ZipReader, Zip64DirectoryAndEntries) {
  std::string archive = BuildRaw({{.name = "one", .data = Text(5000), .zip64 = true},
                                  {.name = "two", .data = "2", .method = 0, .zip64 = true}},
                                 {.zip64_end = true});
  auto entries = Directory(archive);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].size, 1u);
  std::string bytes;
  EXPECT_EQ(Extract(archive, entries[0], &bytes), ZipEntryResult::kOk);
  EXPECT_EQ(bytes, Text(5000));
  EXPECT_EQ(Extract(archive, entries[1], &bytes), ZipEntryResult::kOk);
  EXPECT_EQ(bytes, "2");
}

TEST(ZipReader, NamesInUtf8AndFolderAndLinkEntries) {
  std::string archive = BuildRaw({
      {.name = "\xc4\x8d"
               "a\xc5\xa1"
               "a.txt",
       .data = "x",
       .flags = 0x0800},
      {.name = "\x9a"
               "ifra.txt",
       .data = "y"},  // no flag: Windows-1250 as stored
      {.name = "sub/", .data = "", .method = 0},
      {.name = "link", .data = "/etc/passwd", .made_by = 0x031e, .external = 0120777u << 16},
      {.name = "dir", .data = "", .method = 0, .made_by = 0x031e, .external = 0040755u << 16},
  });
  auto e = Directory(archive);
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].name, "čaša.txt");
  EXPECT_EQ(e[1].name, "šifra.txt");
  EXPECT_TRUE(e[2].IsFolder());
  EXPECT_FALSE(e[3].IsFolder());
  EXPECT_TRUE(e[3].IsSymbolicLink());
  EXPECT_TRUE(e[4].IsFolder());
  EXPECT_FALSE(e[0].IsFolder() || e[0].IsSymbolicLink());
  const bool plain[] = {true, true, false, false, false};
  for (size_t i = 0; i < e.size(); ++i) EXPECT_EQ(IsPlainZipFile(e[i]), plain[i]) << e[i].name;
}

TEST(ZipReader, CorruptEntriesAreReportedAndBounded) {
  std::string data = Text(100000);
  struct Case {
    const char* what;
    RawEntry entry;
  };
  const Case cases[] = {
      {"crc", {.name = "e", .data = data, .crc = 1}},
      {"size too small", {.name = "e", .data = data, .size = 1000}},
      {"size too large", {.name = "e", .data = data, .size = 200000}},
      {"packed too small", {.name = "e", .data = data, .packed = 100}},
      {"packed beyond the file", {.name = "e", .data = data, .packed = 0x7fffffff}},
      {"stored sizes differ", {.name = "e", .data = data, .method = 0, .size = 10}},
      {"unknown method", {.name = "e", .data = data, .method = 12}},
      {"encrypted", {.name = "e", .data = data, .flags = 1}},
      {"bad deflate data", {.name = "e", .data = data, .stored = "\xff\xff\xff\xff garbage"}},
      {"local header elsewhere", {.name = "e", .data = data, .offset_shift = 7}},
      {"local header beyond", {.name = "e", .data = data, .offset_shift = 1 << 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string archive = BuildRaw({c.entry, {.name = "good", .data = "ok"}});
    auto entries = Directory(archive);
    ASSERT_EQ(entries.size(), 2u);
    std::string out;
    EXPECT_EQ(Extract(archive, entries[0], &out), ZipEntryResult::kCorrupt);
    EXPECT_LE(out.size(), entries[0].size);  // never more than the entry claims
    EXPECT_EQ(Extract(archive, entries[1], &out), ZipEntryResult::kOk);
    EXPECT_EQ(out, "ok");
  }
}

TEST(ZipReader, DamagedDirectoriesAreNotReadable) {
  std::vector<RawEntry> two = {{.name = "a", .data = "1"}, {.name = "b", .data = "2"}};
  const std::pair<const char*, std::string> cases[] = {
      {"empty input", ""},
      {"not a zip", std::string(5000, 'x')},
      {"count too high", BuildRaw(two, {.entry_count = 3})},
      {"count too low", BuildRaw(two, {.entry_count = 1})},
      {"directory offset off", BuildRaw(two, {.directory_shift = 3})},
      {"directory offset beyond", BuildRaw(two, {.directory_shift = 1 << 20})},
  };
  for (const auto& [what, archive] : cases) {
    SCOPED_TRACE(what);
    SpanSource source(archive);
    EXPECT_FALSE(ReadZipDirectory(source).has_value());
    EXPECT_TRUE(ZipEntryNames(source).empty());
  }
}

// Every prefix and every single-byte change of a small archive: no read out of bounds (the
// sanitizers watch), and no entry that passes its CRC with other bytes than it holds.
TEST(ZipReader, TruncatedAndFlippedArchivesNeverMisread) {
  std::string archive = BuildRaw({{.name = "sub/a.txt", .data = Text(700)},
                                  {.name = "b", .data = "bee", .method = 0},
                                  {.name = "c", .data = Text(50), .zip64 = true}},
                                 {.zip64_end = true});
  auto check = [](const std::string& bytes) {
    SpanSource source(bytes);
    auto entries = ReadZipDirectory(source);
    if (!entries) return;
    for (const ZipEntry& e : *entries) {
      StringSink sink;
      if (ExtractZipEntry(source, e, sink) == ZipEntryResult::kOk) {
        ASSERT_EQ(sink.Bytes().size(), e.size);
        ASSERT_EQ(test::Crc(sink.Bytes()), e.crc32);
      }
    }
  };
  for (size_t n = 0; n < archive.size(); ++n) check(archive.substr(0, n));
  for (size_t i = 0; i < archive.size(); ++i) {
    std::string flipped = archive;
    flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
    check(flipped);
  }
}

TEST(ZipReader, ADeflateBombStopsAtTheClaimedSize) {
  std::string huge(50 << 20, '\0');
  std::string archive = BuildRaw({{.name = "bomb", .data = huge, .size = 1000}});
  auto entries = Directory(archive);
  ASSERT_EQ(entries.size(), 1u);
  std::string out;
  EXPECT_EQ(Extract(archive, entries[0], &out), ZipEntryResult::kCorrupt);
  EXPECT_LE(out.size(), 1000u);
}

TEST(ZipReader, AFailingSinkIsNotACorruptEntry) {
  struct Refusing : ByteSink {
    bool Write(std::string_view) override { return false; }
  } sink;
  std::string archive = BuildRaw({{.name = "a", .data = Text(1000)}});
  SpanSource source(archive);
  auto entries = Directory(archive);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(ExtractZipEntry(source, entries[0], sink), ZipEntryResult::kSinkFailed);
}

TEST(ZipWriter, RoundTripsThroughTheReader) {
  std::string big = Text(400000);
  const ZipInput inputs[] = {{"QENDEF.DBF", big, {0x50c1, 0x645c}},
                             {"prazno.ntx", "", {0x0021, 0}},
                             {"Brojač.txt", "č", {0x5a21, 0x0001}}};
  auto archive = BuildZipArchive(inputs);
  ASSERT_TRUE(archive);
  auto entries = Directory(*archive);
  ASSERT_EQ(entries.size(), 3u);
  SpanSource source(*archive);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(entries[i].name, inputs[i].name);
    EXPECT_EQ(entries[i].method, 8);
    auto data = ReadZipEntry(source, entries[i]);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->bytes, inputs[i].bytes);
    EXPECT_EQ(data->stamp, inputs[i].stamp);
  }
  EXPECT_LT(entries[0].compressed_size, big.size() / 4);
  EXPECT_EQ(entries[2].flags & 0x0800, 0x0800);  // stored as UTF-8
  EXPECT_EQ(entries[0].flags & 0x0800, 0);
}

TEST(ZipWriter, ReportsAFailingSink) {
  struct Refusing : ByteSink {
    bool Write(std::string_view) override { return false; }
  } sink;
  ZipWriter writer(sink);
  EXPECT_FALSE(writer.Add("a", "1", {}));
  EXPECT_FALSE(writer.Finish());
}

}  // namespace
}  // namespace voq
