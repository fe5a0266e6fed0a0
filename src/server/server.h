#pragma once
// The update-server exchange: the named routines the rest of the program calls.
#include <string>
#include <string_view>

// The new-versions table's columns and where a listed package lies (for the installer).
#include "server/new_version_row.h"

namespace voq {

// The update check (lCheck true): a version report, the version page and, for a higher
// version, the update package of every row of "Grid_1", listed in "Grid_2"; or the
// report-only run (false), the version reports alone. Both keep the fiscal module current.
void POSALJIVER(bool lCheck = true);

// Fetches the fiscal module's six files into the download folder (once per update check).
void PREUZMI_FISKALNI();
// Refreshes the fiscal module beside `cExe` (a full path) when it is BROLT.EXE or VEMI.EXE.
void PROVJERI_FISKALNI(std::string_view cExe);
// The preparation request; lSilent skips its own questions and boxes.
void YEBUPDATE(bool lSilent = false);

// A raw request ("GET " path " HTTP/1.0" and an empty line) to cServer, port 80: the whole
// answer as received (kept up to 16 MiB), or "" when no connection or send was possible.
std::string CGIBIN(std::string_view cPath);
// The connectivity probe: a TCP connection to the default update-server host, port 80.
bool ISINTERNET();
// Fetches a server path (beginning with "/") from the "Server" of "Update.ini" into the
// download folder; true when the body was stored there. False when the server could not be
// reached (after the information box), or when the answer is not the whole file: the file
// is missing ("404 Not Found" in a body that does not begin as a ZIP archive does: a package
// whose entry is stored uncompressed may hold the text), the status is not 2xx, nothing or no
// answer came, the transfer was cut or reset, or the body differs from its Content-Length (the
// rules are those of JudgeDownload, server/answer_scan.h). False too when the whole answer
// could not be put in place (a folder, the file or its move failed: an older file held open by
// another program), which the log says with the reason. A path with a ".." part is not fetched
// and fails the same way. A failed download stores nothing and leaves an older file in place.
bool DOWNLOAD1(std::string_view cPath);

// The routines beside the update check; nothing of the running program calls them.

// The package-list check: the server's package list "UPDATE.zip" shown in "grid_1" of the
// package-list window (kPackageListWindowName), or its notice in a message box.
void CHECKUPDATE();
// Fetches the file named in every row of "grid_1"; a row whose file cannot be had is
// dropped after a message box.
void DOWNLOADUPDATE();
// Hand a transfer (of STARTDOWNLOAD, of DOWNLOAD1) to the thread start, which runs nothing:
// the result is that of the working-set trim that follows.
bool DOWNLOAD(std::string_view cFile);
bool THREADDOWNLOAD1(std::string_view cPath);
// Fetches a file below the server folder "/UPDATE/" ("UPDATE.zip") from the "Server" of
// "Update.ini" into the download folder, showing its progress in "label_5" of the
// package-list window, and reports it with the download log request; true when the file was
// stored (put in place, as by DOWNLOAD1). A failed transfer stores nothing and leaves an older
// file in place.
bool STARTDOWNLOAD(std::string_view cFile);
// Sets "progressbar_1" of the package-list window.
void CRTAJPROGRESS(int nValue);
// The percentage STARTDOWNLOAD last showed.
extern double KOLIKO;

// DOWNLOAD1 again, processing the pending window messages also after reading
// "Update.ini", after creating the web client and after the connection was made.
bool DOWNLOAD2(std::string_view cPath);
// A log call to the older server program "/cgi-bin/VERZIJE.EXE" on the "Server" of
// "Update.ini": the client name and the text (blanks as "_"); nothing is shown or reported.
void LOGIRAJ(std::string_view cText);
// Opens the address of the newest updater package in the web browser.
void YEBZADNJA();

}  // namespace voq
