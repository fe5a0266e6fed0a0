// voq-bare-client: the least a Windows program can do to make the requests of an update check
// under Wine, as the measure the program is held against.
//   voq-bare-client.exe HOST LIST
// LIST holds one request a line in the reference server's journal form ("\r", "\n", "\\" and
// "\xHH" stand for the bytes they name; "(no request)" is a connection opened and closed).
// Every request gets its own connection, in order: a blocking connect to HOST port 80, one
// send of the request's bytes, receives until the server closes, close. Nothing is stored.
// Prints the requests made, the bytes received and the seconds the requests took (the
// program's start and the reading of LIST left out).
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "journal_entry.h"

namespace {

constexpr size_t kBlock = 1 << 20;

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

// One request on its own connection; the bytes received, or -1 when it could not connect.
long long Request(const sockaddr_in& to, const std::string& bytes, std::vector<char>& block) {
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return -1;
  long long received = -1;
  if (::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
    received = 0;
    if (!bytes.empty() && ::send(s, bytes.data(), static_cast<int>(bytes.size()), 0) ==
                              static_cast<int>(bytes.size())) {
      for (;;) {
        int n = ::recv(s, block.data(), static_cast<int>(block.size()), 0);
        if (n <= 0) break;
        received += n;
      }
    }
  }
  ::closesocket(s);
  return received;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: voq-bare-client.exe HOST LIST\n");
    return 2;
  }
  const std::vector<std::string> requests = ReadList(argv[2]);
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
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& r : requests) {
    long long n = Request(to, r, block);
    if (n < 0) ++failed;
    total += n < 0 ? 0 : n;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("requests=%zu failed=%d received=%lld seconds=%.3f\n", requests.size(), failed, total,
              seconds);
  ::WSACleanup();
  return failed == 0 ? 0 : 1;
}
