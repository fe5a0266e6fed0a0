// The transport to the update server: raw requests, the connectivity probe and downloads
// into the download folder (the first downloader and the second, which lets window messages
// through at three more points).
#include "gui/pump.h"
#include "platform/files.h"
#include "platform/tcp_client.h"
#include "server/answer_scan.h"
#include "server/connection.h"
#include "server/download_folder.h"
#include "server/request_text.h"
#include "server/server.h"
#include "server/staged_file.h"
#include "shell/shell.h"

namespace voq {

// With `more_message_points` the pending window messages are processed also after reading
// "Update.ini", after creating the web client and after the connection was made.
bool Download(std::string_view cPath, bool more_message_points,
              std::optional<StoredFile>* stored_file) {
  auto more_messages = [more_message_points] {
    if (more_message_points) gui::DoEvents();
  };
  const std::string host = ServerEntry();
  more_messages();
  const std::string path = DownloadPath(cPath);
  // A path that would leave the download folder is not fetched at all: it fails as a file
  // that is missing does.
  const bool inside = StaysInDownloadFolder(path);
  TcpClient client;
  more_messages();
  if (inside && !client.Connect(host, kHttpPort)) {
    ShowServerUnreachable(host);
    client.Close();
    gui::DoEvents();
    return false;
  }
  if (inside) more_messages();
  StagedFile file(DownloadFile(path), DownloadFolderLevels(path));
  // A refused path, or a request that cannot be sent, has no answer.
  DownloadVerdict verdict = DownloadVerdict::kNoAnswer;
  if (inside && client.Send(WebRequest(UpperAscii(path), host)))
    verdict = ReceiveDownload(client, file, AnswerScanner());
  // Only a file this call put in place counts as stored: a file that cannot be written or
  // moved over the older one (held open by another program) is a failed download.
  bool stored = IsStored(verdict);
  if (stored && !file.Commit()) {
    LogUnstoredDownload(DownloadFile(path), file.Failure());
    stored = false;
  }
  if (stored) {
    if (stored_file) {
      if (std::optional<std::string> bytes = file.TakeWritten()) {
        *stored_file = StoredFile{DownloadFile(path), std::move(*bytes)};
      }
    }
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

std::string CGIBIN(std::string_view cPath) {
  std::string answer;
  TcpClient client;
  if (client.Connect(cServer, kHttpPort)) {
    if (client.Send(RawRequest(cPath))) {
      // Past the limit the rest is dropped, as if the receive had ended there.
      client.ReceiveToEnd([&](std::string_view block) {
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

bool DOWNLOAD1(std::string_view cPath) { return Download(cPath, false); }

bool DOWNLOAD2(std::string_view cPath) { return Download(cPath, true); }

}  // namespace voq
