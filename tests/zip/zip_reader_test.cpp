#include "zip/zip_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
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

// The local record (header, name, data) that BuildRaw writes first for `entry`.
std::string LocalRecord(const RawEntry& entry) {
  std::string one = BuildRaw({entry});
  return one.substr(0, one.find("PK\x01\x02"));
}

// Entries that read the same bytes of the archive make it unreadable: many names over one
// stream would unpack far more than the package holds.
TEST(ZipReader, OverlappingEntriesMakeTheArchiveUnreadable) {
  const std::string zeros(1 << 20, '\0');
  // Sixteen names over the first entry's local header and stream: each later entry points
  // back to offset 0 (its own record, which BuildRaw also writes, is never read).
  std::vector<RawEntry> sixteen;
  int64_t written = 0;
  for (int i = 0; i < 16; ++i) {
    sixteen.push_back({.name = "n" + std::to_string(i) + ".dat", .data = zeros});
    sixteen.back().offset_shift = -written;
    written += static_cast<int64_t>(LocalRecord(sixteen.back()).size());
  }
  const RawEntry first = sixteen[0];
  const int64_t first_size = static_cast<int64_t>(LocalRecord(first).size());
  // A stored entry whose data is itself a whole local record that a second entry names.
  const RawEntry inner{.name = "b", .data = "bee", .method = 0};
  const int64_t inner_size = static_cast<int64_t>(LocalRecord(inner).size());
  const RawEntry outer{.name = "a", .data = LocalRecord(inner), .method = 0};
  RawEntry nested = inner;
  nested.offset_shift = -inner_size;
  // The same, the nested entry written and listed first: it points forward into the data
  // of the entry after it (30 header bytes and the name "a").
  RawEntry nested_first = inner;
  nested_first.offset_shift = inner_size + 30 + 1;
  // A claimed compressed size one byte into the next local header.
  const RawEntry reaching{.name = "a", .data = "stored", .method = 0, .packed = 7, .size = 7};

  const std::pair<const char*, std::string> cases[] = {
      {"sixteen names over one stream", BuildRaw(sixteen)},
      {"two names, one local header",
       BuildRaw({first, {.name = "b.dat", .data = zeros, .offset_shift = -first_size}})},
      {"a local record inside another's data", BuildRaw({outer, nested})},
      {"nested, listed first", BuildRaw({nested_first, outer})},
      {"data reaching into the next header", BuildRaw({reaching, {.name = "b", .data = "x"}})},
  };
  for (const auto& [what, archive] : cases) {
    SCOPED_TRACE(what);
    SpanSource source(archive);
    EXPECT_FALSE(ReadZipDirectory(source).has_value());
    EXPECT_TRUE(ZipEntryNames(source).empty());
  }
}

// Entries that only lie side by side are read as ever, however many and however small.
TEST(ZipReader, ManySmallEntriesSideBySideAreSound) {
  std::vector<RawEntry> entries;
  for (int i = 0; i < 5000; ++i) {
    std::string name = "f" + std::to_string(i);
    entries.push_back(
        {.name = name, .data = i % 3 == 0 ? "" : name, .method = uint16_t(i % 10 == 1 ? 8 : 0)});
  }
  std::string archive = BuildRaw(entries);
  SpanSource source(archive);
  auto read = ReadZipDirectory(source);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), entries.size());
  for (size_t i = 0; i < entries.size(); i += 97) {
    auto data = ReadZipEntry(source, (*read)[i]);
    ASSERT_TRUE(data) << i;
    EXPECT_EQ(data->bytes, entries[i].data);
  }
  // An entry whose local header is not where the directory says is not read, so it takes no
  // room: the archive stays readable and the damage shows when that entry is extracted.
  std::string shifted =
      BuildRaw({{.name = "x", .data = "1", .offset_shift = 3}, {.name = "y", .data = "2"}});
  SpanSource damaged(shifted);
  EXPECT_EQ(ZipEntryNames(damaged), (std::vector<std::string>{"x", "y"}));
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

// Entries stream from their source in blocks; a source that fails part-way (a file that
// shrank while it was read) stores no short entry: the archive is cut back to where that entry
// began and goes on with the next one. A sink that cannot be cut back fails the archive.
TEST(ZipWriter, StreamsFromASourceAndLeavesOutOneThatBreaks) {
  struct Breaking : ByteSource {
    std::string bytes;
    uint64_t breaks_at = 0;
    uint64_t Size() const override { return bytes.size(); }
    bool ReadAt(uint64_t offset, std::span<char> out) const override {
      if (offset + out.size() > breaks_at) return false;
      std::copy_n(bytes.data() + offset, out.size(), out.data());
      return true;
    }
  };
  Breaking whole;
  whole.bytes = Text(1 << 20);
  whole.breaks_at = whole.bytes.size();
  Breaking cut = whole;
  cut.breaks_at = 600000;  // after the first blocks have gone into the sink
  Breaking at_once = whole;
  at_once.breaks_at = 0;

  StringSink sink;
  ZipWriter writer(sink);
  ASSERT_TRUE(writer.Add("a.dbf", "first", {0x5a21, 0}));
  EXPECT_FALSE(writer.Add("cut.dbf", cut, {0x5a21, 0}));
  EXPECT_TRUE(writer.Usable());
  EXPECT_FALSE(writer.Add("empty.dbf", at_once, {0x5a21, 0}));
  ASSERT_TRUE(writer.Add("big.dbf", whole, {0x5a21, 0}));
  ASSERT_TRUE(writer.Add("z.ntx", "last", {0x5a21, 0}));
  ASSERT_TRUE(writer.Finish());
  auto entries = Directory(sink.Bytes());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "a.dbf");
  EXPECT_EQ(entries[1].name, "big.dbf");
  EXPECT_EQ(entries[2].name, "z.ntx");
  EXPECT_EQ(entries[1].flags & 0x0008, 0x0008);  // CRC and sizes follow the data
  SpanSource source(sink.Bytes());
  const char* expected[] = {"first", nullptr, "last"};
  for (size_t i = 0; i < 3; ++i) {
    auto data = ReadZipEntry(source, entries[i]);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->bytes, expected[i] ? std::string(expected[i]) : whole.bytes);
  }
  // Nothing of the entry left out lies between the others.
  EXPECT_EQ(entries[1].local_header_offset, 30u + 5 + entries[0].compressed_size + 16);

  struct Uncuttable : ByteSink {
    StringSink inner;
    bool Write(std::string_view bytes) override { return inner.Write(bytes); }
  } plain;
  ZipWriter failing(plain);
  EXPECT_FALSE(failing.Add("cut.dbf", cut, {0x5a21, 0}));
  EXPECT_FALSE(failing.Usable());
  EXPECT_FALSE(failing.Finish());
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
