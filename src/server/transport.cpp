// The transport to the update server: raw requests, the connectivity probe and downloads
// into the download folder.
#include "gui/boxes.h"
#include "gui/pump.h"
#include "platform/files.h"
#include "platform/tcp_client.h"
#include "server/answer_scan.h"
#include "server/download_folder.h"
#include "server/request_text.h"
#include "server/server.h"
#include "server/staged_file.h"
#include "shell/shell.h"

namespace voq {
namespace {

constexpr uint16_t kHttpPort = 80;

// A download asks each receive for up to 1 MiB instead of 4096 bytes: the bytes on the wire
// are the same, but under Wine every receive costs a round trip to the wine server, and
// 4096-byte receives made a 256 MiB package take 25 times as long as curl.
constexpr size_t kDownloadBlock = 1 << 20;

// "Server" of section "Main" of "Update.ini", as the settings file holds it now.
std::string ServerEntry() {
  return ReadProfileEntry(kSettingsFileName, kSettingsSection, "Server");
}

// Receives the answer of a download, streaming the body into `file` until a verdict is
// settled or the receive ends, and judges it.
DownloadVerdict ReceiveDownload(TcpClient& client, StagedFile& file) {
  AnswerScanner scan;
  ReceiveEnd end = client.ReceiveAll(
      [&](std::string_view block) {
        std::string_view body = scan.Feed(block);
        if (scan.Settled()) return false;
        file.Write(body);
        return true;
      },
      kDownloadBlock);
  return JudgeDownload(scan, end == ReceiveEnd::kClosed);
}

void ShowServerUnreachable(std::string_view host) {
  gui::MsgInfo("Server trenutno nije dostupan!\r\n\r\nAdresa:" + std::string(host));
}

}  // namespace

std::string CGIBIN(std::string_view cPath) {
  std::string answer;
  TcpClient client;
  if (client.Connect(cServer, kHttpPort)) {
    if (client.Send(RawRequest(cPath))) {
      // Past the limit the rest is dropped, as if the receive had ended there.
      client.ReceiveAll([&](std::string_view block) {
        answer.append(block.substr(0, kMaxRawAnswer - answer.size()));
        return answer.size() < kMaxRawAnswer;
      });
    }
    gui::DoEvents();
  }
  client.Close();
  gui::DoEvents();
  return answer;
}

bool ISINTERNET() {
  TcpClient client;
  bool connected = client.Connect(DefaultServerHost(), kHttpPort);
  client.Close();
  gui::DoEvents();
  return connected;
}

bool DOWNLOAD1(std::string_view cPath) {
  const std::string host = ServerEntry();
  const std::string path = DownloadPath(cPath);
  // A path that would leave the download folder is not fetched at all: it fails as a file
  // that is missing does.
  const bool inside = StaysInDownloadFolder(path);
  TcpClient client;
  if (inside && !client.Connect(host, kHttpPort)) {
    ShowServerUnreachable(host);
    client.Close();
    gui::DoEvents();
    return false;
  }
  StagedFile file(DownloadFile(path), DownloadFolderLevels(path));
  // A refused path, or a request that cannot be sent, has no answer.
  DownloadVerdict verdict = DownloadVerdict::kNoAnswer;
  if (inside && client.Send(WebRequest(UpperAscii(path), host)))
    verdict = ReceiveDownload(client, file);
  const bool stored = IsStored(verdict);
  // A file that cannot be put in place goes unnoticed, as a failed write always has.
  if (stored) {
    file.Commit();
  } else {
    file.Discard();
  }
  CreateFolder(kDownloadFolder);
  client.Close();
  gui::DoEvents();
  if (!IsHtmlPath(path)) CGIBIN(DownloadLogPath(path, stored));
  gui::DoEvents();
  return stored;
}

}  // namespace voq
