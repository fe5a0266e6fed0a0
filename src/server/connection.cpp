/*
 * Helpers shared by the update-server routines: reading the configured server entry, telling the
 * user the server cannot be reached, sending a request whose answer is thrown away, logging a
 * download that could not be stored, and streaming a download's body into a staged file while a
 * scanner judges the answer.
 */
#include "server/connection.h"

#include "gui/boxes.h"
#include "platform/tcp_client.h"
#include "server/request_text.h"
#include "shell/shell.h"

namespace voq {

std::string ServerEntry() {
  return ReadProfileEntry(kSettingsFileName, kSettingsSection, "Server");
}

void ShowServerUnreachable(std::string_view host) {
  gui::MsgInfo("Server trenutno nije dostupan!\r\n\r\nAdresa:" + std::string(host));
}

void SendAndDrop(std::string_view host, std::string_view path) {
  TcpClient client;
  if (client.Connect(host, kHttpPort) && client.Send(RawRequest(path))) {
    // The callback always returns true, so receiving goes on until the receive ends and the whole
    // answer is drained unread.
    client.ReceiveToEnd([](std::string_view) { return true; });
  }
  // Close runs whether or not connecting and sending worked.
  client.Close();
}

void LogUnstoredDownload(std::string_view file, std::string_view failure) {
  LOGFILE(kLogFileName,
          {"Spremanje nije uspjelo " + std::string(file) + " " + std::string(failure)});
}

DownloadVerdict ReceiveDownload(TcpClient& client, StagedFile& file, AnswerScanner scan) {
  ReceiveEnd end = client.ReceiveAll(
      [&](std::string_view block) {
        std::string_view body = scan.Feed(block);
        // Once the scanner has settled a verdict, the receive stops and the body of this block is
        // not written.
        if (scan.Settled()) return false;
        file.Write(body);
        return true;
      },
      kDownloadBlock);
  // Only a receive that ended with the peer closing counts as closed; a stop from the callback or
  // any other end is judged as not closed.
  return JudgeDownload(scan, end == ReceiveEnd::kClosed);
}

}  // namespace voq
