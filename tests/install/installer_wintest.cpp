// The installer on the real main window, in-process under Wine: packages in the download
// folder, programs in their folders, the rows of "Grid_2" as the update check leaves them.
// Boxes are answered by a scripted presenter, which also notes what the table showed when a
// box came up (the success box comes before the rescan and the report-only check).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "gui/gui.h"
#include "install/install.h"
#include "install/install_rules.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"
#include "platform/zip_files.h"
#include "server/server.h"
#include "shell/shell.h"
#include "support/gui_probe.h"
#include "support/gui_script.h"
#include "support/install_fixtures.h"
#include "support/main_window_test.h"
#include "support/scripted_presenter.h"
#include "support/stamps.h"
#include "support/win_driver.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

using test::Bytes;

const DosDateTime kJuly = DosFromDateTime({2024, 7, 15, 10, 0, 0});
const DosDateTime kMarch = DosFromDateTime({2024, 3, 2, 8, 30, 4});

// The new versions that the packages bring: stamped, so newer than the installed files, which
// carry no stamp.
const std::string kNewFin = test::StampedExe(test::TextStamp("FIN (v2.2)"));
const std::string kNewPla = test::StampedExe(test::TextStamp("PLA (v5.2)"));
const std::string kNewUpdater = test::StampedExe(test::TextStamp("VOQ update (v2.42)"));

constexpr const char* kFinUrl = "Klijent/Centrala/Financije/FIN/FIN.EXE.zip";
constexpr const char* kFinPackage =
    "VOQUPD\\UPDATE\\Klijent\\Centrala\\Financije\\FIN\\FIN.EXE.zip";
constexpr const char* kFinUnpacked = "VOQUPD\\UPDATE\\Klijent\\Centrala\\Financije\\FIN\\";
constexpr const char* kPlaUrl = "Klijent/Centrala/Place/PLA/PLA.EXE.zip";
constexpr const char* kPlaPackage = "VOQUPD\\UPDATE\\Klijent\\Centrala\\Place\\PLA\\PLA.EXE.zip";

constexpr const char* kNoServer = "127.0.0.62";  // nothing listens there
constexpr const char* kSuccessText =
    "Nove verzije su uspješno instalirane...\r\n\r\nOva poruka će se zatvoriti za 10 sekundi";

// Notes the statuses of "Grid_2" and the text of "Label_4" whenever a box comes up, then
// answers as scripted.
class NotingPresenter : public test::ScriptedPresenter {
 public:
  gui::BoxAnswer Present(const gui::BoxRequest& request) override {
    std::vector<std::string> statuses;
    gui::Window& win = gui::GetWindow(kMainWindowName);
    gui::Table& grid = win.GetTable("Grid_2");
    for (int r = 1; r <= grid.RowCount(); ++r) statuses.push_back(grid.Cell(r, 1));
    statuses_at_box.push_back(statuses);
    label_at_box.push_back(win.GetLabel("Label_4").Text());
    return ScriptedPresenter::Present(request);
  }
  void Forget() {
    Clear();
    statuses_at_box.clear();
    label_at_box.clear();
  }
  std::vector<std::vector<std::string>> statuses_at_box;
  std::vector<std::string> label_at_box;
};

class Installer : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // No server here: the report-only check after a success stops at its connectivity probe.
    Deployment d;
    d.server_host = kNoServer;
    OverrideDeployment(d);
    ASSERT_TRUE(test::PutFile(Fin("FIN.EXE"), "old FIN"));
    ASSERT_TRUE(test::PutFile(Pla("PLA.EXE"), "old PLA"));
  }
  std::string Fin(const std::string& name) const { return temp_.File("prog\\FIN\\" + name); }
  std::string Pla(const std::string& name) const { return temp_.File("prog\\PLA\\" + name); }
  gui::Table& Grid() { return win_->GetTable("Grid_2"); }
  gui::Button& InstallButton() { return win_->GetButton("instaliraj"); }
  std::string Status(int row) { return Grid().Cell(row, 1); }
  void AddRow(const std::string& url, const std::string& exe, const std::string& status = "0",
              const std::string& program = "FIN (v2.2)", const std::string& page_version = "2.2") {
    Grid().AddRow({status, program, "Financije", page_version, "", "", exe, "10:00:00", "15.07.24",
                   url, "T", ""});
  }
  void PutFinPackage(std::vector<ZipInput> entries) {
    ASSERT_TRUE(test::PutArchive(kFinPackage, entries));
  }
  bool CountingDown() { return win_->GetTimer("brojac").Enabled(); }
  // A run that left only rows no retry can install: no count-down and no success box; the
  // window says so (`text` in "Label_4") and offers "izlaz". An interactive run has first
  // rescanned (which empties "Grid_2") and reported the versions now installed (the report's
  // stop box: no server here); an automatic one ends after its pass, the table as it left it.
  void ExpectRowsLeft(std::string_view text = kNotInstalledText) {
    EXPECT_FALSE(CountingDown());
    if (LSTART) {
      EXPECT_TRUE(Boxes().empty());
    } else {
      EXPECT_EQ(Boxes(), std::vector<std::string>{ReportStopBox()});
      EXPECT_EQ(Grid().RowCount(), 0);
      // The report could not reach the server: the scan's "provjeri" gives way to "izlaz".
      EXPECT_FALSE(win_->GetButton("provjeri").Visible());
    }
    EXPECT_EQ(win_->GetLabel("Label_4").Text(), text);
    EXPECT_TRUE(win_->GetLabel("Label_4").Visible());
    EXPECT_FALSE(InstallButton().Visible());
    EXPECT_TRUE(win_->GetButton("izlaz").Visible());
    EXPECT_EQ(InstallButton().Caption(), "Instaliraj");
    EXPECT_EQ(nInstallTicks, 0);
  }
  // The program's file held open as a running program holds it (no writing shared).
  static UniqueFile Hold(const std::string& path) {
    return UniqueFile(::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
  }
  // A run over a row whose program is in use: it fails and the count-down begins. The program
  // runs as long as the returned handle lives.
  UniqueFile FailWithProgramInUse() {
    PutFinPackage({{"FIN.EXE", kNewFin, kJuly}});
    AddRow(kFinUrl, Fin("FIN.EXE"));
    UniqueFile running = Hold(Fin("FIN.EXE"));
    EXPECT_TRUE(running);
    INSTALIRAJ();
    EXPECT_TRUE(CountingDown());
    return running;
  }
  // The boxes shown, as "title|text|seconds".
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const gui::BoxRequest& b : boxes_.Shown()) {
      out.push_back(b.title + "|" + b.text + "|" + std::to_string(b.timeout_seconds));
    }
    return out;
  }
  // The report-only check's stop box: no server here.
  static std::string ReportStopBox() {
    return std::string("Stop|Server ") + kNoServer +
           " nije dostupan.\r\nProvjerite internet vezu te pokušajte ponoviti postupak "
           "ažuriranja.|0";
  }
  // What a successful run shows: the success box, then the report-only check's stop box.
  std::vector<std::string> SuccessBoxes() const {
    return {std::string("OK|") + kSuccessText + "|10", ReportStopBox()};
  }

  test::TempFolder temp_;
  NotingPresenter boxes_;
};

TEST_F(Installer, InstallsEveryEntryKeepingItsTimeAndMarksTheRow) {
  const std::string new_fin = test::StampedExe(test::TextStamp("FIN (v2.2)"));
  PutFinPackage({{"FIN.EXE", new_fin, kJuly}, {"FIN.HLP", "help", kMarch}});
  AddRow(kFinUrl, Fin("FIN.EXE"));
  CDIR[1] = temp_.File("prog\\FIN");
  COPIS[1] = "Financije";
  win_->GetLabel("Label_4").SetText("Nove verzije su prikazane u tablici");
  InstallButton().Show();

  INSTALIRAJ();

  EXPECT_EQ(Bytes(Fin("FIN.EXE")), new_fin);
  EXPECT_EQ(Bytes(Fin("FIN.HLP")), "help");
  EXPECT_EQ(test::ListedTime(Fin("FIN.EXE")), "15.07.24 10:00:00");
  EXPECT_EQ(test::ListedTime(Fin("FIN.HLP")), "02.03.24 08:30:04");
  EXPECT_EQ(Bytes(std::string(kFinUnpacked) + "FIN.EXE"), new_fin);  // unpacked beside it
  std::string package = kFinPackage;
  EXPECT_EQ(test::LogFileTexts(),
            (std::vector<std::string>{"Datoteka za instalaciju:" + package, "Raspakiran:" + package,
                                      "Instaliran:" + package, "Instaliran:" + package}));
  EXPECT_EQ(Boxes(), SuccessBoxes());
  ASSERT_EQ(boxes_.statuses_at_box.size(), 2u);
  EXPECT_EQ(boxes_.statuses_at_box[0], std::vector<std::string>{"2"});
  EXPECT_EQ(boxes_.label_at_box[0], "");
  // After the box the rescan lists the version now installed.
  gui::Table& installed = win_->GetTable("Grid_1");
  ASSERT_EQ(installed.RowCount(), 1);
  EXPECT_EQ(installed.Cell(1, 1), "FIN (v2.2)");
  EXPECT_EQ(installed.Cell(1, 3), "2.2");
  EXPECT_FALSE(InstallButton().Visible());
  EXPECT_FALSE(CountingDown());
  EXPECT_FALSE(OperationRunning());
}

TEST_F(Installer, RowsWithoutAPackageForTheProgramEndAsASuccess) {
  // The placeholder row names no package; a package without the program's name is not
  // unpacked, but the copies an earlier run unpacked are deleted.
  PutFinPackage({{"OTHER.EXE", "x", kJuly}, {"README.TXT", "y", kJuly}});
  ASSERT_TRUE(test::PutFile(std::string(kFinUnpacked) + "README.TXT", "earlier copy"));
  Grid().AddRow({"0", "Trenutno nema novih verzija..."});
  AddRow(kFinUrl, Fin("FIN.EXE"));
  INSTALIRAJ();
  EXPECT_EQ(test::LogFileTexts(),
            (std::vector<std::string>{"Datoteka za instalaciju:VOQUPD\\UPDATE\\",
                                      std::string("Datoteka za instalaciju:") + kFinPackage}));
  EXPECT_FALSE(FileExists(std::string(kFinUnpacked) + "README.TXT"));
  EXPECT_FALSE(FileExists(std::string(kFinUnpacked) + "OTHER.EXE"));
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), "old FIN");
  EXPECT_EQ(Boxes(), SuccessBoxes());
  EXPECT_EQ(boxes_.statuses_at_box[0], (std::vector<std::string>{"0", "0"}));
}

TEST_F(Installer, AnEmptyTableEndsAsASuccess) {
  INSTALIRAJ();
  EXPECT_TRUE(test::LogFileTexts().empty());
  EXPECT_EQ(Boxes(), SuccessBoxes());
}

TEST_F(Installer, ProgramsInUseAreMarkedAndTheCountDownStarts) {
  PutFinPackage({{"FIN.EXE", kNewFin, kJuly}});
  ASSERT_TRUE(test::PutArchive(kPlaPackage, std::vector<ZipInput>{{"PLA.EXE", kNewPla, kJuly}}));
  AddRow(kFinUrl, Fin("FIN.EXE"), "0", "FIN (v2.2)");
  AddRow(kPlaUrl, Pla("PLA.EXE"), "0", "PLA (v5.1)");
  UniqueFile fin_running(::CreateFileW(Wide(Fin("FIN.EXE")).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
  UniqueFile pla_running(::CreateFileW(Wide(Pla("PLA.EXE")).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(fin_running && pla_running);

  INSTALIRAJ();

  EXPECT_EQ(Status(1), "1");
  EXPECT_EQ(Status(2), "1");
  EXPECT_EQ(win_->GetLabel("Label_4").Text(),
            "Program PLA (v5.1) nije moguće instalirati jer korisnici rade. Završite rad u "
            "programu i kliknite INSTALIRAJ");
  EXPECT_TRUE(CountingDown());
  EXPECT_FALSE(InstallButton().Enabled());
  EXPECT_EQ(InstallButton().Caption(), "Instaliraj");
  EXPECT_TRUE(Boxes().empty());
  std::string fin = kFinPackage, pla = kPlaPackage;
  EXPECT_EQ(test::LogFileTexts(),
            (std::vector<std::string>{"Datoteka za instalaciju:" + fin, "Raspakiran:" + fin,
                                      "Datoteka za instalaciju:" + pla, "Raspakiran:" + pla}));
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), "old FIN");
}

TEST_F(Installer, AMissingProgramCountsAsInUse) {
  PutFinPackage({{"FIN.EXE", kNewFin, kJuly}});
  AddRow(kFinUrl, Fin("GONE\\FIN.EXE"));
  INSTALIRAJ();
  EXPECT_EQ(Status(1), "1");
  EXPECT_TRUE(CountingDown());
}

TEST_F(Installer, AnInstalledRowIsUnpackedAgainButNotInstalled) {
  PutFinPackage({{"FIN.EXE", kNewFin, kJuly}});
  AddRow(kFinUrl, Fin("FIN.EXE"), "2");
  INSTALIRAJ();
  EXPECT_EQ(Bytes(std::string(kFinUnpacked) + "FIN.EXE"), kNewFin);
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), "old FIN");
  std::string package = kFinPackage;
  EXPECT_EQ(test::LogFileTexts(), (std::vector<std::string>{"Datoteka za instalaciju:" + package,
                                                            "Raspakiran:" + package}));
  EXPECT_EQ(Boxes(), SuccessBoxes());
  EXPECT_EQ(boxes_.statuses_at_box[0], std::vector<std::string>{"2"});
}

// A row is installed whole or not at all: the program's own file goes last, and only when
// every other entry is in place, so that the program keeps its old version (and the next check
// offers the row again) while a file of the row is missing. The failed copy is logged in every
// mode; the retry installs the row whole once the file is free.
TEST_F(Installer, AFailedCopyKeepsTheOldProgramAndTheRetryInstallsTheRowWhole) {
  PutFinPackage({{"FIN.EXE", kNewFin, kJuly},
                 {"FIN.DLL", "new library", kJuly},
                 {"FIN.HLP", "new help", kJuly}});
  ASSERT_TRUE(test::PutFile(Fin("FIN.DLL"), "library in use"));
  AddRow(kFinUrl, Fin("FIN.EXE"), "1");
  UniqueFile held(::CreateFileW(Wide(Fin("FIN.DLL")).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  LSTART = true;  // nobody watches: the shell shows no error display

  INSTALIRAJ();

  EXPECT_EQ(Bytes(Fin("FIN.EXE")), "old FIN");
  EXPECT_EQ(Bytes(Fin("FIN.DLL")), "library in use");
  EXPECT_EQ(Bytes(Fin("FIN.HLP")), "new help");
  const std::string package = kFinPackage;
  auto texts = test::LogFileTexts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], "Datoteka za instalaciju:" + package);
  EXPECT_EQ(texts[1], "Raspakiran:" + package);
  EXPECT_TRUE(texts[2].starts_with("Kopiranje nije uspjelo " + std::string(kFinUnpacked) +
                                   "FIN.DLL->" + Fin("FIN.DLL") +
                                   " [SHFileOperationW failed][error="))
      << texts[2];
  EXPECT_TRUE(texts[2].ends_with("]"));
  EXPECT_EQ(texts[3], "Instaliran:" + package);  // FIN.DLL
  EXPECT_EQ(texts[4], "Instaliran:" + package);  // FIN.HLP; FIN.EXE is not copied
  EXPECT_EQ(Status(1), "1");
  EXPECT_TRUE(CountingDown());
  EXPECT_TRUE(Boxes().empty());

  // The other program ends: the tenth tick installs the row whole.
  held.Reset();
  for (int tick = 1; tick <= 10; ++tick) INSTALIRAJBROJAC(false);
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), kNewFin);
  EXPECT_EQ(Bytes(Fin("FIN.DLL")), "new library");
  EXPECT_EQ(Boxes(), SuccessBoxes());
  EXPECT_EQ(boxes_.statuses_at_box[0], std::vector<std::string>{"2"});
  EXPECT_FALSE(CountingDown());
}

// A data-folder table that the refresh could not write fails its row as a failed copy does:
// its box comes as before, the entry is copied into the program folder all the same, and the
// program keeps its old version.
TEST_F(Installer, ADataFolderTableThatCannotBeWrittenFailsItsRow) {
  PutFinPackage({{"FIN.EXE", kNewFin, kJuly}, {"QENDEF.DBF", "new table", kJuly}});
  const std::string table = Fin("DATA\\GORVEL\\QENDEF.DBF");
  ASSERT_TRUE(test::PutFile(table, "old table"));
  ASSERT_TRUE(test::SetLocalTime(table, {2024, 7, 1, 9, 0, 0}));
  AddRow(kFinUrl, Fin("FIN.EXE"));
  UniqueFile held(::CreateFileW(Wide(table).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  LSTART = true;
  INSTALIRAJ();
  held.Reset();
  EXPECT_EQ(Bytes(table), "old table");
  EXPECT_EQ(Bytes(Fin("QENDEF.DBF")), "new table");
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), "old FIN");
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{"Information|Nisam uspio zapisati datoteku " + table + "|0"});
  auto texts = test::LogFileTexts();
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                          [&](const std::string& t) {
                            return t.starts_with("Kopiranje nije uspjelo ") &&
                                   t.find("->" + table + " [") != std::string::npos;
                          }),
            1);
  EXPECT_EQ(Status(1), "0");
  EXPECT_TRUE(CountingDown());
}

// The package's program is read as the scan reads it, and installed only when it is newer
// than the installed one: a package left from an earlier version (a maker who put up the page
// first) is refused, the row keeps its status, no retry tries it again, and the next check
// tries again. A program that already carries the package's version, the one its page
// offers, counts as installed: nothing is left to do.
TEST_F(Installer, APackageWhoseProgramIsNotNewerIsRefused) {
  ASSERT_TRUE(test::PutFile(Fin("FIN.EXE"), test::StampedExe(test::TextStamp("FIN (v2.2)"))));
  enum class End { kRefused, kInstalledAlready, kInstalled };
  struct Case {
    const char* what;
    std::string program;       // FIN.EXE as the package brings it
    const char* page_version;  // what the page offered
    End end;
    const char* offered;  // its version in the log of a refusal
  };
  const Case cases[] = {
      {"older", test::StampedExe(test::TextStamp("FIN (v2.1)")), "2.2", End::kRefused, "2.1"},
      {"the same, older than the page",
       test::StampedExe(test::TextStamp("FIN (v2.2)") + "other build"), "2.3", End::kRefused,
       "2.2"},
      {"no stamp", "MZ no stamp", "2.2", End::kRefused, ""},
      {"the same as the page", test::StampedExe(test::TextStamp("FIN (v2.2)") + "other build"),
       "2.2", End::kInstalledAlready, nullptr},
      {"the same, written otherwise", test::StampedExe(test::TextStamp("FIN (v2.20)")), "2.2",
       End::kInstalledAlready, nullptr},
      {"newer than the page", test::StampedExe(test::TextStamp("FIN (v2.3)")), "2.2",
       End::kInstalled, nullptr},
  };
  const std::string package = kFinPackage;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::DeleteFileW(L"update.log");
    Grid().DeleteAllRows();
    boxes_.Forget();
    PutFinPackage({{"FIN.HLP", "new help", kJuly}, {"FIN.EXE", c.program, kJuly}});
    AddRow(kFinUrl, Fin("FIN.EXE"), "1", "FIN (v2.2)", c.page_version);
    const std::string installed = Bytes(Fin("FIN.EXE"));
    // An automatic run's end keeps the table as the run left it.
    LSTART = c.end == End::kRefused;
    INSTALIRAJ();
    const std::vector<std::string> unpacked = {"Datoteka za instalaciju:" + package,
                                               "Raspakiran:" + package};
    switch (c.end) {
      case End::kRefused: {
        std::vector<std::string> refused = unpacked;
        refused.push_back("Paket odbijen zbog verzije:" + package + " Verzija:" + c.offered +
                          " Na disku je:2.2");
        EXPECT_EQ(test::LogFileTexts(), refused);
        EXPECT_EQ(Bytes(Fin("FIN.EXE")), installed);
        EXPECT_FALSE(FileExists(Fin("FIN.HLP")));
        EXPECT_EQ(Status(1), "1");
        ExpectRowsLeft();
        break;
      }
      case End::kInstalledAlready:
        EXPECT_EQ(test::LogFileTexts(), unpacked);
        EXPECT_EQ(Bytes(Fin("FIN.EXE")), installed);  // nothing copied
        EXPECT_FALSE(FileExists(Fin("FIN.HLP")));
        EXPECT_EQ(Boxes(), SuccessBoxes());
        EXPECT_EQ(boxes_.statuses_at_box[0], std::vector<std::string>{"2"});
        break;
      case End::kInstalled:
        EXPECT_EQ(Bytes(Fin("FIN.EXE")), c.program);
        EXPECT_EQ(Bytes(Fin("FIN.HLP")), "new help");
        EXPECT_EQ(Boxes(), SuccessBoxes());
        ASSERT_TRUE(test::PutFile(Fin("FIN.EXE"), installed));
        break;
    }
    DeleteFilePath(Fin("FIN.HLP"));
    win_->GetButton("izlaz").Hide();
  }
}

// A Windows program is read for its version resource, as the scan reads it.
TEST_F(Installer, AWindowsProgramsVersionIsItsResourceStamp) {
  const std::string winprog = Bytes(test::BuildFile("tests/inventory/fixtures/winprog.exe"));
  ASSERT_FALSE(winprog.empty());
  ASSERT_TRUE(test::PutFile(Fin("FIN.EXE"), test::StampedExe(test::TextStamp("FIN (v5.0)"))));
  PutFinPackage({{"FIN.EXE", winprog, kJuly}});  // "[PRG_VERZIJA]" 5.10
  AddRow(kFinUrl, Fin("FIN.EXE"));
  INSTALIRAJ();
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), winprog);
  EXPECT_EQ(Boxes(), SuccessBoxes());

  // Installed again over itself: the same version, refused.
  ::DeleteFileW(L"update.log");
  boxes_.Forget();
  Grid().DeleteAllRows();
  AddRow(kFinUrl, Fin("FIN.EXE"));
  INSTALIRAJ();
  const std::string package = kFinPackage;
  EXPECT_EQ(test::LogFileTexts().back(),
            "Paket odbijen zbog verzije:" + package + " Verzija:5.10 Na disku je:5.10");
  ExpectRowsLeft();
}

TEST_F(Installer, EachRowIsTestedOnItsOwn) {
  // The first package holds its program; the second does not hold the second program.
  PutFinPackage({{"FIN.EXE", kNewFin, kJuly}});
  ASSERT_TRUE(test::PutArchive(kPlaPackage, std::vector<ZipInput>{{"FIN.EXE", "wrong", kJuly}}));
  AddRow(kFinUrl, Fin("FIN.EXE"));
  AddRow(kPlaUrl, Pla("PLA.EXE"));
  INSTALIRAJ();
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), kNewFin);
  EXPECT_FALSE(FileExists(Pla("FIN.EXE")));
  EXPECT_EQ(boxes_.statuses_at_box[0], (std::vector<std::string>{"2", "0"}));
}

TEST_F(Installer, CountDownCaptionsAndTheRetryOnTheTenthTick) {
  UniqueFile running = FailWithProgramInUse();

  std::vector<std::string> captions;
  for (int tick = 1; tick <= 9; ++tick) {
    INSTALIRAJBROJAC(false);
    captions.push_back(InstallButton().Caption());
    EXPECT_TRUE(InstallButton().Enabled());
    EXPECT_TRUE(InstallButton().Visible());
  }
  EXPECT_EQ(captions,
            (std::vector<std::string>{"Instaliraj[9]", "Instaliraj[8]", "Instaliraj[7]",
                                      "Instaliraj[6]", "Instaliraj[5]", "Instaliraj[4]",
                                      "Instaliraj[3]", "Instaliraj[2]", "Instaliraj[1]"}));
  // The tenth tick runs the installer again; the program is still in use.
  INSTALIRAJBROJAC(false);
  EXPECT_EQ(nInstallTicks, 0);
  EXPECT_TRUE(CountingDown());
  EXPECT_FALSE(InstallButton().Enabled());
  EXPECT_EQ(InstallButton().Caption(), "Instaliraj[10]");
  INSTALIRAJBROJAC(false);
  EXPECT_EQ(InstallButton().Caption(), "Instaliraj[9]");

  // The user ends the program; the next retry installs it.
  running.Reset();
  for (int tick = 2; tick <= 10; ++tick) INSTALIRAJBROJAC(false);
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), kNewFin);
  EXPECT_EQ(Boxes(), SuccessBoxes());
  EXPECT_EQ(boxes_.statuses_at_box[0], std::vector<std::string>{"2"});
  EXPECT_FALSE(CountingDown());
  EXPECT_EQ(nInstallTicks, 0);
  EXPECT_FALSE(InstallButton().Visible());
  // The count-down is over: the next check that offers the button shows no count.
  EXPECT_EQ(InstallButton().Caption(), "Instaliraj");
}

TEST_F(Installer, PressedDuringTheCountDownTheCountGoesOnFromWhereItStood) {
  UniqueFile running = FailWithProgramInUse();
  for (int tick = 1; tick <= 4; ++tick) INSTALIRAJBROJAC(false);
  ASSERT_EQ(InstallButton().Caption(), "Instaliraj[6]");
  InstallButton().Click();  // runs at once; the program is still in use
  EXPECT_EQ(InstallButton().Caption(), "Instaliraj");
  EXPECT_FALSE(InstallButton().Enabled());
  EXPECT_TRUE(CountingDown());
  EXPECT_EQ(nInstallTicks, 4);
  INSTALIRAJBROJAC(false);
  EXPECT_EQ(InstallButton().Caption(), "Instaliraj[5]");
}

// The timer "brojac" of the main window drives the count-down (its interval shortened here
// through the kit's timer): the retry installs the program once it is no longer in use.
TEST_F(Installer, TheTimerRetriesUntilTheProgramIsFree) {
  UniqueFile running = FailWithProgramInUse();
  win_->GetTimer("brojac").SetInterval(20);
  // Two retries while the program runs.
  auto retries = [&] {
    auto texts = test::LogFileTexts();
    return std::count(texts.begin(), texts.end(), std::string("Raspakiran:") + kFinPackage);
  };
  ASSERT_TRUE(test::PumpUntil([&] { return retries() >= 3; }, 20000));
  EXPECT_TRUE(Boxes().empty());
  running.Reset();
  ASSERT_TRUE(test::PumpUntil([&] { return !Boxes().empty(); }, 20000));
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), kNewFin);
  EXPECT_EQ(Boxes(), SuccessBoxes());
  EXPECT_FALSE(CountingDown());
}

// The file name Windows gives a file as its short (8.3) name.
std::string ShortFileName(const std::string& path) {
  wchar_t buf[MAX_PATH];
  DWORD n = ::GetShortPathNameW(Wide(path).c_str(), buf, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return "";
  std::string short_path = Narrow(std::wstring_view(buf, n));
  return short_path.substr(short_path.rfind('\\') + 1);
}

// A package refused for an entry's name is not installed: the other rows are, and the refused
// row keeps its status and fails the run. No retry can mend it: no count-down follows.
TEST_F(Installer, HostilePackagesTouchNothingAndFailTheirRow) {
  // The package's other name, the one its folder lists for programs that know only 8.3 names.
  ASSERT_TRUE(test::PutArchive(kFinPackage, std::vector<ZipInput>{{"FIN.EXE", "new", kJuly}}));
  const std::string short_name = ShortFileName(kFinPackage);
  ASSERT_FALSE(short_name.empty());
  ASSERT_NE(Upper(short_name), "FIN.EXE.ZIP");
  struct Case {
    const char* what;
    std::vector<ZipInput> entries;
    const char* refused;  // the entry named in the log, or nullptr
  };
  const Case cases[] = {
      {"a parent folder",
       {{"FIN.EXE", "new", kJuly}, {"../FIN.EXE", "escape", kJuly}},
       "../FIN.EXE"},
      {"backslashes", {{"..\\..\\..\\FIN.EXE", "escape", kJuly}}, "..\\..\\..\\FIN.EXE"},
      {"a drive", {{"C:\\FIN.EXE", "escape", kJuly}}, "C:\\FIN.EXE"},
      {"a folder part", {{"sub/FIN.EXE", "deeper", kJuly}}, "sub/FIN.EXE"},
      {"a folder entry", {{"sub/", "", kJuly}, {"FIN.EXE", "new", kJuly}}, "sub/"},
      {"a device", {{"FIN.EXE", "new", kJuly}, {"CON", "dev", kJuly}}, "CON"},
      {"a line break", {{"FIN.EXE\r\nInstaliran:x", "new", kJuly}}, "FIN.EXE??Instaliran:x"},
      {"a pattern", {{"FIN*.EXE", "new", kJuly}}, "FIN*.EXE"},
      // Windows drops a trailing dot or blank: these would be copied onto FIN.EXE.
      {"a trailing dot", {{"FIN", "x", kJuly}, {"FIN.EXE.", "new", kJuly}}, "FIN.EXE."},
      {"a trailing blank", {{"FIN", "x", kJuly}, {"FIN.EXE ", "new", kJuly}}, "FIN.EXE "},
      // Unpacked beside the package, it would be the package: deleted before it is read.
      {"the package's own name",
       {{"FIN.EXE", "new", kJuly}, {"fin.exe.ZIP", "inner", kJuly}},
       "fin.exe.ZIP"},
      // Another name of the package file: its earlier copy would be the package too.
      {"the package's short name",
       {{"FIN.EXE", "new", kJuly}, {short_name, "inner", kJuly}},
       short_name.c_str()},
      // On a file system blind to case both land on one file, the later one winning.
      {"one name in two cases", {{"FIN.EXE", "new", kJuly}, {"fin.exe", "tiny", kJuly}}, "fin.exe"},
      {"one name twice",
       {{"FIN.HLP", "help", kJuly}, {"FIN.EXE", "new", kJuly}, {"FIN.HLP", "other", kJuly}},
       "FIN.HLP"},
  };
  LSTART = true;  // an automatic run's end keeps the table as the run left it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::DeleteFileW(L"update.log");
    Grid().DeleteAllRows();
    boxes_.Forget();
    ASSERT_TRUE(test::PutArchive(kFinPackage, c.entries));
    ASSERT_TRUE(test::PutArchive(kPlaPackage, std::vector<ZipInput>{{"PLA.EXE", kNewPla, kJuly}}));
    AddRow(kFinUrl, Fin("FIN.EXE"));
    AddRow(kPlaUrl, Pla("PLA.EXE"));
    INSTALIRAJ();
    EXPECT_EQ(ShortFileName(kFinPackage), short_name);
    std::string fin = kFinPackage, pla = kPlaPackage;
    EXPECT_EQ(test::LogFileTexts(),
              (std::vector<std::string>{"Datoteka za instalaciju:" + fin,
                                        std::string("Paket odbijen zbog datoteke:") + c.refused,
                                        "Datoteka za instalaciju:" + pla, "Raspakiran:" + pla,
                                        "Instaliran:" + pla}));
    EXPECT_EQ(Bytes(Fin("FIN.EXE")), "old FIN");
    EXPECT_TRUE(FileExists(kFinPackage));
    EXPECT_FALSE(FileExists(temp_.File("FIN.EXE")));
    EXPECT_FALSE(FileExists(temp_.File("VOQUPD\\FIN.EXE")));
    EXPECT_FALSE(FileExists(std::string(kFinUnpacked) + "FIN.EXE"));
    EXPECT_FALSE(FileExists(temp_.File("prog\\FIN\\sub\\FIN.EXE")));
    EXPECT_FALSE(FileExists(Fin("FIN.HLP")));
    EXPECT_EQ(Bytes(Pla("PLA.EXE")), kNewPla);
    EXPECT_EQ(Status(1), "0");
    EXPECT_EQ(Status(2), "2");
    ExpectRowsLeft();  // no success box
    win_->GetButton("izlaz").Hide();
    ASSERT_TRUE(test::PutFile(Pla("PLA.EXE"), "old PLA"));
  }
}

// A package that the check stored but that cannot be read, or unpacked whole, fails its row:
// nothing of it is copied, the log names it, the row keeps its status, and no success box says
// it was installed. No retry over the same package can mend it: no count-down.
TEST_F(Installer, DamagedPackagesFailTheirRow) {
  std::vector<ZipInput> entries = {{"FIN.EXE", kNewFin, kJuly},
                                   {"FIN.DBF", std::string(40000, 't'), kJuly},
                                   {"FIN.HLP", "new help", kJuly}};
  auto archive = BuildZipArchive(entries);
  ASSERT_TRUE(archive);
  std::string corrupt = *archive;  // one entry's data altered: its CRC is wrong
  size_t at = corrupt.find("FIN.DBF") + 7 + 20;
  corrupt[at] = static_cast<char>(corrupt[at] ^ 0xff);
  struct Case {
    const char* what;
    std::optional<std::string> package;  // nothing: no package file
    bool unpacked;                       // the package was read, and is logged as unpacked
  };
  const Case cases[] = {
      {"not an archive", "<html>404 Not Found</html>", false},
      {"cut", archive->substr(0, archive->size() / 2), false},
      {"missing", std::nullopt, false},
      {"a corrupt entry", corrupt, false},
  };
  const std::string package = kFinPackage;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::DeleteFileW(L"update.log");
    ::DeleteFileW(Wide(package).c_str());
    Grid().DeleteAllRows();
    boxes_.Forget();
    if (c.package) {
      ASSERT_TRUE(test::PutFile(kFinPackage, *c.package));
    }
    ASSERT_TRUE(test::PutFile(Fin("FIN.DBF"), "good table"));
    AddRow(kFinUrl, Fin("FIN.EXE"));
    LSTART = true;
    INSTALIRAJ();
    EXPECT_EQ(test::LogFileTexts(),
              (std::vector<std::string>{"Datoteka za instalaciju:" + package,
                                        "Paket nije moguće raspakirati:" + package}));
    EXPECT_EQ(Bytes(Fin("FIN.EXE")), "old FIN");
    EXPECT_EQ(Bytes(Fin("FIN.DBF")), "good table");
    EXPECT_FALSE(FileExists(Fin("FIN.HLP")));
    EXPECT_EQ(Status(1), "0");
    ExpectRowsLeft();
    win_->GetButton("izlaz").Hide();
  }
  EXPECT_FALSE(FileExists(std::string(kFinUnpacked) + "FIN.DBF"));

  // A row installed earlier in this window stays so, whatever became of its package.
  ::DeleteFileW(L"update.log");
  Grid().DeleteAllRows();
  AddRow(kFinUrl, Fin("FIN.EXE"), "2");
  INSTALIRAJ();
  EXPECT_EQ(test::LogFileTexts(), std::vector<std::string>{"Datoteka za instalaciju:" + package});
  EXPECT_EQ(Boxes(), SuccessBoxes());
}

// An earlier run's unpacked copy that cannot be deleted or replaced (held open by a program
// that shares no deleting) is not what the package holds now: this try could not unpack the
// package whole, so nothing of it is installed, and the log names the file and why. The
// package is sound: the count-down follows, and once the file is let go the retry installs
// the row whole.
TEST_F(Installer, AnUnpackedCopyHeldOpenIsRetriedOnceItIsLetGo) {
  PutFinPackage({{"FIN.EXE", kNewFin, kJuly}, {"FIN.DBF", "new table", kJuly}});
  const std::string stale = std::string(kFinUnpacked) + "FIN.DBF";
  ASSERT_TRUE(test::PutFile(stale, "stale table of an earlier run"));
  ASSERT_TRUE(test::PutFile(Fin("FIN.DBF"), "good table"));
  UniqueFile held = Hold(stale);
  ASSERT_TRUE(held);
  AddRow(kFinUrl, Fin("FIN.EXE"));
  INSTALIRAJ();
  EXPECT_EQ(Bytes(stale), "stale table of an earlier run");  // neither deleted nor replaced
  EXPECT_EQ(Bytes(Fin("FIN.DBF")), "good table");
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), "old FIN");
  const std::string package = kFinPackage;
  auto texts = test::LogFileTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Datoteka za instalaciju:" + package);
  EXPECT_TRUE(texts[1].starts_with("Raspakiranje nije uspjelo " + package + "->" + stale +
                                   " [MoveFileExW failed][error="))
      << texts[1];
  EXPECT_EQ(Status(1), "0");
  EXPECT_TRUE(CountingDown());
  EXPECT_TRUE(Boxes().empty());

  held.Reset();
  for (int tick = 1; tick <= 10; ++tick) INSTALIRAJBROJAC(false);
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), kNewFin);
  EXPECT_EQ(Bytes(Fin("FIN.DBF")), "new table");
  EXPECT_EQ(Boxes(), SuccessBoxes());
  EXPECT_EQ(boxes_.statuses_at_box[0], std::vector<std::string>{"2"});
  EXPECT_FALSE(CountingDown());
}

// The stored package held open by another program (a virus scanner reads a file just
// downloaded) cannot be read at this try: the row is retried, not failed for its package, and
// the log says why.
TEST_F(Installer, APackageHeldOpenIsRetriedOnceItIsLetGo) {
  PutFinPackage({{"FIN.EXE", kNewFin, kJuly}});
  AddRow(kFinUrl, Fin("FIN.EXE"));
  UniqueFile held(::CreateFileW(Wide(kFinPackage).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                0, nullptr));
  ASSERT_TRUE(held);
  INSTALIRAJ();
  const std::string package = kFinPackage;
  auto texts = test::LogFileTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(texts[1].starts_with("Raspakiranje nije uspjelo " + package +
                                   " [CreateFileW failed][error=32 "))
      << texts[1];
  EXPECT_TRUE(CountingDown());
  EXPECT_TRUE(Boxes().empty());
  held.Reset();
  for (int tick = 1; tick <= 10; ++tick) INSTALIRAJBROJAC(false);
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), kNewFin);
  EXPECT_EQ(Boxes(), SuccessBoxes());
}

// The first try copies FIN.EXE, but the newer updater that its package brings cannot be
// staged (a leftover held open). The page offers a version ahead of the package's, which alone
// would refuse the package; but this run has put its program in place, so the retry puts the
// updater through (refused here, for the test program that stands for the running updater is
// not signed) without refusing the program it has just installed.
TEST_F(Installer, ARetryPutsTheUpdaterThroughAfterTheProgramThisRunInstalled) {
  PutFinPackage({{"FIN.EXE", kNewFin, kJuly}, {"VOQUPD.EXE", kNewUpdater, kJuly}});
  AddRow(kFinUrl, Fin("FIN.EXE"), "0", "FIN (v2.3)", "2.3");
  const std::string staged = ExecutablePath() + ".NEW";
  ASSERT_TRUE(test::PutFile(staged, "left by an earlier attempt"));
  UniqueFile held = Hold(staged);
  ASSERT_TRUE(held);
  LSTART = true;
  INSTALIRAJ();
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), kNewFin);
  EXPECT_TRUE(CountingDown());
  held.Reset();
  for (int tick = 1; tick <= 10; ++tick) INSTALIRAJBROJAC(false);
  const std::string package = kFinPackage;
  const std::string updater = std::string(kFinUnpacked) + "VOQUPD.EXE";
  const std::vector<std::string> retry = {
      "Datoteka za instalaciju:" + package, "Raspakiran:" + package,
      "Self update: Ulaz:" + updater + " Izlaz:" + staged,
      "Self update: Odbijen:" + staged + " Razlog:program koji radi nije potpisan",
      "Instaliran:" + package};
  auto texts = test::LogFileTexts();
  ASSERT_GE(texts.size(), retry.size());
  EXPECT_EQ(std::vector<std::string>(texts.end() - retry.size(), texts.end()), retry);
  EXPECT_FALSE(FileExists(staged));
  ExpectRowsLeft();
}

// A refused package fails its row whatever status the row had: a row found in use by an
// earlier run stays at 1. The count-down that a program in use starts retries that program
// alone: the refused row is not tried again (no retry can mend it), so its refusal is logged
// once. Once the program is installed, the versions now installed are scanned and reported,
// and the window says that a new version could not be installed and offers "izlaz": no
// success box.
TEST_F(Installer, ARowRefusedForItsPackageIsNotRetriedByTheCountDown) {
  ASSERT_TRUE(test::PutArchive(
      kPlaPackage, std::vector<ZipInput>{{"PLA.EXE", kNewPla, kJuly}, {"pla.exe", "tiny", kJuly}}));
  AddRow(kPlaUrl, Pla("PLA.EXE"), "1", "PLA (v5.2)", "5.2");
  UniqueFile running = FailWithProgramInUse();
  EXPECT_EQ(Status(1), "1");
  EXPECT_EQ(Status(2), "1");
  for (int tick = 1; tick <= 10; ++tick) INSTALIRAJBROJAC(false);  // FIN.EXE still in use
  EXPECT_TRUE(CountingDown());
  InstallButton().Click();  // pressed while the count-down runs: a retry as well
  EXPECT_TRUE(CountingDown());
  running.Reset();
  for (int tick = 1; tick <= 10; ++tick) INSTALIRAJBROJAC(false);
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), kNewFin);
  EXPECT_EQ(Bytes(Pla("PLA.EXE")), "old PLA");
  ExpectRowsLeft();
  auto texts = test::LogFileTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Paket odbijen zbog datoteke:pla.exe"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Raspakiran:") + kFinPackage), 4);
  EXPECT_EQ(
      std::count(texts.begin(), texts.end(), std::string("Datoteka za instalaciju:") + kPlaPackage),
      1);

  // A check lists the rows anew: the next run tries the refused package again.
  Grid().DeleteAllRows();
  StopInstallCountdown();
  AddRow(kPlaUrl, Pla("PLA.EXE"), "0", "PLA (v5.2)", "5.2");
  INSTALIRAJ();
  texts = test::LogFileTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Paket odbijen zbog datoteke:pla.exe"), 2);
}

// The package's tables carry July's time whatever the season of the run: installed a second
// time, the data folder's table equals the package's, so no second backup or copy is made.
TEST_F(Installer, ASecondInstallOfTheSamePackageRefreshesNoTable) {
  PutFinPackage({{"QENDEF.DBF", "new table", kJuly}, {"FIN.EXE", kNewFin, kJuly}});
  ASSERT_TRUE(test::PutFile(Fin("DATA\\GORVEL\\QENDEF.DBF"), "old table"));
  ASSERT_TRUE(test::SetLocalTime(Fin("DATA\\GORVEL\\QENDEF.DBF"), {2024, 7, 1, 9, 0, 0}));
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    Grid().DeleteAllRows();  // each run's check lists the row anew
    AddRow(kFinUrl, Fin("FIN.EXE"));
    INSTALIRAJ();
    EXPECT_EQ(Bytes(Fin("DATA\\GORVEL\\QENDEF.DBF")), "new table");
    EXPECT_EQ(test::ListedTime(Fin("DATA\\GORVEL\\QENDEF.DBF")), "15.07.24 10:00:00");
    EXPECT_EQ(Bytes(Fin("QENDEF.DBF")), "new table");
    EXPECT_TRUE(FileExists(Fin("DATA\\GORVEL\\bckqen1.zip")));
    EXPECT_FALSE(FileExists(Fin("DATA\\GORVEL\\bckqen2.zip")));
  }
}

// A data-folder table held open by another program cannot be replaced: every try of the run
// backs the tables up again into the run's one archive, as they are at that try, and tries the
// copy again; the group's index, which the package lists after the table, waits for it. The
// archive the run leaves holds the tables as they were when the table was replaced: with
// nothing shared the first try could not read it at all; with reading shared, its users wrote
// to it during the count-down (their program keeps its time). Once replaced, a later refresh
// backs the tables up anew.
TEST_F(Installer, EachTryBacksTheTablesUpAgainIntoTheRunsOneArchive) {
  struct Case {
    const char* what;
    DWORD share;
    const char* first_backup;  // QENDEF.DBF in bckqen1.zip after the first try, or nullptr
    const char* written;       // what the users write into the table during the count-down
  };
  const Case cases[] = {
      {"nothing shared", 0, nullptr, nullptr},
      {"reading shared", FILE_SHARE_READ, "old table", "old table and the users' work"},
  };
  const std::string table = Fin("DATA\\GORVEL\\QENDEF.DBF");
  const std::string index = Fin("DATA\\GORVEL\\QENDEF.NTX");
  const std::string backup = Fin("DATA\\GORVEL\\bckqen1.zip");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.Forget();
    Grid().DeleteAllRows();
    ASSERT_TRUE(test::PutFile(Fin("FIN.EXE"), "old FIN"));
    test::TempFolder::RemoveTree(Fin("DATA"));
    ASSERT_TRUE(test::PutFile(index, "old index"));
    ASSERT_TRUE(test::SetLocalTime(index, {2024, 7, 1, 9, 0, 0}));
    ASSERT_TRUE(test::PutFile(table, "old table"));
    ASSERT_TRUE(test::SetLocalTime(table, {2024, 7, 1, 9, 0, 0}));
    PutFinPackage({{"QENDEF.DBF", "new table", kJuly},
                   {"QENDEF.NTX", "new index", kJuly},
                   {"FIN.EXE", kNewFin, kJuly}});
    AddRow(kFinUrl, Fin("FIN.EXE"));
    UniqueFile held(::CreateFileW(Wide(table).c_str(), GENERIC_READ | GENERIC_WRITE, c.share,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    LSTART = true;  // nobody watches: the shell shows no error display
    INSTALIRAJ();
    EXPECT_TRUE(CountingDown());
    EXPECT_EQ(Bytes(index), "old index");
    std::vector<std::string> first = {"QENDEF.NTX=old index"};
    if (c.first_backup) first.insert(first.begin(), std::string("QENDEF.DBF=") + c.first_backup);
    EXPECT_EQ(test::ArchiveFiles(backup, temp_.File("scratch")), first);
    // The users' program keeps the table's time.
    if (c.written) {
      ASSERT_TRUE(test::WriteKeepingTime(held.Get(), c.written));
    }
    for (int tick = 1; tick <= 10; ++tick) INSTALIRAJBROJAC(false);  // still held
    EXPECT_TRUE(CountingDown());

    EXPECT_EQ(Bytes(index), "old index");
    held.Reset();
    for (int tick = 1; tick <= 10; ++tick) INSTALIRAJBROJAC(false);
    EXPECT_EQ(Bytes(table), "new table");
    EXPECT_EQ(Bytes(index), "new index");
    EXPECT_EQ(Bytes(Fin("FIN.EXE")), kNewFin);
    const std::string refused = "Information|Nisam uspio zapisati datoteku " + table + "|0";
    const std::vector<std::string> success = SuccessBoxes();
    std::vector<std::string> boxes = {refused, refused};
    boxes.insert(boxes.end(), success.begin(), success.end());
    EXPECT_EQ(Boxes(), boxes);
    const std::string replaced = c.written ? c.written : "old table";
    EXPECT_EQ(test::ArchiveFiles(backup, temp_.File("scratch")),
              (std::vector<std::string>{"QENDEF.DBF=" + replaced, "QENDEF.NTX=old index"}));
    EXPECT_FALSE(FileExists(Fin("DATA\\GORVEL\\bckqen2.zip")));
  }

  // The next version's table, in a later run of the same window: backed up before it is
  // replaced.
  PutFinPackage({{"QENDEF.DBF", "newer table", DosFromDateTime({2024, 8, 1, 11, 0, 0})},
                 {"FIN.EXE", test::StampedExe(test::TextStamp("FIN (v2.3)")), kJuly}});
  Grid().DeleteAllRows();
  AddRow(kFinUrl, Fin("FIN.EXE"), "0", "FIN (v2.3)", "2.3");
  INSTALIRAJ();
  EXPECT_EQ(Bytes(table), "newer table");
  EXPECT_EQ(test::ArchiveFiles(Fin("DATA\\GORVEL\\bckqen2.zip"), temp_.File("scratch")),
            (std::vector<std::string>{"QENDEF.DBF=new table", "QENDEF.NTX=new index"}));
}

// Two programs of one folder whose packages both bring its table, in one run: each replacement
// backs up the table it replaces, so the users' table is in the first archive and the first
// package's in the second.
TEST_F(Installer, TwoRowsThatReplaceOneTableInOneRunBackItUpEachTime) {
  const std::string table = Fin("DATA\\GORVEL\\QENDEF.DBF");
  ASSERT_TRUE(test::PutFile(table, "users' table"));
  ASSERT_TRUE(test::SetLocalTime(table, {2024, 7, 1, 9, 0, 0}));
  ASSERT_TRUE(test::PutFile(Fin("FIN2.EXE"), "old FIN2"));
  PutFinPackage({{"QENDEF.DBF", "FIN's table", kJuly}, {"FIN.EXE", kNewFin, kJuly}});
  ASSERT_TRUE(test::PutArchive(
      kPlaPackage, std::vector<ZipInput>{
                       {"QENDEF.DBF", "FIN2's table", DosFromDateTime({2024, 7, 16, 11, 0, 0})},
                       {"FIN2.EXE", test::StampedExe(test::TextStamp("FIN2 (v1.1)")), kJuly}}));
  AddRow(kFinUrl, Fin("FIN.EXE"));
  AddRow(kPlaUrl, Fin("FIN2.EXE"), "0", "FIN2 (v1.1)", "1.1");
  INSTALIRAJ();
  EXPECT_EQ(Bytes(table), "FIN2's table");
  EXPECT_EQ(test::ArchiveFiles(Fin("DATA\\GORVEL\\bckqen1.zip"), temp_.File("scratch")),
            std::vector<std::string>{"QENDEF.DBF=users' table"});
  EXPECT_EQ(test::ArchiveFiles(Fin("DATA\\GORVEL\\bckqen2.zip"), temp_.File("scratch")),
            std::vector<std::string>{"QENDEF.DBF=FIN's table"});
  EXPECT_EQ(Boxes(), SuccessBoxes());
}

// What a run remembers of its backups ends with it: a try whose table could not be replaced,
// then a check or a rescan (which stop the count-down), and the next "Instaliraj" is a run of
// its own, which backs the tables up into a new archive.
TEST_F(Installer, ALaterRunAfterACheckOrARescanMakesABackupOfItsOwn) {
  struct Case {
    const char* what;
    std::function<void()> between;
  };
  const Case cases[] = {
      {"a check", [] { POSALJIVER(true); }},
      {"a rescan", [] { Rescan(); }},
  };
  const std::string table = Fin("DATA\\GORVEL\\QENDEF.DBF");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempFolder::RemoveTree(Fin("DATA"));
    ASSERT_TRUE(test::PutFile(table, "old table"));
    ASSERT_TRUE(test::SetLocalTime(table, {2024, 7, 1, 9, 0, 0}));
    PutFinPackage({{"QENDEF.DBF", "new table", kJuly}, {"FIN.EXE", kNewFin, kJuly}});
    Grid().DeleteAllRows();
    AddRow(kFinUrl, Fin("FIN.EXE"));
    UniqueFile held = Hold(table);
    ASSERT_TRUE(held);
    LSTART = true;
    INSTALIRAJ();
    EXPECT_TRUE(CountingDown());
    held.Reset();
    c.between();
    EXPECT_FALSE(CountingDown());
    Grid().DeleteAllRows();  // the rows as the next check lists them
    AddRow(kFinUrl, Fin("FIN.EXE"));
    INSTALIRAJ();
    EXPECT_EQ(Bytes(table), "new table");
    EXPECT_TRUE(FileExists(Fin("DATA\\GORVEL\\bckqen1.zip")));
    EXPECT_EQ(test::ArchiveFiles(Fin("DATA\\GORVEL\\bckqen2.zip"), temp_.File("scratch")),
              std::vector<std::string>{"QENDEF.DBF=old table"});
    ASSERT_TRUE(test::PutFile(Fin("FIN.EXE"), "old FIN"));
  }
}

// Keys that change the tables or start another long operation are ignored while the installer
// runs: here each key, waiting in the queue, reaches the window during the rescan that follows
// a success, which must not start a second rescan inside the first nor open the settings
// dialog (whose save rescans).
TEST_F(Installer, KeysThatRescanOrOpenTheSettingsAreIgnoredWhileTheInstallerRuns) {
  CDIR[1] = temp_.File("prog\\FIN");
  COPIS[1] = "Financije";
  test::GuiScript script;
  int dialogs = 0;
  script.When([] { return gui::WindowExists(kSettingsDialogName); },
              [&] {
                ++dialogs;
                gui::GetWindow(kSettingsDialogName).Release();
              });
  win_->BringToFront();
  test::PumpUntil([] { return false; }, 300);
  struct Key {
    WORD key;
    WORD modifier;
  } keys[] = {{'T', VK_MENU}, {'P', VK_MENU}, {'P', VK_CONTROL}, {VK_F9, 0}};
  size_t runs = 0;
  for (const Key& k : keys) {
    SCOPED_TRACE(k.key + 1000 * k.modifier);
    // Each run brings a newer version than the one before installed.
    const std::string version = "FIN (v2." + std::to_string(runs + 2) + ")";
    PutFinPackage({{"FIN.EXE", test::StampedExe(test::TextStamp(version)), kJuly}});
    Grid().DeleteAllRows();
    AddRow(kFinUrl, Fin("FIN.EXE"));
    test::PressKey(k.key, k.modifier);
    MSG m;
    ASSERT_TRUE(test::PumpUntil(
        [&] { return ::PeekMessageW(&m, win_->Hwnd(), WM_HOTKEY, WM_HOTKEY, PM_NOREMOVE) != 0; },
        3000));
    INSTALIRAJ();
    ++runs;
    // One scan per run wrote the program's line into the version list.
    std::string list = Bytes(kVersionListFileName.data());
    size_t blocks = 0;
    for (size_t at = list.find(temp_.File("prog\\FIN")); at != std::string::npos;
         at = list.find(temp_.File("prog\\FIN"), at + 1)) {
      ++blocks;
    }
    EXPECT_EQ(blocks, runs) << list;
    EXPECT_FALSE(test::PumpUntil(
        [&] { return ::PeekMessageW(&m, win_->Hwnd(), WM_HOTKEY, WM_HOTKEY, PM_NOREMOVE) != 0; },
        100));
  }
  EXPECT_EQ(dialogs, 0);
}

// A rescan during the count-down stops it: the table it empties is not retried, and the next
// check that offers the button shows no count left over.
TEST_F(Installer, ARescanStopsTheCountDown) {
  UniqueFile running = FailWithProgramInUse();
  win_->GetTimer("brojac").SetInterval(20);
  win_->BringToFront();
  ASSERT_TRUE(test::PumpUntil([&] { return InstallButton().Caption() == "Instaliraj[7]"; }));
  test::PressKey('T', VK_MENU);
  ASSERT_TRUE(test::PumpUntil([&] { return !CountingDown(); }, 5000));
  running.Reset();
  test::PumpUntil([] { return false; }, 500);
  EXPECT_EQ(Grid().RowCount(), 0);
  EXPECT_FALSE(InstallButton().Visible());
  EXPECT_TRUE(Boxes().empty());  // no retry, so no success box
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), "old FIN");
  EXPECT_EQ(InstallButton().Caption(), "Instaliraj");
  EXPECT_EQ(nInstallTicks, 0);
}

// "&Spremi" of the settings dialog, opened with F9 during the count-down, saves and rescans.
// The rescan stops the count-down: no retry over the emptied table, so no success box and no
// report-only check, the program not installed (even once it is free), and the button
// captioned "Instaliraj" again.
TEST_F(Installer, ASaveDuringTheCountDownStopsIt) {
  ASSERT_TRUE(WriteFileBytes("Update.ini", std::string("[Main]\r\nBroj=1001\r\nStranka=K1\r\n"
                                                       "Poslovnica=PJ1\r\nServer=") +
                                               kNoServer + "\r\n"));
  UniqueFile running = FailWithProgramInUse();
  win_->GetTimer("brojac").SetInterval(50);
  win_->Show();
  win_->BringToFront();
  test::PumpUntil([] { return false; }, 300);
  test::GuiScript script;
  bool counting_in_dialog = false;
  script.WhenShown(std::string(kSettingsDialogName), [&](gui::Window& d) {
    counting_in_dialog =
        test::PumpUntil([&] { return InstallButton().Caption().starts_with("Instaliraj["); }, 3000);
    ::PostMessageW(d.GetControl("but1").Hwnd(), BM_CLICK, 0, 0);
  });
  test::PressKey(VK_F9);
  ASSERT_TRUE(test::PumpUntil(
      [&] { return script.Finished() && !gui::WindowExists(kSettingsDialogName); }, 10000));
  EXPECT_TRUE(counting_in_dialog);
  running.Reset();  // a retry over the program's row would install it now
  test::PumpUntil([] { return false; }, 1500);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), "old FIN");
  EXPECT_EQ(Grid().RowCount(), 0);
  EXPECT_FALSE(CountingDown());
  EXPECT_EQ(InstallButton().Caption(), "Instaliraj");
  EXPECT_EQ(nInstallTicks, 0);
}

// A table emptied during the count-down (the Delete key on its rows) holds none of the rows
// that failed: the tenth tick runs no installer, so no success box, and the count-down ends.
TEST_F(Installer, ATableEmptiedDuringTheCountDownIsNotRetried) {
  UniqueFile running = FailWithProgramInUse();
  for (int tick = 1; tick <= 3; ++tick) INSTALIRAJBROJAC(false);
  Grid().DeleteRow(1);
  running.Reset();
  for (int tick = 4; tick <= 10; ++tick) INSTALIRAJBROJAC(false);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(CountingDown());
  EXPECT_EQ(nInstallTicks, 0);
  EXPECT_EQ(InstallButton().Caption(), "Instaliraj");
  auto texts = test::LogFileTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Raspakiran:") + kFinPackage), 1);
}

// The rows deleted with the Delete key while the window counts down (its timer shortened):
// the tenth tick runs no installer, and the window is left as a run with nothing left to
// install leaves it, "izlaz" offered, without the success box and without the report-only
// check (whose stop box would show: no server here).
TEST_F(Installer, RowsDeletedDuringTheCountDownLeaveTheExitOffered) {
  UniqueFile running = FailWithProgramInUse();
  // The window as the check left it: the new versions shown, "instaliraj" offered.
  win_->GetTable("Grid_1").Hide();
  Grid().Show();
  win_->GetControl("provjeri").Hide();
  InstallButton().Show();
  win_->Show();
  win_->BringToFront();
  win_->GetTimer("brojac").SetInterval(200);
  ASSERT_TRUE(test::PumpUntil([&] { return InstallButton().Caption() == "Instaliraj[9]"; }));
  Grid().Select(1);
  test::PressKey(VK_DELETE);  // answered Yes
  ASSERT_TRUE(test::PumpUntil([&] { return Grid().RowCount() == 0; }));
  ASSERT_TRUE(test::PumpUntil([&] { return !CountingDown(); }, 5000));
  test::PumpUntil([] { return false; }, 500);  // a tick still due would show here
  EXPECT_TRUE(test::SaveWindowBitmap(win_->Hwnd(), test::BuildFile("countdown_rows_deleted.bmp")));
  ASSERT_EQ(boxes_.Shown().size(), 1u);
  EXPECT_EQ(boxes_.Shown()[0].text, "Izbaciti program iz liste?\r\n\r\nFIN (v2.2)");
  gui::Button& exit = win_->GetButton("izlaz");
  EXPECT_TRUE(exit.Visible());
  EXPECT_TRUE(exit.Enabled());
  EXPECT_FALSE(InstallButton().Visible());
  EXPECT_FALSE(win_->GetButton("provjeri").Visible());
  EXPECT_EQ(InstallButton().Caption(), "Instaliraj");
  EXPECT_EQ(win_->GetLabel("Label_4").Text(), "");
  EXPECT_FALSE(CountingDown());
  EXPECT_EQ(nInstallTicks, 0);
  EXPECT_FALSE(OperationRunning());
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), "old FIN");
  // "izlaz" works: it releases the main window, which would end the program.
  bool ended = false;
  gui::SetExitAction([&] { ended = true; });
  exit.Click();
  EXPECT_TRUE(ended);
}

class SelfUpdate : public Installer {
 protected:
  std::string Voq(const std::string& folder, const std::string& name) const {
    return temp_.File("prog\\" + folder + "\\" + name);
  }
  // A row of another copy of the updater, in a folder slot of its own. The test program stands
  // for the running updater, whose file the new version replaces; it is not signed, so it has
  // no publisher whose signature a new version could carry.
  void RunWithUpdaterIn(const std::string& folder) {
    ASSERT_TRUE(test::PutFile(Voq(folder, "VOQUPD.EXE"), "old updater"));
    ASSERT_TRUE(
        test::PutArchive(kFinPackage, std::vector<ZipInput>{{"VOQUPD.HLP", "help first", kJuly},
                                                            {"voqupd.exe", kNewUpdater, kJuly},
                                                            {"LAST.TXT", "after it", kJuly}}));
    AddRow(kFinUrl, Voq(folder, "VOQUPD.EXE"), "0", "VOQ update (v2.42)");
    INSTALIRAJ();
  }
};

// A second copy of the updater in a folder slot: its new version replaces the running updater,
// staged beside it, not the copy, from which a second updater would run. The copy is not
// running, so a copy onto it would succeed: a refused new version must not reach it by the
// installer's own copy either. (The test program stands for the running updater and is not
// signed: every new version is refused.) The updater goes last: the entries before and after
// it in the package are installed.
TEST_F(SelfUpdate, ARefusedUpdaterIsNotCopiedOntoASecondCopy) {
  LSTART = true;  // an automatic run's end keeps the table as the run left it
  RunWithUpdaterIn("VOQ");
  std::string package = kFinPackage;
  std::string staged = ExecutablePath() + ".NEW";
  EXPECT_EQ(test::LogFileTexts(),
            (std::vector<std::string>{
                "Datoteka za instalaciju:" + package, "Raspakiran:" + package,
                "Instaliran:" + package, "Instaliran:" + package,
                "Self update: Ulaz:" + std::string(kFinUnpacked) + "voqupd.exe Izlaz:" + staged,
                "Self update: Odbijen:" + staged + " Razlog:program koji radi nije potpisan",
                "Instaliran:" + package}));
  EXPECT_EQ(Bytes(Voq("VOQ", "VOQUPD.EXE")), "old updater");
  EXPECT_FALSE(FileExists(staged));
  EXPECT_FALSE(FileExists(Voq("VOQ", "voqupd.exe.NEW")));
  EXPECT_FALSE(FileExists("slfupd.bat"));
  EXPECT_EQ(Bytes(Voq("VOQ", "VOQUPD.HLP")), "help first");
  EXPECT_EQ(Bytes(Voq("VOQ", "LAST.TXT")), "after it");
  EXPECT_EQ(Status(1), "0");
  // Neither the notice of a self-update nor the success box; no retry can mend a refusal.
  ExpectRowsLeft();
}

// A program's package that also brings the updater: the updater's entry goes after the
// program's own file, and only once every other entry of the row went through. It replaces the
// running updater (here the test program, which is not signed, so the replacement is refused):
// staged beside the running executable, nothing of it in the program's folder, whose own file
// of that name is left alone. A file of the row that cannot be copied keeps both the old
// program and the old updater.
TEST_F(SelfUpdate, AProgramsPackageReplacesTheRunningUpdaterAfterTheProgram) {
  const std::string other_copy = Fin("VOQUPD.EXE");
  const std::string package = kFinPackage;
  const std::string staged = ExecutablePath() + ".NEW";
  for (bool held_help : {false, true}) {
    SCOPED_TRACE(held_help ? "a file of the row held open" : "every file free");
    ::DeleteFileW(L"update.log");
    Grid().DeleteAllRows();
    boxes_.Forget();
    ASSERT_TRUE(test::PutFile(Fin("FIN.EXE"), "old FIN"));
    ASSERT_TRUE(test::PutFile(Fin("FIN.HLP"), "old help"));
    ASSERT_TRUE(test::PutFile(other_copy, "old updater"));
    PutFinPackage({{"VOQUPD.EXE", kNewUpdater, kJuly},
                   {"FIN.EXE", kNewFin, kJuly},
                   {"FIN.HLP", "new help", kJuly}});
    AddRow(kFinUrl, Fin("FIN.EXE"));
    UniqueFile held = held_help ? Hold(Fin("FIN.HLP")) : UniqueFile();
    LSTART = true;
    INSTALIRAJ();
    held.Reset();
    auto texts = test::LogFileTexts();
    EXPECT_EQ(Bytes(other_copy), "old updater");
    EXPECT_FALSE(FileExists(other_copy + ".NEW"));
    EXPECT_FALSE(FileExists(staged));
    if (held_help) {
      EXPECT_EQ(Bytes(Fin("FIN.EXE")), "old FIN");
      EXPECT_EQ(texts.size(), 4u);  // the copy's line and one "Instaliran:", for FIN.HLP
      for (const std::string& t : texts) EXPECT_FALSE(t.starts_with("Self update:")) << t;
      EXPECT_TRUE(CountingDown());
    } else {
      EXPECT_EQ(Bytes(Fin("FIN.EXE")), kNewFin);
      EXPECT_EQ(Bytes(Fin("FIN.HLP")), "new help");
      EXPECT_EQ(texts,
                (std::vector<std::string>{
                    "Datoteka za instalaciju:" + package, "Raspakiran:" + package,
                    "Instaliran:" + package, "Instaliran:" + package,
                    "Self update: Ulaz:" + std::string(kFinUnpacked) + "VOQUPD.EXE Izlaz:" + staged,
                    "Self update: Odbijen:" + staged + " Razlog:program koji radi nije potpisan",
                    "Instaliran:" + package}));
      ExpectRowsLeft();
    }
    StopInstallCountdown();
    win_->GetButton("izlaz").Hide();
  }
}

// A staged copy that cannot be made is refused as what it is, before any signature check; a
// retry may mend it (the file let go), so the count-down follows.
TEST_F(SelfUpdate, AStagedCopyThatCannotBeWrittenIsRefusedAsSuch) {
  const std::string staged = ExecutablePath() + ".NEW";
  struct Case {
    const char* what;
    std::function<UniqueFile()> block;
  };
  const Case cases[] = {
      {"a folder of that name",
       [&] {
         test::MakeFoldersFor(staged + "\\x");
         return UniqueFile();
       }},
      {"a file held open without sharing",
       [&] {
         test::PutFile(staged, "held");
         return UniqueFile(::CreateFileW(Wide(staged).c_str(), GENERIC_READ, 0, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::DeleteFileW(L"update.log");
    Grid().DeleteAllRows();
    UniqueFile held = c.block();
    RunWithUpdaterIn("VOQ");
    held.Reset();
    auto texts = test::LogFileTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Self update: Odbijen:" + staged + " Razlog:ne mogu zapisati " + staged),
              texts.end());
    EXPECT_EQ(Bytes(Voq("VOQ", "VOQUPD.EXE")), "old updater");
    EXPECT_TRUE(CountingDown());
    test::TempFolder::RemoveTree(staged);
    ::DeleteFileW(Wide(staged).c_str());
  }
}

// Names that Windows opens as VOQUPD.EXE without ending in it: the package is refused, so no
// such entry bypasses the signature check on its way onto an updater.
TEST_F(SelfUpdate, NamesThatWindowsTrimsToTheUpdatersAreRefused) {
  for (const char* name : {"VOQUPD.EXE.", "VOQUPD.EXE ", "voqupd.exe. ."}) {
    SCOPED_TRACE(name);
    ::DeleteFileW(L"update.log");
    Grid().DeleteAllRows();
    ASSERT_TRUE(test::PutFile(Voq("VOQ", "VOQUPD.EXE"), "old updater"));
    // "QUPD.EXE" names the program (a part of its path), so the package would be installed.
    ASSERT_TRUE(test::PutArchive(
        kFinPackage, std::vector<ZipInput>{{"QUPD.EXE", "x", kJuly}, {name, "unsigned", kJuly}}));
    AddRow(kFinUrl, Voq("VOQ", "VOQUPD.EXE"), "0", "VOQ update (v2.42)");
    INSTALIRAJ();
    EXPECT_EQ(Bytes(Voq("VOQ", "VOQUPD.EXE")), "old updater");
    EXPECT_EQ(test::LogFileTexts(),
              (std::vector<std::string>{std::string("Datoteka za instalaciju:") + kFinPackage,
                                        std::string("Paket odbijen zbog datoteke:") + name}));
  }
}

}  // namespace
}  // namespace voq
