// voq-bare-client: the least a Windows program can do to make the requests of an update check
// under Wine and store what it downloads, as the measure the program is held against.
//   voq-bare-client.exe HOST LIST FOLDER
// LIST holds one request a line in the reference server's journal form ("\r", "\n", "\\" and
// "\xHH" stand for the bytes they name; "(no request)" is a connection opened and closed).
// Every request gets its own connection, in order: a blocking connect to HOST port 80, one
// send of the request's bytes, receives until the server closes, close. The answer to a
// request with header lines (a download, as the program sends it with "Host: ") has its body,
// everything after the first CR LF CR LF, stored in a file of its own in FOLDER (made if
// missing): FOLDER\N for the Nth request of LIST, made new, one write per received block,
// closed after the close of the connection. The other answers are dropped, as the program
// keeps them in memory only. Prints the requests made, the bytes received, the files stored
// and the seconds the requests took (the program's start and the reading of LIST left out).
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "journal_entry.h"

namespace {

constexpr size_t kBlock = 1 << 20;
constexpr std::string_view kHeaderEnd = "\r\n\r\n";

std::vector<std::string> ReadList(const char* path) {
  std::vector<std::string> requests;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    requests.push_back(line == "(no request)" ? std::string()
                                              : voq::refserver::UnescapeJournalEntry(line));
  }
  return requests;
}

// A download's request has header lines after its request line; a raw one has none.
bool IsDownload(const std::string& request) {
  return request.find("\r\n") < request.find(kHeaderEnd);
}

// The body of one answer into a new file: the bytes after the first CR LF CR LF, each
// received block's share written as it arrives. The file is made once the header block has
// ended, so that an empty body leaves an empty file.
class BodyFile {
 public:
  explicit BodyFile(std::string path) : path_(std::move(path)) {}
  ~BodyFile() {
    if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
  }
  BodyFile(const BodyFile&) = delete;
  BodyFile& operator=(const BodyFile&) = delete;

  bool Take(const char* bytes, size_t size) {
    size_t at = 0;
    while (matched_ < kHeaderEnd.size() && at < size) {
      const char c = bytes[at++];
      matched_ = c == kHeaderEnd[matched_] ? matched_ + 1 : c == '\r' ? 1 : 0;
    }
    if (matched_ < kHeaderEnd.size()) return true;
    if (file_ == INVALID_HANDLE_VALUE) {
      file_ = ::CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file_ == INVALID_HANDLE_VALUE) return false;
    }
    if (at == size) return true;
    DWORD put = 0;
    return ::WriteFile(file_, bytes + at, static_cast<DWORD>(size - at), &put, nullptr) &&
           put == size - at;
  }
  bool Stored() const { return file_ != INVALID_HANDLE_VALUE; }
  bool Close() {
    bool ok = file_ == INVALID_HANDLE_VALUE || ::CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  std::string path_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
  size_t matched_ = 0;  // bytes of the header block's end seen so far
};

struct Result {
  long long received = -1;  // -1: it could not connect
  bool stored = false;
  bool store_failed = false;
};

// One request on its own connection; the body of a download goes into `store_as`.
Result Request(const sockaddr_in& to, const std::string& bytes, std::vector<char>& block,
               const std::string& store_as) {
  Result r;
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return r;
  BodyFile body(store_as);
  const bool store = IsDownload(bytes);
  if (::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
    r.received = 0;
    if (!bytes.empty() && ::send(s, bytes.data(), static_cast<int>(bytes.size()), 0) ==
                              static_cast<int>(bytes.size())) {
      for (;;) {
        int n = ::recv(s, block.data(), static_cast<int>(block.size()), 0);
        if (n <= 0) break;
        r.received += n;
        if (store && !body.Take(block.data(), static_cast<size_t>(n))) r.store_failed = true;
      }
    }
  }
  ::closesocket(s);
  r.stored = body.Stored();
  if (!body.Close()) r.store_failed = true;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: voq-bare-client.exe HOST LIST FOLDER\n");
    return 2;
  }
  const std::vector<std::string> requests = ReadList(argv[2]);
  const std::string folder = argv[3];
  WSADATA data;
  if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return 1;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = ::htons(80);
  if (::inet_pton(AF_INET, argv[1], &to.sin_addr) != 1) {
    std::fprintf(stderr, "HOST must be a dotted IPv4 address\n");
    return 2;
  }
  std::vector<char> block(kBlock);
  long long total = 0;
  int failed = 0;
  int stored = 0;
  const auto start = std::chrono::steady_clock::now();
  if (!::CreateDirectoryA(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
    failed = 1;
  for (size_t i = 0; i < requests.size() && failed == 0; ++i) {
    Result r = Request(to, requests[i], block, folder + "\\" + std::to_string(i + 1));
    if (r.received < 0 || r.store_failed) ++failed;
    stored += r.stored;
    total += r.received < 0 ? 0 : r.received;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("requests=%zu failed=%d received=%lld stored=%d seconds=%.3f\n", requests.size(),
              failed, total, stored, seconds);
  ::WSACleanup();
  return failed == 0 ? 0 : 1;
}
