#pragma once
// The test server of a Windows test (started by the ctest fixture of
// reference-server/fixture.cmake): its address, its served tree, and its control requests
// (reference-server/ref_server.h) for the behaviour and the journal.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/files.h"
#include "platform/tcp_client.h"
#include "reference-server/journal_entry.h"

namespace voq::test {

class RefServer {
 public:
  RefServer() {
    const char* a = std::getenv("VOQ_REFSERVER_ADDRESS");
    const char* r = std::getenv("VOQ_REFSERVER_ROOT");
    const char* t = std::getenv("VOQ_REFSERVER_TOKEN");
    address_ = a ? a : "";
    token_ = t ? t : "";
    root_ = r ? WindowsPath(r) : "";
  }
  bool Available() const { return !address_.empty() && !root_.empty(); }
  const std::string& Address() const { return address_; }
  const std::string& Token() const { return token_; }
  // The served tree as a Windows path (the Unix folder seen through Wine's Z: drive).
  const std::string& Root() const { return root_; }

  // The whole answer to a request (control requests are answered by our server only).
  static std::string Get(const std::string& address, const std::string& path) {
    TcpClient c;
    std::string answer;
    if (!c.Connect(address, 80) || !c.Send("GET " + path + " HTTP/1.0\r\n\r\n")) return answer;
    c.ReceiveAll([&](std::string_view b) {
      answer.append(b);
      return true;
    });
    return answer;
  }
  std::string Control(const std::string& command) const {
    std::string a = Get(address_, "/__ctl/" + command);
    size_t body = a.find("\r\n\r\n");
    return body == std::string::npos ? "" : a.substr(body + 4);
  }
  void Reset() const { Control("reset"); }
  // `match` goes into the query as it is: a blank in it is written %20.
  void Behave(const std::string& mode, const std::string& match = "", uint64_t at = 0,
              bool verbatim = false) const {
    Control("behave?mode=" + mode + "&match=" + match + "&at=" + std::to_string(at) +
            (verbatim ? "&verbatim=1" : ""));
  }
  // For `ms` milliseconds the server accepts no connection and a connect waits, as over a slow
  // network; the client's system asks again after about a second.
  void Late(int ms) const { Control("late?ms=" + std::to_string(ms)); }
  // Every request received since the last reset, as raw bytes ("" for a connection that
  // was closed without a byte).
  std::vector<std::string> Journal() const {
    std::vector<std::string> out;
    std::string text = Control("journal");
    size_t pos = 0;
    while (pos < text.size()) {
      size_t eol = text.find('\n', pos);
      if (eol == std::string::npos) eol = text.size();
      std::string entry = text.substr(pos, eol - pos);
      out.push_back(entry == "(no request)" ? "" : refserver::UnescapeJournalEntry(entry));
      pos = eol + 1;
    }
    return out;
  }

  // Puts a file into the served tree ("update/a/x.zip"), making its folders.
  bool PutFile(const std::string& relative, const std::string& bytes) const {
    std::string path = root_ + '\\';
    for (size_t i = 0; i < relative.size(); ++i) {
      if (relative[i] == '/') {
        CreateFolder(path);
        path += '\\';
      } else {
        path += relative[i];
      }
    }
    return WriteFileBytes(path, bytes);
  }

 private:
  static std::string WindowsPath(const std::string& unix_path) {
    std::string out = "Z:";
    for (char c : unix_path) out += c == '/' ? '\\' : c;
    return out;
  }

  std::string address_;
  std::string token_;
  std::string root_;
};

}  // namespace voq::test
