// The transfer of a file below the server folder "/UPDATE/" with its own progress caption:
// a first request whose answer is read only as far as its size, a second one without a
// protocol version that the server answers with the bare file, and the download log request.
#include <cmath>
#include <optional>
#include <string>

#include "gui/gui.h"
#include "platform/files.h"
#include "platform/tcp_client.h"
#include "server/answer_scan.h"
#include "server/connection.h"
#include "server/download_folder.h"
#include "server/package_transfer.h"
#include "server/request_text.h"
#include "server/server.h"
#include "server/staged_file.h"
#include "shell/shell.h"

namespace voq {

double KOLIKO = 0;

namespace {

constexpr double kProgressStep = 1024;  // bytes between two progress captions

// How the transfer ended, as the log request and the result tell it.
struct Outcome {
  bool stored = false;
  std::string status;
};

// The first bytes of the answer, one byte per receive, the pending window messages processed
// after each receive. Once the server has closed (or the receive failed or timed out) a
// receive adds nothing, so none is asked for; the message passes go on to the full count.
std::string ReceiveByteByByte(TcpClient& client, size_t count) {
  std::string bytes;
  bool open = true;
  for (size_t i = 0; i < count; ++i) {
    if (open) {
      ReceiveEnd end = client.ReceiveAll(
          [&](std::string_view b) {
            bytes.append(b);
            return false;
          },
          1);
      open = end == ReceiveEnd::kStopped;
    }
    gui::DoEvents();
  }
  return bytes;
}

// What the first answer announced: its status, and the size that its first bytes give
// (a size that is no whole number of bytes announces nothing a body can match).
struct FirstAnswer {
  double size = 0;
  AnswerHead head;
  bool size_whole = false;
};

FirstAnswer ReadFirstAnswer(std::string_view bytes) {
  FirstAnswer a;
  a.size = AnnouncedSize(bytes);
  a.head.status = StatusCode(bytes.substr(0, bytes.find("\r\n")));
  a.size_whole = a.size >= 0 && a.size == std::floor(a.size);
  // Beyond any body the program takes: given up as soon as the transfer starts.
  if (a.size_whole) a.head.content_length = a.size > 1e19 ? UINT64_MAX : uint64_t(a.size);
  return a;
}

// The progress caption after the body has arrived: one step per 1024 bytes of the size.
// Messages are processed where the caption changes (at most once per whole percent): a pass
// at every step made a 256 MiB file take 14 s instead of 0.4 s under Wine, for the same
// screen. The caption goes only into a package-list window that exists: a transfer never
// opens one, nor opens again the one the user has closed.
void ShowProgress(std::string_view name, double size) {
  std::string shown;
  for (double offset = 1; offset <= size; offset += kProgressStep) {
    KOLIKO = offset * 100 / size;
    std::string caption = ProgressCaption(name, KOLIKO);
    if (caption == shown) continue;
    if (gui::WindowExists(kPackageListWindowName))
      gui::GetWindow(kPackageListWindowName).GetLabel("label_5").SetText(caption);
    shown = caption;
    gui::DoEvents();
  }
}

// The second connection: the bare file, streamed into a temporary file beside its place
// and moved there only when the verdict on it is that it is whole.
Outcome FetchBare(const std::string& host, const std::string& name, const FirstAnswer& first) {
  TcpClient client;
  if (!client.Connect(host, kHttpPort)) return {false, ""};
  gui::DoEvents();
  const std::string path = "/" + name;
  StagedFile file(DownloadFile(path), DownloadFolderLevels(path));
  DownloadVerdict verdict = DownloadVerdict::kNoAnswer;  // also when it cannot be sent
  if (client.Send(PackageRequestLine(name) + "\r\n\r\n")) {
    verdict = ReceiveDownload(client, file, AnswerScanner::BareBody(first.head));
    if (!first.size_whole) verdict = DownloadVerdict::kWrongLength;
  }
  if (first.size_whole && *first.head.content_length <= kMaxDownloadBody) {
    ShowProgress(name, first.size);
  }
  client.Close();
  // A file that cannot be put in place is a failed transfer, as in DOWNLOAD1.
  bool stored = IsStored(verdict);
  if (stored && !file.Commit()) {
    LogUnstoredDownload(DownloadFile(path), file.Failure());
    stored = false;
  }
  if (!stored) file.Discard();  // with the empty folders it made
  // Made after the failed file is gone, so that the download folder stays in every case.
  CreateFolder(kDownloadFolder);
  if (!stored) return {false, std::string(kMissingWord)};
  return {true, std::string(kStoredWord)};
}

}  // namespace

bool STARTDOWNLOAD(std::string_view cFile) {
  const std::string host = ServerEntry();
  std::string name(cFile);
  Outcome outcome{false, std::string(kMissingWord)};
  FirstAnswer first;
  // A name that would leave the download folder is not asked for: it counts as missing.
  if (!StaysInDownloadFolder("/" + DownloadPath(cFile))) {
    name = DownloadPath(cFile);
  } else {
    TcpClient client;
    if (!client.Connect(host, kHttpPort)) {
      ShowServerUnreachable(host);
    } else {
      gui::DoEvents();
      name = DownloadPath(cFile);
      if (client.Send(PackageRequestLine(name) + " HTTP/1.0\r\n\r\n")) {
        first = ReadFirstAnswer(ReceiveByteByByte(client, kSizeProbeBytes));
        gui::DoEvents();
      }
    }
  }  // the first connection is closed before the second is opened
  if (first.size != 0) outcome = FetchBare(host, name, first);
  SendAndDrop(host, DownloadLogPath(name, outcome.stored, outcome.status));
  return outcome.stored;
}

}  // namespace voq
