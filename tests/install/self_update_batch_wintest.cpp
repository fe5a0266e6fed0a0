// The self-update's batch file run by the command interpreter, as the updater leaves it: the
// old updater and the staged new one in a program folder whose path holds blanks and
// parentheses (or national letters), "slfupd.bat" in the working folder and its variables in
// the environment that the command interpreter inherits. Each updater is a small program that
// says which copy of it was started.
#include "install/self_update_batch.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"
#include "support/install_fixtures.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

std::string Bytes(const std::string& path) { return ReadFileBytes(path).value_or("<missing>"); }

std::string CommandInterpreter() {
  wchar_t system[MAX_PATH];
  ::GetSystemDirectoryW(system, MAX_PATH);
  return Narrow(system) + "\\cmd.exe";
}

class Folder {
 public:
  explicit Folder(const std::string& program = "Program Files (x86)\\Prog")
      : program_(temp_.File(program)) {
    const std::string helper = Bytes(test::BuildFile("tests/install/voq-started.exe"));
    EXPECT_TRUE(helper.starts_with("MZ"));
    old_ = helper + "OLD";
    new_ = helper + "NEW";
    EXPECT_TRUE(test::PutFile(Exe(), old_));
    EXPECT_TRUE(test::PutFile(Staged(), new_));
    const SelfUpdateBatch batch = MakeSelfUpdateBatch(program_ + "\\VOQUPD.EXE", program_ + "\\");
    for (const SelfUpdateBatch::Variables* set : {&batch.paths, &batch.messages}) {
      for (const auto& [name, value] : *set) EXPECT_TRUE(SetEnvironmentText(name, value));
    }
    EXPECT_TRUE(WriteWholeText(std::string(kSelfUpdateBatch), batch.text));
  }

  std::string Exe() const { return program_ + "\\voqupd.exe"; }
  std::string Staged() const { return program_ + "\\VOQUPD.EXE.NEW"; }
  std::string Aside() const { return program_ + "\\voqupd.exe.old"; }
  // Which updater the file holds, whole: "OLD", "NEW", "<missing>" or "<other>".
  std::string Holds(const std::string& path) const {
    std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) return "<missing>";
    return *bytes == old_ ? "OLD" : *bytes == new_ ? "NEW" : "<other>";
  }

  // Runs the batch file to its end (its wait takes about three seconds) and waits for the
  // program that its start line started: which copy it was ("OLD" or "NEW"), or "" when none.
  std::string Run() {
    DeleteFilePath("started.txt");
    test::Program cmd(CommandInterpreter(), "/c " + std::string(kSelfUpdateBatch), temp_.Path(),
                      temp_.File("console.txt"));
    EXPECT_TRUE(cmd.Started());
    // Its exit status says nothing: Wine's interpreter takes the file's end byte 0x1A, after
    // the last line, for a command it cannot find.
    EXPECT_TRUE(cmd.WaitExit(std::chrono::seconds(60)).has_value());
    std::string started;
    test::WaitFor([&] { return (started = Bytes("started.txt")).size() == 5; });
    return started.size() == 5 ? started.substr(0, 3) : "";
  }
  std::string Console() const { return Bytes(temp_.File("console.txt")); }
  // What the console showed, read as the command interpreter wrote it into the file: in the
  // console's output code page, or without a console (here) in the ANSI code page.
  std::wstring ConsoleText() const {
    const std::string bytes = Console();
    UINT page = ::GetConsoleOutputCP();
    if (page == 0) page = CP_ACP;
    std::wstring text(bytes.size(), L'\0');
    int n = ::MultiByteToWideChar(page, 0, bytes.data(), static_cast<int>(bytes.size()),
                                  text.data(), static_cast<int>(text.size()));
    text.resize(n > 0 ? n : 0);
    return text;
  }

 private:
  test::TempFolder temp_;
  std::string program_;
  std::string old_, new_;
};

UniqueFile Hold(const std::string& path, DWORD share) {
  return UniqueFile(
      ::CreateFileW(Wide(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
}

// A replacement that fails leaves the old updater in place and starts it, and keeps the staged
// file; run again once the file is free (as the next self-update does), the new updater is put
// in place and started, the staged file is gone, and so is an old one left aside earlier.
TEST(SelfUpdateBatchRun, AFailedReplacementKeepsTheOldUpdaterAndAFreeOneIsPutInPlace) {
  struct Case {
    const char* what;
    bool hold_staged;  // else the old updater is held
    DWORD share;
  };
  const Case cases[] = {
      {"the staged file held by another program, nothing shared", true, 0},
      {"the old updater held with reading shared only", false, FILE_SHARE_READ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder f;
    {
      UniqueFile held = Hold(c.hold_staged ? f.Staged() : f.Exe(), c.share);
      ASSERT_TRUE(held.Valid());
      EXPECT_EQ(f.Run(), "OLD") << f.Console();
    }
    EXPECT_EQ(f.Holds(f.Exe()), "OLD");
    EXPECT_EQ(f.Holds(f.Staged()), "NEW");
    EXPECT_FALSE(FileExists(f.Aside()));

    ASSERT_TRUE(WriteFileBytes(f.Aside(), "left aside by an earlier run"));
    EXPECT_EQ(f.Run(), "NEW") << f.Console();
    EXPECT_EQ(f.Holds(f.Exe()), "NEW");
    EXPECT_FALSE(FileExists(f.Staged()));
    EXPECT_FALSE(FileExists(f.Aside()));
  }
}

// A folder with every national letter: the batch file finds the staged updater, puts it in
// place and starts it. Without the staged file it says so in its console, its own letters
// read right.
TEST(SelfUpdateBatchRun, AFolderWithNationalLettersIsFoundAndItsTextsReadRight) {
  Folder f("Računovodstvo Đakovo čćđšž ČĆĐŠŽ");
  EXPECT_EQ(f.Run(), "NEW") << f.Console();
  EXPECT_EQ(f.Holds(f.Exe()), "NEW");
  EXPECT_FALSE(FileExists(f.Staged()));
  EXPECT_FALSE(FileExists(f.Aside()));

  EXPECT_EQ(f.Run(), "") << f.Console();
  const std::wstring console = f.ConsoleText();
  EXPECT_NE(console.find(L"Nova verzije NIJE instalirana zbog gre\u0161ke u instalaciji"),
            std::wstring::npos)
      << f.Console();
  EXPECT_NE(console.find(L"Poku\u0161ajte ponoviti instalaciju"), std::wstring::npos);
}

// A read-only old updater is replaced all the same, and its copy moved aside (which keeps the
// mark) is deleted: left there, it would refuse the next self-update's move aside.
TEST(SelfUpdateBatchRun, AReadOnlyOldUpdaterIsReplacedAndNothingIsLeftAside) {
  Folder f;
  ASSERT_TRUE(::SetFileAttributesW(Wide(f.Exe()).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(f.Run(), "NEW") << f.Console();
  EXPECT_EQ(f.Holds(f.Exe()), "NEW");
  EXPECT_FALSE(FileExists(f.Staged()));
  EXPECT_FALSE(FileExists(f.Aside())) << f.Console();
}

}  // namespace
}  // namespace voq
