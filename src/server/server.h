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
// download folder; true when the body was stored there, false when the server could not be
// reached (after the information box), the file is missing ("404 Not Found" in the body) or
// the transfer was cut short. An older file stays in place unless a whole new one arrived.
bool DOWNLOAD1(std::string_view cPath);

}  // namespace voq
