// The log call to the older server program on the host of the "Server" entry.
#include "server/connection.h"
#include "server/request_text.h"
#include "server/server.h"
#include "shell/shell.h"

namespace voq {

void LOGIRAJ(std::string_view cText) {
  const std::string host = ServerEntry();
  const std::string client = ReadProfileEntry(kSettingsFileName, kSettingsSection, "Stranka");
  SendAndDrop(host, ServerLogPath(client, cText));
}

}  // namespace voq
