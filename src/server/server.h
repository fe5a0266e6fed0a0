#pragma once
// The update-server exchange: the named routines the rest of the program calls.
#include <string>
#include <string_view>

namespace voq {

// The update check (lCheck true) or the report-only run (false).
void POSALJIVER(bool lCheck = true);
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
// is missing ("404 Not Found" in the body), the status is not 2xx, nothing or no answer came,
// the transfer was cut or reset, or the body differs from its Content-Length (the rules are
// those of JudgeDownload, server/answer_scan.h). A path with a ".." part is not fetched and
// fails the same way. A failed download stores nothing and leaves an older file in place.
bool DOWNLOAD1(std::string_view cPath);

}  // namespace voq
