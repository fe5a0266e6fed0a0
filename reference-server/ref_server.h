#pragma once
// A small update server for tests and the demo (POSIX, loopback only). It serves a folder
// tree under "/update/", "/verzije/tolvarn/" and "/UPDATE/" with paths matched without
// regard to case (Windows-1250 letters too, served_name.h), answers the four CGI requests,
// keeps a journal of every request it receives, and can misbehave on purpose. Each answer is
// HTTP/1.0 with a Content-Length, and the connection is closed after it.
//
// Control requests (never journaled), for tests that run in another process:
//   GET /__ctl/reset                    journal emptied, behaviour and answers to defaults
//   GET /__ctl/journal                  the journal, one escaped entry per line (LF)
//   GET /__ctl/behave?mode=M[&match=S][&at=N][&verbatim=1]
//        M: normal | close (read the request, close without a byte) | abort (read the
//        request, reset the connection without a byte) | silent (read it, never answer,
//        hold the connection) | stall (header and N body bytes, then hold) | truncate
//        (header announcing the whole body, N body bytes, then close) | reset (header
//        announcing the whole body, N body bytes, then reset the connection) | endless
//        (header without Content-Length, then bytes until the client goes away) |
//        verbatim (a served file's bytes are the whole answer, no header added: for
//        malformed answers).
//        A reset is an abortive close (SO_LINGER 0): the client sees RST, not FIN. Before
//        it, the server waits (up to a second) until the client has taken every byte sent.
//        verbatim=1 serves a file's bytes as the whole answer under any mode (N then counts
//        from the file's first byte), so that a hand-made header block can be cut or reset.
//        Applies to the requests whose request line contains S (any case; all when empty).
//   GET /__ctl/prepare?answer=TEXT      body of "/cgi-bin/voqupd.cgi" (%XX decoded)
//   GET /__ctl/late?ms=N                accepts late: for N ms (at most 10 s) the listening
//        queue is kept full, so the system drops every new connection request and a
//        client's connect waits until its system sends the request again (on Linux about a
//        second after the first, then 2, 4, ... seconds later); connections made before are
//        served as ever. The control request is answered once the queue is full.
// Journal entries escape "\" as "\\", CR as "\r", LF as "\n" and any other byte outside
// 0x20..0x7E as "\xHH"; a connection closed without a byte is the entry "(no request)".
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace voq::refserver {

struct Config {
  std::string address = "127.0.0.1";  // must lie in 127.0.0.0/8
  uint16_t port = 80;
  std::string root;          // the served folder tree
  std::string journal_path;  // appended to when not empty
  std::string login_token;   // expected after "LOGINCMD" in the preparation request
  std::string prepare_answer = "OK";
};

enum class Mode {
  kNormal,
  kClose,
  kAbort,
  kSilent,
  kStall,
  kTruncate,
  kReset,
  kEndless,
  kVerbatim
};

struct Behaviour {
  Mode mode = Mode::kNormal;
  std::string match;      // part of the request line, any case; empty matches every request
  uint64_t at = 0;        // body bytes sent before a stall, a cut or a reset
  bool verbatim = false;  // a served file's bytes are the whole answer
};

// Escapes one request for the journal (see above) and undoes it.
std::string EscapeEntry(std::string_view raw);
std::string UnescapeEntry(std::string_view entry);
// True for a dotted IPv4 address in 127.0.0.0/8.
bool IsLoopbackAddress(std::string_view address);

class Server {
 public:
  explicit Server(Config config);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds and starts listening; false (with the reason in Error()) when the address is not
  // loopback or cannot be bound.
  bool Start();
  void Stop();
  const std::string& Error() const { return error_; }

  std::vector<std::string> Journal() const;  // raw requests, oldest first
  void ClearJournal();
  void SetBehaviour(const Behaviour& b);
  void SetPrepareAnswer(std::string answer);

 private:
  struct Reply;
  void AcceptLoop();
  void Serve(int fd);
  void Record(const std::string& raw);
  Reply Answer(std::string_view target, bool bare);
  Reply FileReply(std::string_view target, bool bare);
  std::string Control(std::string_view target);
  void Send(int fd, const Reply& reply, const Behaviour& b);
  void Hold(int fd);
  void Reset(int fd);
  void ServeInBackground(int fd);
  void StartLate(std::chrono::milliseconds pause);
  void EndLate();
  bool Stopping() const { return stopping_.load(); }

  Config config_;
  std::string error_;
  int listen_fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;  // guards everything below
  std::vector<std::string> journal_;
  Behaviour behaviour_;
  int active_ = 0;  // connections being served
  std::condition_variable idle_;
  // Accepting late: the connection that fills the listening queue (its client end) and
  // when the acceptor takes it out again.
  std::atomic<bool> late_{false};
  int late_filler_ = -1;
  std::chrono::steady_clock::time_point late_until_;
};

}  // namespace voq::refserver
