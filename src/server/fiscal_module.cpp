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

// Whether the batch file of this update check's fetch was asked for and did not arrive; the
// page fetched before it then describes a batch file the download folder does not hold.
bool batch_fetch_failed = false;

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

// The module's batch file and page replaced by the downloaded ones, the old batch file kept.
void ReplaceModule(const std::string& folder) {
  const std::string batch = folder + std::string(kBatch);
  if (batch_fetch_failed || !FileExists(Downloaded(kBatch))) {
    Log("TOLVARN.BAT nije preuzet, ostavljam staru verziju " + folder + std::string(kPage));
    return;
  }
  Log("Stavljam novu verziju TOLVARN.BAT " + folder + std::string(kPage));
  std::string backup = FreeBackupName(folder);
  if (!backup.empty()) CopyFileInto(batch, backup);
  CopyFileInto(Downloaded(kBatch), batch);
  CopyFileInto(Downloaded(kPage), folder + std::string(kPage));
}

// A certificate, once in place, is never replaced.
void AddMissingCertificates(const std::string& folder) {
  for (const Certificate& cert : kCertificates) {
    const std::string relative = "cert\\" + std::string(cert.name);
    const std::string source = Downloaded("cert/" + std::string(cert.name));
    const std::string target = folder + relative;
    if (FileExists(target)) continue;
    CopyFileInto(source, target);
    Log((cert.logged_as_copy ? "kopiram " : "") + source + "->" + target);
  }
}

}  // namespace

void PREUZMI_FISKALNI() {
  std::vector<std::string> files = {std::string(kPage), std::string(kBatch)};
  for (const Certificate& cert : kCertificates) files.push_back("cert/" + std::string(cert.name));
  batch_fetch_failed = false;
  // The first file that does not arrive ends the fetch; earlier runs' copies stay.
  for (const std::string& file : files) {
    if (DOWNLOAD1(ServerPath(file))) continue;
    batch_fetch_failed = file == kBatch;
    return;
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
    ReplaceModule(folder);
  } else {
    Log("Fiskalizacija ne treba novu verziju " + downloaded_third);
  }
  AddMissingCertificates(folder);
}

}  // namespace voq
