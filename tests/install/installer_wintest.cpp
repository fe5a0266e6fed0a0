// The installer on the real main window, in-process under Wine: packages in the download
// folder, programs in their folders, the rows of "Grid_2" as the update check leaves them.
// Boxes are answered by a scripted presenter, which also notes what the table showed when a
// box came up (the success box comes before the rescan and the report-only check).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "install/install.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"
#include "shell/shell.h"
#include "support/install_fixtures.h"
#include "support/main_window_test.h"
#include "support/scripted_presenter.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

using test::Bytes;
using test::LogTexts;

const DosDateTime kJuly = DosFromDateTime({2024, 7, 15, 10, 0, 0});
const DosDateTime kMarch = DosFromDateTime({2024, 3, 2, 8, 30, 4});

constexpr const char* kFinUrl = "Klijent/Centrala/Financije/FIN/FIN.EXE.zip";
constexpr const char* kFinPackage =
    "VOQUPD\\UPDATE\\Klijent\\Centrala\\Financije\\FIN\\FIN.EXE.zip";
constexpr const char* kFinUnpacked = "VOQUPD\\UPDATE\\Klijent\\Centrala\\Financije\\FIN\\";
constexpr const char* kPlaUrl = "Klijent/Centrala/Place/PLA/PLA.EXE.zip";
constexpr const char* kPlaPackage = "VOQUPD\\UPDATE\\Klijent\\Centrala\\Place\\PLA\\PLA.EXE.zip";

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
  std::vector<std::vector<std::string>> statuses_at_box;
  std::vector<std::string> label_at_box;
};

class Installer : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_TRUE(test::PutFile(Fin("FIN.EXE"), "old FIN"));
    ASSERT_TRUE(test::PutFile(Pla("PLA.EXE"), "old PLA"));
  }
  std::string Fin(const std::string& name) const { return temp_.File("prog\\FIN\\" + name); }
  std::string Pla(const std::string& name) const { return temp_.File("prog\\PLA\\" + name); }
  gui::Table& Grid() { return win_->GetTable("Grid_2"); }
  gui::Button& InstallButton() { return win_->GetButton("instaliraj"); }
  std::string Status(int row) { return Grid().Cell(row, 1); }
  void AddRow(const std::string& url, const std::string& exe, const std::string& status = "0",
              const std::string& program = "FIN (v2.2)") {
    Grid().AddRow(
        {status, program, "Financije", "2.2", "", "", exe, "10:00:00", "15.07.24", url, "T", ""});
  }
  void PutFinPackage(std::vector<ZipInput> entries) {
    ASSERT_TRUE(test::PutArchive(kFinPackage, entries));
  }
  bool CountingDown() { return win_->GetTimer("brojac").Enabled(); }
  // The boxes shown, as "title|text|seconds".
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const gui::BoxRequest& b : boxes_.Shown()) {
      out.push_back(b.title + "|" + b.text + "|" + std::to_string(b.timeout_seconds));
    }
    return out;
  }
  std::string SuccessBox() const { return std::string("OK|") + kSuccessText + "|10"; }

  test::TempFolder temp_;
  NotingPresenter boxes_;
};

TEST_F(Installer, InstallsEveryEntryKeepingItsTimeAndMarksTheRow) {
  const std::string new_fin = "MZ...PRGVERZIJAFIN (v2.2)PRGVERZIJA...";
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
  EXPECT_EQ(LogTexts(),
            (std::vector<std::string>{"Datoteka za instalaciju:" + package, "Raspakiran:" + package,
                                      "Instaliran:" + package, "Instaliran:" + package}));
  EXPECT_EQ(Boxes(), std::vector<std::string>{SuccessBox()});
  ASSERT_EQ(boxes_.statuses_at_box.size(), 1u);
  EXPECT_EQ(boxes_.statuses_at_box[0], std::vector<std::string>{"2"});
  EXPECT_EQ(boxes_.label_at_box[0], "");
  // After the box the rescan lists the version now installed.
  gui::Table& installed = win_->GetTable("Grid_1");
  ASSERT_EQ(installed.RowCount(), 1);
  EXPECT_EQ(installed.Cell(1, 1), "FIN (v2.2)");
  EXPECT_EQ(installed.Cell(1, 3), "2.2");
  EXPECT_FALSE(InstallButton().Visible());
  EXPECT_FALSE(CountingDown());
  EXPECT_FALSE(InstallationRunning());
}

TEST_F(Installer, RowsWithoutAPackageForTheProgramEndAsASuccess) {
  // The placeholder row names no package; a package without the program's name is not
  // unpacked, but the copies an earlier run unpacked are deleted.
  PutFinPackage({{"OTHER.EXE", "x", kJuly}, {"README.TXT", "y", kJuly}});
  ASSERT_TRUE(test::PutFile(std::string(kFinUnpacked) + "README.TXT", "earlier copy"));
  Grid().AddRow({"0", "Trenutno nema novih verzija..."});
  AddRow(kFinUrl, Fin("FIN.EXE"));
  INSTALIRAJ();
  EXPECT_EQ(LogTexts(),
            (std::vector<std::string>{"Datoteka za instalaciju:VOQUPD\\UPDATE\\",
                                      std::string("Datoteka za instalaciju:") + kFinPackage}));
  EXPECT_FALSE(FileExists(std::string(kFinUnpacked) + "README.TXT"));
  EXPECT_FALSE(FileExists(std::string(kFinUnpacked) + "OTHER.EXE"));
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), "old FIN");
  EXPECT_EQ(Boxes(), std::vector<std::string>{SuccessBox()});
  EXPECT_EQ(boxes_.statuses_at_box[0], (std::vector<std::string>{"0", "0"}));
}

TEST_F(Installer, AnEmptyTableEndsAsASuccess) {
  INSTALIRAJ();
  EXPECT_TRUE(LogTexts().empty());
  EXPECT_EQ(Boxes(), std::vector<std::string>{SuccessBox()});
}

TEST_F(Installer, ProgramsInUseAreMarkedAndTheCountDownStarts) {
  PutFinPackage({{"FIN.EXE", "new FIN", kJuly}});
  ASSERT_TRUE(test::PutArchive(kPlaPackage, std::vector<ZipInput>{{"PLA.EXE", "new PLA", kJuly}}));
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
  EXPECT_EQ(LogTexts(),
            (std::vector<std::string>{"Datoteka za instalaciju:" + fin, "Raspakiran:" + fin,
                                      "Datoteka za instalaciju:" + pla, "Raspakiran:" + pla}));
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), "old FIN");
}

TEST_F(Installer, AMissingProgramCountsAsInUse) {
  PutFinPackage({{"FIN.EXE", "new FIN", kJuly}});
  AddRow(kFinUrl, Fin("GONE\\FIN.EXE"));
  INSTALIRAJ();
  EXPECT_EQ(Status(1), "1");
  EXPECT_TRUE(CountingDown());
}

TEST_F(Installer, AnInstalledRowIsUnpackedAgainButNotInstalled) {
  PutFinPackage({{"FIN.EXE", "new FIN", kJuly}});
  AddRow(kFinUrl, Fin("FIN.EXE"), "2");
  INSTALIRAJ();
  EXPECT_EQ(Bytes(std::string(kFinUnpacked) + "FIN.EXE"), "new FIN");
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), "old FIN");
  std::string package = kFinPackage;
  EXPECT_EQ(LogTexts(), (std::vector<std::string>{"Datoteka za instalaciju:" + package,
                                                  "Raspakiran:" + package}));
  EXPECT_EQ(Boxes(), std::vector<std::string>{SuccessBox()});
  EXPECT_EQ(boxes_.statuses_at_box[0], std::vector<std::string>{"2"});
}

TEST_F(Installer, AFailedCopyKeepsTheStatusAndCopiesTheRest) {
  PutFinPackage({{"FIN.EXE", "new FIN", kJuly},
                 {"FIN.DBF", "new table", kJuly},
                 {"FIN.HLP", "new help", kJuly}});
  ASSERT_TRUE(test::PutFile(Fin("FIN.DBF"), "table in use"));
  AddRow(kFinUrl, Fin("FIN.EXE"), "1");
  UniqueFile held(::CreateFileW(Wide(Fin("FIN.DBF")).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  LSTART = true;  // nobody watches: the shell shows no error display

  INSTALIRAJ();

  EXPECT_EQ(Bytes(Fin("FIN.EXE")), "new FIN");
  EXPECT_EQ(Bytes(Fin("FIN.DBF")), "table in use");
  EXPECT_EQ(Bytes(Fin("FIN.HLP")), "new help");
  auto texts = LogTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("Instaliran:") + kFinPackage), 3);
  EXPECT_EQ(Status(1), "1");
  EXPECT_TRUE(CountingDown());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Installer, EachRowIsTestedOnItsOwn) {
  // The first package holds its program; the second does not hold the second program.
  PutFinPackage({{"FIN.EXE", "new FIN", kJuly}});
  ASSERT_TRUE(test::PutArchive(kPlaPackage, std::vector<ZipInput>{{"FIN.EXE", "wrong", kJuly}}));
  AddRow(kFinUrl, Fin("FIN.EXE"));
  AddRow(kPlaUrl, Pla("PLA.EXE"));
  INSTALIRAJ();
  EXPECT_EQ(Bytes(Fin("FIN.EXE")), "new FIN");
  EXPECT_FALSE(FileExists(Pla("FIN.EXE")));
  EXPECT_EQ(boxes_.statuses_at_box[0], (std::vector<std::string>{"2", "0"}));
}

}  // namespace
}  // namespace voq
