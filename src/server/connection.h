#pragma once
// What the routines that talk to the update server share.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/tcp_client.h"
#include "server/answer_scan.h"
#include "server/staged_file.h"

namespace voq {

inline constexpr uint16_t kHttpPort = 80;

// A download asks each receive for up to 1 MiB instead of 4096 bytes: the bytes on the wire
// are the same, but under Wine every receive costs a round trip to the wine server, and
// 4096-byte receives made a 256 MiB package take 25 times as long as curl.
inline constexpr size_t kDownloadBlock = 1 << 20;

// The "Server" entry of section "Main" of "Update.ini", as the file holds it now ("" when
// missing).
std::string ServerEntry();
// The information box "Server trenutno nije dostupan!" with the host's address.
void ShowServerUnreachable(std::string_view host);
// A raw request ("GET " path " HTTP/1.0" and an empty line) to the host, port 80, whose
// answer is received and dropped. Nothing is shown or reported when the host cannot be
// reached or the request cannot be sent.
void SendAndDrop(std::string_view host, std::string_view path);

// The log line of a download whose answer was whole but could not be put in place:
// "Spremanje nije uspjelo " + the local file + " " + why (StagedFile::Failure).
void LogUnstoredDownload(std::string_view file, std::string_view failure);

// DOWNLOAD1, and DOWNLOAD2 with `more_message_points`. When the file was stored from memory,
// `stored` receives its name and the bytes it now holds, so that a caller who reads the file
// next need not read it back.
struct StoredFile {
  std::string name;
  std::string bytes;
};
bool Download(std::string_view cPath, bool more_message_points,
              std::optional<StoredFile>* stored = nullptr);

// Receives the answer of a download through `scan`, streaming the body into `file` until a
// verdict is settled or the receive ends, and judges it.
DownloadVerdict ReceiveDownload(TcpClient& client, StagedFile& file, AnswerScanner scan);

}  // namespace voq
