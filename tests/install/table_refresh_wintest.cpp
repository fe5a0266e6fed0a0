// The table refresh of INSTALLUPDATE on real files under Wine: the data folder's table against
// the unpacked one, by day and time of day, the numbered backups and what they hold, the boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/install.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"
#include "platform/zip_files.h"
#include "shell/shell.h"
#include "support/install_fixtures.h"
#include "support/main_window_test.h"
#include "support/scripted_presenter.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

using test::Bytes;

const DateTime kUnpacked{2024, 6, 15, 10, 0, 0};

class TableRefresh : public test::MainWindowTest {
 protected:
  std::string Package(const std::string& name) const { return temp_.File("pkg\\" + name); }
  std::string Program(const std::string& name) const { return temp_.File("prog\\" + name); }
  std::string Gorvel(const std::string& name) const { return Program("DATA\\GORVEL\\" + name); }
  std::string Tismur(const std::string& name) const { return Program("DATA\\TISMUR\\" + name); }

  // An unpacked entry with its time, as the installer leaves it in the package folder.
  void Unpacked(const std::string& name, const std::string& bytes, DateTime t = kUnpacked) {
    ASSERT_TRUE(test::PutFile(Package(name), bytes));
    ASSERT_TRUE(test::SetLocalTime(Package(name), t));
  }
  void InDataFolder(const std::string& path, const std::string& bytes, DateTime t) {
    ASSERT_TRUE(test::PutFile(path, bytes));
    ASSERT_TRUE(test::SetLocalTime(path, t));
  }
  void Install(const std::string& name) { INSTALLUPDATE(Package(name), Program(name)); }
  // The entries of a backup archive with their bytes, "NAME=bytes".
  std::vector<std::string> Backup(const std::string& archive) {
    return test::ArchiveFiles(archive, temp_.File("unpacked"));
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const gui::BoxRequest& b : boxes_.Shown()) out.push_back(b.title + "|" + b.text);
    return out;
  }

  test::TempFolder temp_;
  test::ScriptedPresenter boxes_;
};

TEST_F(TableRefresh, TheRefreshTestOnDayAndTimeOfDay) {
  struct Case {
    const char* what;
    DateTime in_data_folder;
    bool refreshed;
  };
  const Case cases[] = {
      {"earlier day", {2024, 6, 14, 9, 0, 0}, true},
      {"same day, later time", {2024, 6, 15, 18, 30, 0}, true},
      {"later day", {2024, 6, 16, 9, 0, 0}, false},
      {"earlier day, the same time of day", {2024, 1, 10, 10, 0, 0}, false},
      {"installed before: the same day and time", kUnpacked, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder::RemoveTree(Program("DATA"));
    Unpacked("QENDEF.DBF", "new QENDEF");
    InDataFolder(Gorvel("QENDEF.DBF"), "old QENDEF", c.in_data_folder);
    InDataFolder(Gorvel("QENDEF.NTX"), "old index", c.in_data_folder);
    Install("QENDEF.DBF");
    if (c.refreshed) {
      EXPECT_EQ(Bytes(Gorvel("QENDEF.DBF")), "new QENDEF");
      EXPECT_EQ(test::ListedTime(Gorvel("QENDEF.DBF")), "15.06.24 10:00:00");
      EXPECT_EQ(Backup(Gorvel("bckqen1.zip")),
                (std::vector<std::string>{"QENDEF.DBF=old QENDEF", "QENDEF.NTX=old index"}));
    } else {
      EXPECT_EQ(Bytes(Gorvel("QENDEF.DBF")), "old QENDEF");
      EXPECT_FALSE(FileExists(Gorvel("bckqen1.zip")));
    }
    // Never copied into the program folder here: that is the installer's own copy.
    EXPECT_FALSE(FileExists(Program("QENDEF.DBF")));
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(TableRefresh, TablesMissingFromTheDataFolder) {
  // QEN: a table that is not in the data folder is not put there.
  Unpacked("QENDEFUI.DBF", "new UI");
  Install("QENDEFUI.DBF");
  EXPECT_FALSE(FileExists(Gorvel("QENDEFUI.DBF")));
  // WEXLO: copied there at once, the folder made, without test or backup.
  Unpacked("WEXLOSF.DBF", "new WEXLO", {2020, 1, 1, 1, 1, 2});
  Install("WEXLOSF.DBF");
  EXPECT_EQ(Bytes(Tismur("WEXLOSF.DBF")), "new WEXLO");
  EXPECT_EQ(test::ListedTime(Tismur("WEXLOSF.DBF")), "01.01.20 01:01:02");
  EXPECT_FALSE(FileExists(Tismur("bckwexlo1.zip")));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(TableRefresh, BackupsHoldTheGroupsFilesInOrderAsTheyAreNow) {
  const DateTime older{2024, 6, 1, 7, 0, 0};
  // The package lists QENDEF.NTX before QENDEF.DBF: the index is refreshed first, so the
  // backup taken for the main table holds the new index. QENDEFUI.DBF is missing.
  InDataFolder(Gorvel("QENDEF.DBF"), "old QENDEF", older);
  InDataFolder(Gorvel("QENDEF.NTX"), "old index", older);
  InDataFolder(Gorvel("QENDEFUI.NTX"), "old UI index", older);
  Unpacked("QENDEF.NTX", "new index");
  Unpacked("QENDEF.DBF", "new QENDEF");
  Install("QENDEF.NTX");
  EXPECT_FALSE(FileExists(Gorvel("bckqen1.zip")));  // only the main table takes a backup
  Install("QENDEF.DBF");
  EXPECT_EQ(Backup(Gorvel("bckqen1.zip")),
            (std::vector<std::string>{"QENDEF.DBF=old QENDEF", "QENDEF.NTX=new index",
                                      "QENDEFUI.NTX=old UI index"}));
  EXPECT_EQ(Bytes(Gorvel("QENDEF.DBF")), "new QENDEF");

  InDataFolder(Tismur("WEXLOSF.DBF"), "old WEXLO", older);
  InDataFolder(Tismur("WEXLOSF.NTX"), "old WEXLO index", older);
  Unpacked("wexlosf.dbf", "new WEXLO");
  Install("wexlosf.dbf");
  EXPECT_EQ(Backup(Tismur("bckwexlo1.zip")),
            (std::vector<std::string>{"WEXLOSF.DBF=old WEXLO", "WEXLOSF.NTX=old WEXLO index"}));
  EXPECT_EQ(Bytes(Tismur("WEXLOSF.DBF")), "new WEXLO");
}

// A file that lists more bytes than it gives when read, as one that shrinks while it is read:
// a link to a file of the kernel's that lists 4096 bytes and reads a few, made by the system's
// own ln (Wine starts a Unix program as it starts a Windows one) in the file's folder.
bool MakeShortReadingFile(const std::string& folder, const std::string& name) {
  const char* kernel_file = "/sys/devices/system/cpu/online";
  std::wstring command = L"/bin/ln -s " + Wide(kernel_file) + L" " + Wide(name);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(L"Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        Wide(folder).c_str(), &si, &pi)) {
    return false;
  }
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  // Wine does not wait for a Unix program's end: look until the link is there.
  for (int tries = 0; tries < 100; ++tries) {
    auto size = FileSize(folder + "\\" + name);
    auto bytes = ReadFileBytes(folder + "\\" + name);
    if (size && bytes && *size > bytes->size()) return true;
    ::Sleep(50);
  }
  return false;
}

// A backup file that cannot be read to its end is left out, as one that cannot be opened:
// the archive holds the others whole, and no box is shown.
TEST_F(TableRefresh, ABackupFileThatFailsPartWayIsLeftOut) {
  const DateTime older{2024, 6, 1, 7, 0, 0};
  InDataFolder(Gorvel("QENDEF.DBF"), "old QENDEF", older);
  InDataFolder(Gorvel("QENDEFUI.DBF"), "old UI", older);
  InDataFolder(Gorvel("QENDEFUI.NTX"), "old UI index", older);
  if (!MakeShortReadingFile(Gorvel(""), "QENDEF.NTX")) {
    GTEST_SKIP() << "no file here reads shorter than it lists";
  }
  Unpacked("QENDEF.DBF", "new QENDEF");
  Install("QENDEF.DBF");
  ::DeleteFileW(Wide(Gorvel("QENDEF.NTX")).c_str());
  EXPECT_EQ(Backup(Gorvel("bckqen1.zip")),
            (std::vector<std::string>{"QENDEF.DBF=old QENDEF", "QENDEFUI.DBF=old UI",
                                      "QENDEFUI.NTX=old UI index"}));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Bytes(Gorvel("QENDEF.DBF")), "new QENDEF");
}

TEST_F(TableRefresh, BackupNumbers) {
  const DateTime older{2024, 6, 1, 7, 0, 0};
  Unpacked("QENDEF.DBF", "new QENDEF");
  // 1 to 4 were made and 2 was deleted: the next is 2.
  for (int n : {1, 3, 4}) {
    ASSERT_TRUE(test::PutFile(Gorvel("bckqen" + std::to_string(n) + ".zip"), "kept"));
  }
  InDataFolder(Gorvel("QENDEF.DBF"), "second", older);
  Install("QENDEF.DBF");
  EXPECT_EQ(Backup(Gorvel("bckqen2.zip")), std::vector<std::string>{"QENDEF.DBF=second"});
  for (int n : {1, 3, 4}) EXPECT_EQ(Bytes(Gorvel("bckqen" + std::to_string(n) + ".zip")), "kept");
  // All 1000 taken: the last one is replaced.
  for (int n = 1; n <= 1000; ++n) {
    ASSERT_TRUE(WriteFileBytes(Gorvel("bckqen" + std::to_string(n) + ".zip"), "kept"));
  }
  InDataFolder(Gorvel("QENDEF.DBF"), "thousandth", older);
  Install("QENDEF.DBF");
  EXPECT_EQ(Backup(Gorvel("bckqen1000.zip")), std::vector<std::string>{"QENDEF.DBF=thousandth"});
  EXPECT_EQ(Bytes(Gorvel("bckqen999.zip")), "kept");
  EXPECT_FALSE(FileExists(Gorvel("bckqen1001.zip")));
}

TEST_F(TableRefresh, FailuresAreShownAndTheRefreshGoesOn) {
  const DateTime older{2024, 6, 1, 7, 0, 0};
  LSTART = true;  // the shell's own error display is not shown; the Part's boxes are
  // The backup cannot be made (a folder stands where the archive would go): the box, and
  // the table is copied all the same.
  test::MakeFoldersFor(Gorvel("bckqen1.zip\\x"));
  ASSERT_TRUE(FolderExists(Gorvel("bckqen1.zip")));
  InDataFolder(Gorvel("QENDEF.DBF"), "old QENDEF", older);
  Unpacked("QENDEF.DBF", "new QENDEF");
  Install("QENDEF.DBF");
  EXPECT_EQ(Bytes(Gorvel("QENDEF.DBF")), "new QENDEF");
  // The copy fails (the table is open in a program that shares no writing): the box.
  InDataFolder(Tismur("WEXLOSF.NTX"), "old index", older);
  UniqueFile held(::CreateFileW(Wide(Tismur("WEXLOSF.NTX")).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  Unpacked("WEXLOSF.NTX", "new index");
  Install("WEXLOSF.NTX");
  EXPECT_EQ(Bytes(Tismur("WEXLOSF.NTX")), "old index");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{
                         "Information|Ne mogu zipati QENDEF, QENDEFUI\r\n" +
                             Program("DATA\\GORVEL\\QENDEF.DBF"),
                         "Information|Nisam uspio zapisati datoteku " + Tismur("WEXLOSF.NTX")}));
}

TEST_F(TableRefresh, OtherEntriesAreLeftAlone) {
  Unpacked("FIN.EXE", "program");
  Unpacked("QENDEF.TXT", "notes");
  InDataFolder(Gorvel("QENDEF.TXT"), "old notes", {2020, 1, 1, 0, 0, 0});
  Install("FIN.EXE");
  Install("QENDEF.TXT");
  EXPECT_EQ(Bytes(Gorvel("QENDEF.TXT")), "old notes");
  EXPECT_FALSE(FileExists(Program("FIN.EXE")));
}

}  // namespace
}  // namespace voq
