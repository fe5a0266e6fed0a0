// The transfer of a file below "/UPDATE/" against the test server: the three requests on the
// wire, the stored file, the progress caption, and the transfers that must not replace an
// older file.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/tcp_client.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"
#include "server/server.h"
#include "shell/shell.h"
#include "support/log_lines.h"
#include "support/refserver_control.h"
#include "support/scripted_presenter.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

std::string Pattern(size_t size) {
  std::string s(size, '\0');
  uint32_t x = 99;
  for (char& c : s) {
    x = x * 1103515245 + 12345;
    c = static_cast<char>(x >> 16);
  }
  return s;
}

std::string First(const std::string& upper) { return "GET /UPDATE/" + upper + " HTTP/1.0\r\n\r\n"; }
std::string Bare(const std::string& upper) { return "GET /UPDATE/" + upper + "\r\n\r\n"; }
std::string Log(const std::string& name, const std::string& words) {
  return "GET /cgi-bin/logiraj.cgi?" + name + words + " HTTP/1.0\r\n\r\n";
}

class StartDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Available()) << "needs the test server fixture";
    server_.Reset();
    ResetGlobals();
    KOLIKO = 0;
    SetNetTimeouts({3000, 1500});
    ASSERT_TRUE(
        WriteFileBytes("Update.ini", "[Main]\r\nBroj=1\r\nServer=" + server_.Address() + "\r\n"));
  }
  void TearDown() override {
    SetNetTimeouts({});
    gui::DestroyAllWindowsForTests();
  }
  static std::string Local(const std::string& path) {
    return ReadFileBytes(path).value_or("<none>");
  }
  static std::string Caption() {
    return gui::GetWindow(kPackageListWindowName).GetLabel("label_5").Text();
  }

  test::TempFolder folder_;
  test::ScriptedPresenter boxes_;
  test::RefServer server_;
};

TEST_F(StartDownload, AWholeFile) {
  const std::string bytes = Pattern(3000);
  ASSERT_TRUE(server_.PutFile("UPDATE/UPDATE.zip", bytes));
  CRTAJPROGRESS(0);  // the package-list window, which shows the progress
  EXPECT_TRUE(STARTDOWNLOAD("UPDATE.zip"));
  EXPECT_TRUE(Local("voqupd\\UPDATE.zip") == bytes);
  EXPECT_FALSE(FileExists("voqupd\\UPDATE.zip.voqtmp"));
  // The log request goes out for every name, to the "Server" of "Update.ini".
  EXPECT_EQ(server_.Journal(), (std::vector<std::string>{First("UPDATE.ZIP"), Bare("UPDATE.ZIP"),
                                                         Log("UPDATE.zip", "&OK&OK")}));
  // Offsets 1, 1025 and 2049 of 3000 bytes.
  EXPECT_DOUBLE_EQ(KOLIKO, 2049 * 100.0 / 3000);
  EXPECT_EQ(Caption(), "Preuzimam:UPDATE.zip 68 %");
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(StartDownload, NamesWithBlanksFoldersAndEverySize) {
  struct Case {
    std::string name, upper, local, logged;
    size_t size;
  } cases[] = {
      {"a b/c d.html", "A_B/C_D.HTML", "voqupd\\a_b\\c_d.html", "a_b/c_d.html", 10},
      {"novo.txt", "NOVO.TXT", "voqupd\\novo.txt", "novo.txt", 1},
      {"x/y/z.zip", "X/Y/Z.ZIP", "voqupd\\x\\y\\z.zip", "x/y/z.zip", 800},
      {"big.zip", "BIG.ZIP", "voqupd\\big.zip", "big.zip", 5 << 20},
  };
  for (const auto& c : cases) {
    server_.Reset();
    const std::string bytes = Pattern(c.size);
    ASSERT_TRUE(server_.PutFile("UPDATE/" + c.logged, bytes));
    EXPECT_TRUE(STARTDOWNLOAD(c.name)) << c.name;
    EXPECT_TRUE(Local(c.local) == bytes) << c.name;
    EXPECT_EQ(server_.Journal(),
              (std::vector<std::string>{First(c.upper), Bare(c.upper), Log(c.logged, "&OK&OK")}))
        << c.name;
  }
}

TEST_F(StartDownload, TransfersThatFailKeepTheOlderFile) {
  const std::string bytes = Pattern(20000);
  ASSERT_TRUE(server_.PutFile("UPDATE/UPDATE.zip", bytes));
  // The size lies beyond the first 800 bytes: the header block itself is a served file.
  ASSERT_TRUE(server_.PutFile(
      "UPDATE/LATE.zip",
      "HTTP/1.0 200 OK\r\nX-Pad: " + std::string(900, 'p') + "\r\nContent-Length: 5\r\n\r\nhello"));
  ASSERT_TRUE(server_.PutFile("UPDATE/NOSIZE.zip", "HTTP/1.0 200 OK\r\n\r\nhello"));
  struct Case {
    const char* what;
    std::string name;
    const char* mode;
    uint64_t at;
    bool second;  // a second connection was made
  } cases[] = {
      {"no Content-Length in the first 800 bytes", "LATE.zip", "verbatim", 0, false},
      {"no Content-Length at all", "NOSIZE.zip", "verbatim", 0, false},
      {"missing on the server", "GONE.zip", "normal", 0, true},
      {"the bare answer cut short", "UPDATE.zip", "truncate", 5000, true},
      {"the bare answer never ends", "UPDATE.zip", "stall", 5000, true},
  };
  CreateFolder("voqupd");
  for (const auto& c : cases) {
    server_.Reset();
    const std::string local = "voqupd\\" + c.name;
    ASSERT_TRUE(WriteFileBytes(local, "older copy"));
    server_.Behave(c.mode, "/UPDATE/", c.at);
    EXPECT_FALSE(STARTDOWNLOAD(c.name)) << c.what;
    EXPECT_EQ(Local(local), "older copy") << c.what;
    EXPECT_FALSE(FileExists(local + ".voqtmp")) << c.what;
    std::vector<std::string> journal = server_.Journal();
    std::string upper = c.name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::vector<std::string> expected = {First(upper)};
    if (c.second) expected.push_back(Bare(upper));
    expected.push_back(Log(c.name, "&ERROR&_404_Not_Found"));
    EXPECT_EQ(journal, expected) << c.what;
  }
  EXPECT_TRUE(boxes_.Shown().empty());
}

// A whole file that cannot be put in place, over an older one held open by another program
// (sharing reading only), is a failed transfer: the older file stays, the log request carries
// the error word and the log says why. Released, the same transfer stores the file.
TEST_F(StartDownload, AFileThatCannotBePutInPlaceIsNotStored) {
  CreateFolder("voqupd");
  const std::string local = "voqupd\\HELD.zip";
  for (size_t size : {size_t{20000}, size_t{3} << 20}) {
    SCOPED_TRACE(size);
    server_.Reset();
    const std::string bytes = Pattern(size);
    ASSERT_TRUE(server_.PutFile("UPDATE/HELD.zip", bytes));
    ASSERT_TRUE(WriteFileBytes(local, "older copy"));
    UniqueFile held(::CreateFileW(Wide(local).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    DeleteFilePath("update.log");
    EXPECT_FALSE(STARTDOWNLOAD("HELD.zip"));
    EXPECT_EQ(Local(local), "older copy");
    EXPECT_FALSE(FileExists(local + ".voqtmp"));
    EXPECT_EQ(server_.Journal(),
              (std::vector<std::string>{First("HELD.ZIP"), Bare("HELD.ZIP"),
                                        Log("HELD.zip", "&ERROR&_404_Not_Found")}));
    std::vector<std::string> log = test::LogFileTexts();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with("Spremanje nije uspjelo " + local + " [")) << log[0];
    EXPECT_NE(log[0].find("[to=" + local + "][error="), std::string::npos) << log[0];
    held.Reset();
    EXPECT_TRUE(STARTDOWNLOAD("HELD.zip"));
    EXPECT_TRUE(Local(local) == bytes);
  }
}

TEST_F(StartDownload, AFailedTransferKeepsTheDownloadFolderItMade) {
  ASSERT_TRUE(server_.PutFile("UPDATE/UPDATE.zip", Pattern(20000)));
  ASSERT_TRUE(server_.PutFile("UPDATE/x/y/UPDATE.zip", Pattern(20000)));
  ASSERT_TRUE(server_.PutFile("UPDATE/NOSIZE.zip", "HTTP/1.0 200 OK\r\n\r\nhello"));
  struct Case {
    const char* what;
    std::string name;
    const char* mode;
    uint64_t at;
    bool folder;  // "voqupd" is there afterwards, and empty
  } cases[] = {
      {"missing on the server", "GONE.zip", "normal", 0, true},
      {"missing, below folders of its own", "a/b/GONE.zip", "normal", 0, true},
      {"the bare answer cut short", "UPDATE.zip", "truncate", 5000, true},
      {"cut short below folders of its own", "x/y/UPDATE.zip", "truncate", 5000, true},
      // No second connection: the transfer never came to make the folder.
      {"no size announced", "NOSIZE.zip", "verbatim", 0, false},
  };
  for (const auto& c : cases) {
    server_.Reset();
    server_.Behave(c.mode, "/UPDATE/", c.at);
    ASSERT_FALSE(FolderExists("voqupd")) << c.what;
    EXPECT_FALSE(STARTDOWNLOAD(c.name)) << c.what;
    EXPECT_EQ(server_.Journal().size(), c.folder ? 3u : 2u) << c.what;
    if (c.folder) {
      // Nothing of the failed file is left in it, nor a folder made for it.
      EXPECT_TRUE(RemoveEmptyFolder("voqupd")) << c.what;
    } else {
      EXPECT_FALSE(FolderExists("voqupd")) << c.what;
    }
  }
}

TEST_F(StartDownload, ProgressOnlyInAPackageListWindowThatExists) {
  ASSERT_TRUE(server_.PutFile("UPDATE/UPDATE.zip", Pattern(3000)));
  // Without the window none is opened.
  EXPECT_TRUE(STARTDOWNLOAD("UPDATE.zip"));
  EXPECT_FALSE(gui::WindowExists(kPackageListWindowName));
  EXPECT_DOUBLE_EQ(KOLIKO, 2049 * 100.0 / 3000);
  // The user closes it while the first answer is read: it is not opened again.
  CRTAJPROGRESS(0);
  ::PostMessageW(gui::GetWindow(kPackageListWindowName).Hwnd(), WM_CLOSE, 0, 0);
  KOLIKO = 0;
  EXPECT_TRUE(STARTDOWNLOAD("UPDATE.zip"));
  EXPECT_FALSE(gui::WindowExists(kPackageListWindowName));
  EXPECT_DOUBLE_EQ(KOLIKO, 2049 * 100.0 / 3000);
  EXPECT_EQ(Local("voqupd\\UPDATE.zip"), Pattern(3000));
}

TEST_F(StartDownload, OnlyTheFirst800BytesOfTheFirstAnswerAreRead) {
  // "Content-Length: 12345" begins at byte 780, so the first 800 bytes end in "1234".
  const std::string head =
      "HTTP/1.0 200 OK\r\nX-Pad: " + std::string(754, 'p') + "\r\nContent-Length: 12345\r\n\r\n";
  ASSERT_EQ(head.find("Content-Length"), 780u);
  ASSERT_TRUE(server_.PutFile("UPDATE/CUT.zip", head + Pattern(12345)));
  server_.Behave("verbatim", "/UPDATE/");
  EXPECT_FALSE(STARTDOWNLOAD("CUT.zip"));
  // The progress went by a size of 1234: its last step was at offset 1025.
  EXPECT_DOUBLE_EQ(KOLIKO, 1025 * 100.0 / 1234);
  EXPECT_EQ(server_.Journal().size(), 3u);
}

TEST_F(StartDownload, AServerThatCannotBeReached) {
  ASSERT_TRUE(WriteFileBytes("Update.ini", "[Main]\r\nBroj=1\r\nServer=127.0.0.62\r\n"));
  EXPECT_FALSE(STARTDOWNLOAD("a b.zip"));
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(boxes_.Shown()[0].title, "Information");
  EXPECT_EQ(boxes_.Shown()[0].text, "Server trenutno nije dostupan!\r\n\r\nAdresa:127.0.0.62");
  EXPECT_FALSE(FileExists("voqupd\\a_b.zip"));
  EXPECT_TRUE(server_.Journal().empty());
}

TEST_F(StartDownload, ANameThatWouldLeaveTheDownloadFolderIsNotAskedFor) {
  ASSERT_TRUE(server_.PutFile("UPDATE/x.zip", "x"));
  for (std::string name : {"../x.zip", "a/../../x.zip", "..\\x.zip"}) {
    server_.Reset();
    EXPECT_FALSE(STARTDOWNLOAD(name)) << name;
    EXPECT_EQ(server_.Journal(), (std::vector<std::string>{Log(name, "&ERROR&_404_Not_Found")}))
        << name;
  }
  EXPECT_FALSE(FileExists("x.zip"));
}

}  // namespace
}  // namespace voq
