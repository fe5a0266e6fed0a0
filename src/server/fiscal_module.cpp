// The fiscal module beside BROLT.EXE and VEMI.EXE: the server's files fetched once per
// update check, and the module refreshed from them beside every such program.
#include <string>
#include <vector>

#include "common/text.h"
#include "platform/file.h"
#include "platform/file_copy.h"
#include "platform/files.h"
#include "server/download_folder.h"
#include "server/fiscal_page.h"
#include "server/page_file.h"
#include "server/server.h"
#include "shell/shell.h"

namespace voq {
namespace {

constexpr std::string_view kServerFolder = "/verzije/tolvarn/";
constexpr std::string_view kPage = "tolvarn.html";
constexpr std::string_view kBatch = "tolvarn.bat";
constexpr std::string_view kBackupStem = "tolvarn.bat.old";
constexpr int kMaxBackups = 1000;

// The certificates below "cert\", in the order they are looked at. The last one's log line
// has never carried "kopiram " in front, and readers of the log may count on that.
struct Certificate {
  std::string_view name;
  bool logged_as_copy;
};
constexpr Certificate kCertificates[] = {{"FinaRDCCA2015.cer", true},
                                         {"FinaRDCCA2015.pem", true},
                                         {"FinaRootCA.cer", true},
                                         {"FinaRootCA.pem", false}};

std::string ServerPath(std::string_view relative) {
  return std::string(kServerFolder) + std::string(relative);
}
// Where DOWNLOAD1 stores a fiscal file: voqupd\verzije\tolvarn\...
std::string Downloaded(std::string_view relative) { return DownloadFile(ServerPath(relative)); }

// What this update check's fetch brought whole. Only a module fetched whole in this check is
// installed: a page or batch file that the download folder keeps from an earlier check may
// belong to another module. Before the first fetch nothing was brought.
struct FetchedModule {
  bool page = false;
  bool batch = false;
};
FetchedModule fetched;

void Log(const std::string& text) { LOGFILE(kLogFileName, {text}); }

// BROLT.EXE and VEMI.EXE (the name in any case) keep a fiscal module beside them.
bool HasFiscalModule(std::string_view exe) {
  std::string name = Upper(DATOTEKA(exe, 2));
  return name == "BROLT.EXE" || name == "VEMI.EXE";
}

// The executable's folder with its "\" and "fiskalni\" ("fiskalni\" for a bare name).
std::string FiscalFolder(std::string_view exe) { return DATOTEKA(exe, 1) + "fiskalni\\"; }

// The first free backup name, 1 to 1000; a number freed by deleting a backup comes first.
std::string FreeBackupName(const std::string& folder) {
  for (int n = 1; n <= kMaxBackups; ++n) {
    std::string name = folder + std::string(kBackupStem) + std::to_string(n);
    if (!FileExists(name)) return name;
  }
  return std::string();
}

// Copies a file into place; true when it was copied. `line`, when there is one, is logged
// once the copy is over, whatever it did; a copy that fails says so in the log after it.
bool CopyLogged(const std::string& source, const std::string& target,
                const std::string& line = std::string()) {
  CopyOutcome outcome = CopyFileReplacing(source, target);
  if (!line.empty()) Log(line);
  if (!outcome.copied) {
    Log("Kopiranje nije uspjelo " + source + "->" + target + " " + outcome.error);
  }
  return outcome.copied;
}

// Why the downloaded module may not replace an installed one, as the log line that keeps
// the installed page `page`; "" when it may.
std::string WhyModuleIsKept(std::string_view downloaded_third, const std::string& page) {
  const std::string keeping = ", ostavljam staru verziju " + page;
  if (!fetched.page) return "TOLVARN.HTML nije preuzet" + keeping;
  if (!FiscalPageNamesAModule(downloaded_third))
    return "TOLVARN.HTML nema verzije " + Downloaded(kPage) + keeping;
  if (!fetched.batch) return "TOLVARN.BAT nije preuzet" + keeping;
  return std::string();
}

// The module's batch file and page replaced by the downloaded ones, the old batch file kept.
// The page follows only a batch file that is in place, so that the page never names a batch
// file the folder does not hold.
void ReplaceModule(const std::string& folder, std::string_view downloaded_third) {
  const std::string batch = folder + std::string(kBatch);
  const std::string page = folder + std::string(kPage);
  if (std::string kept = WhyModuleIsKept(downloaded_third, page); !kept.empty()) {
    Log(kept);
    return;
  }
  Log("Stavljam novu verziju TOLVARN.BAT " + page);
  std::string backup = FreeBackupName(folder);
  if (!backup.empty()) CopyLogged(batch, backup);
  if (CopyLogged(Downloaded(kBatch), batch)) CopyLogged(Downloaded(kPage), page);
}

// A certificate, once in place, is never replaced.
void AddMissingCertificates(const std::string& folder) {
  for (const Certificate& cert : kCertificates) {
    const std::string relative = "cert\\" + std::string(cert.name);
    const std::string source = Downloaded("cert/" + std::string(cert.name));
    const std::string target = folder + relative;
    if (FileExists(target)) continue;
    // The copy's line comes after the copy, whatever it did; a failure follows it.
    CopyLogged(source, target, (cert.logged_as_copy ? "kopiram " : "") + source + "->" + target);
  }
}

}  // namespace

void PREUZMI_FISKALNI() {
  std::vector<std::string> files = {std::string(kPage), std::string(kBatch)};
  for (const Certificate& cert : kCertificates) files.push_back("cert/" + std::string(cert.name));
  fetched = {};
  // The first file that does not arrive ends the fetch; earlier runs' copies stay.
  for (const std::string& file : files) {
    if (!DOWNLOAD1(ServerPath(file))) return;
    if (file == kPage) fetched.page = true;
    if (file == kBatch) fetched.batch = true;
  }
}

void PROVJERI_FISKALNI(std::string_view cExe) {
  const std::string exe = Trim(cExe);
  if (!HasFiscalModule(exe)) return;
  const std::string folder = FiscalFolder(exe);
  if (!FileExists(folder + std::string(kBatch))) {
    Log("Nema fiskalnog foldera " + folder + std::string(kBatch));
    return;
  }
  const std::string page = folder + std::string(kPage);
  if (!FileExists(page)) {
    // Not noticed when it cannot be written; the comparison then sees no page.
    WriteFileBytes(page, kFiscalStubPage);
    Log("Kreiram novi " + page);
  }
  const std::string downloaded_third = FiscalThirdLine(ReadPageText(Downloaded(kPage)));
  const std::string installed_third = FiscalThirdLine(ReadPageText(page));
  if (FiscalPagesDiffer(downloaded_third, installed_third)) {
    ReplaceModule(folder, downloaded_third);
  } else {
    Log("Fiskalizacija ne treba novu verziju " + downloaded_third);
  }
  AddMissingCertificates(folder);
}

}  // namespace voq
