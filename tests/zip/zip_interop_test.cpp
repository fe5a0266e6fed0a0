// Archives made by Info-ZIP and by Python's zipfile, read by the kit; archives made by the
// kit, tested and unpacked by Info-ZIP. The tools run in a temporary folder with UTC as the
// local time zone, so the DOS times they store are the times given to `touch`.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zip/entry_name.h"
#include "zip/zip_reader.h"
#include "zip/zip_test_support.h"
#include "zip/zip_writer.h"

namespace voq {
namespace {

using test::NativeTempDir;
using test::ReadAll;
using test::WriteAll;

std::string Incompressible(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 2463534242u;
  for (char& c : s) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x);
  }
  return s;
}

std::string Lines(size_t n) {
  std::string s;
  for (int i = 0; s.size() < n; ++i) s += "Redak " + std::to_string(i) + " QENDEF.DBF\r\n";
  return s;
}

struct Expected {
  std::string bytes;
  std::string time;  // "dd.mm.yy hh:mm:ss"
};

std::string StampText(DosDateTime d) {
  DateTime t = DateTimeFromDos(d);
  return DateText(t) + " " + TimeText(t);
}

class Interop : public ::testing::Test {
 protected:
  void SetUp() override {
    files_ = {{"a.txt", {Lines(200000), "01.06.20 12:34:56"}},
              {"b.bin", {Incompressible(300000), "31.12.19 23:59:58"}},
              {"empty.txt", {"", "02.01.21 00:00:00"}},
              {"sub/c.txt", {"in a folder\n", "15.07.22 08:09:10"}}};
    ASSERT_EQ(dir_.Run("mkdir sub"), 0);
    for (const auto& [name, e] : files_) {
      WriteAll(dir_.File(name), e.bytes);
      std::string d = e.time;  // dd.mm.yy hh:mm:ss -> 20yy-mm-dd hh:mm:ss
      std::string iso =
          "20" + d.substr(6, 2) + "-" + d.substr(3, 2) + "-" + d.substr(0, 2) + " " + d.substr(9);
      ASSERT_EQ(dir_.Run("touch -d '" + iso + "' " + name), 0);
    }
  }

  // Every file entry of the archive has the bytes and the time of its file.
  void ExpectEntries(const std::string& archive_name, const std::vector<std::string>& names,
                     const std::map<std::string, std::string>& stored_as = {}) {
    SCOPED_TRACE(archive_name);
    std::string archive = ReadAll(dir_.File(archive_name));
    SpanSource source(archive);
    auto entries = ReadZipDirectory(source);
    ASSERT_TRUE(entries);
    std::vector<std::string> listed;
    for (const ZipEntry& e : *entries) {
      listed.push_back(e.name);
      if (e.IsFolder()) continue;
      auto alias = stored_as.find(e.name);
      std::string file = alias == stored_as.end() ? e.name : alias->second;
      SCOPED_TRACE(e.name);
      ASSERT_TRUE(files_.count(file));
      auto data = ReadZipEntry(source, e);
      ASSERT_TRUE(data);
      EXPECT_EQ(data->bytes, files_[file].bytes);
      EXPECT_EQ(StampText(data->stamp), files_[file].time);
    }
    EXPECT_EQ(listed, names);
  }

  NativeTempDir dir_;
  std::map<std::string, Expected> files_;
};

TEST_F(Interop, InfoZipDeflatedStoredFoldersAndStreamed) {
  ASSERT_EQ(dir_.Run("zip -q -r deflated.zip a.txt b.bin empty.txt sub"), 0);
  ExpectEntries("deflated.zip", {"a.txt", "b.bin", "empty.txt", "sub/", "sub/c.txt"});
  ASSERT_EQ(dir_.Run("zip -q -0 stored.zip a.txt b.bin sub/c.txt"), 0);
  ExpectEntries("stored.zip", {"a.txt", "b.bin", "sub/c.txt"});
  // Written to a pipe, zip cannot seek back: sizes follow the data in data descriptors.
  ASSERT_EQ(dir_.Run("zip -q - a.txt b.bin empty.txt | cat > streamed.zip"), 0);
  ExpectEntries("streamed.zip", {"a.txt", "b.bin", "empty.txt"});
  ASSERT_EQ(dir_.Run("zip -q -fd descriptors.zip a.txt b.bin"), 0);
  ExpectEntries("descriptors.zip", {"a.txt", "b.bin"});
  // Zipping standard input into a pipe adds ZIP64 local headers as well; the entry is "-"
  // and its time is the time of zipping, so only the bytes are compared here.
  ASSERT_EQ(dir_.Run("cat a.txt | zip -q - - | cat > piped.zip"), 0);
  std::string piped = ReadAll(dir_.File("piped.zip"));
  SpanSource source(piped);
  auto entries = ReadZipDirectory(source);
  ASSERT_TRUE(entries && entries->size() == 1);
  EXPECT_EQ((*entries)[0].name, "-");
  EXPECT_EQ(ReadZipEntry(source, (*entries)[0])->bytes, files_["a.txt"].bytes);
}

TEST_F(Interop, InfoZipSymbolicLinksAreMarked) {
  ASSERT_EQ(dir_.Run("ln -s /etc/passwd link && zip -q -y links.zip link a.txt"), 0);
  std::string archive = ReadAll(dir_.File("links.zip"));
  SpanSource source(archive);
  auto entries = ReadZipDirectory(source);
  ASSERT_TRUE(entries && entries->size() == 2);
  EXPECT_TRUE((*entries)[0].IsSymbolicLink());
  EXPECT_FALSE((*entries)[1].IsSymbolicLink());
}

TEST_F(Interop, PythonZipfileWithUtf8NamesAndZip64) {
  // The name "čaša.txt" comes out as UTF-8 with the UTF-8 flag set.
  const char* script = R"(
import zipfile
def add(z, name, src, when, method, **kw):
    info = zipfile.ZipInfo(name, date_time=when)
    info.compress_type = method
    with z.open(info, 'w', **kw) as out:
        out.write(open(src, 'rb').read())
with zipfile.ZipFile('py.zip', 'w') as z:
    add(z, 'a.txt', 'a.txt', (2020, 6, 1, 12, 34, 56), zipfile.ZIP_DEFLATED)
    add(z, 'b.bin', 'b.bin', (2019, 12, 31, 23, 59, 58), zipfile.ZIP_STORED)
    add(z, '\u010da\u0161a.txt', 'sub/c.txt', (2022, 7, 15, 8, 9, 10), zipfile.ZIP_DEFLATED)
    add(z, 'empty.txt', 'empty.txt', (2021, 1, 2, 0, 0, 0), zipfile.ZIP_DEFLATED)
    add(z, 'big64.txt', 'a.txt', (2020, 6, 1, 12, 34, 56), zipfile.ZIP_DEFLATED,
        force_zip64=True)
)";
  WriteAll(dir_.File("make.py"), script);
  ASSERT_EQ(dir_.Run("python3 make.py"), 0);
  ExpectEntries("py.zip", {"a.txt", "b.bin", "čaša.txt", "empty.txt", "big64.txt"},
                {{"čaša.txt", "sub/c.txt"}, {"big64.txt", "a.txt"}});
}

TEST_F(Interop, OurArchivesPassUnzipWithTheSameBytesAndTimes) {
  const ZipInput inputs[] = {
      {"a.txt", files_["a.txt"].bytes, {0x50c1, 0x645c}},      // 01.06.20 12:34:56
      {"b.bin", files_["b.bin"].bytes, {0x4f9f, 0xbf7d}},      // 31.12.19 23:59:58
      {"empty.txt", "", {0x0021, 0x0000}},                     // 01.01.80 00:00:00
      {"Brojač.txt", files_["sub/c.txt"].bytes, {0x5a21, 0}},  // 01.01.25 00:00:00
  };
  auto archive = BuildZipArchive(inputs);
  ASSERT_TRUE(archive);
  WriteAll(dir_.File("ours.zip"), *archive);
  EXPECT_EQ(dir_.Run("unzip -tq ours.zip > /dev/null"), 0);
  ASSERT_EQ(dir_.Run("mkdir out && cd out && unzip -q ../ours.zip"), 0);
  for (const ZipInput& in : inputs) {
    EXPECT_EQ(ReadAll(dir_.File("out/" + Utf8FromCp1250(in.name))), in.bytes) << in.name;
  }
  // zipinfo -T prints each entry's time as yyyymmdd.hhmmss.
  ASSERT_EQ(dir_.Run("zipinfo -T -1 ours.zip > names.txt && zipinfo -T ours.zip > list.txt"), 0);
  std::string list = ReadAll(dir_.File("list.txt"));
  for (const char* when : {"20200601.123456 a.txt", "20191231.235958 b.bin",
                           "19800101.000000 empty.txt", "20250101.000000 Broja"}) {
    EXPECT_NE(list.find(when), std::string::npos) << when << "\n" << list;
  }
  EXPECT_NE(ReadAll(dir_.File("names.txt")).find("Broja\xc4\x8d.txt"), std::string::npos);
}

}  // namespace
}  // namespace voq
