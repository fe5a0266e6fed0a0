/*
 * Runs a loopback test server. An acceptor thread polls the listening socket and hands each
 * connection to a detached thread. That thread reads the request head, answers "/__ctl/" requests
 * itself, journals every other request and sends a reply shaped by the Behaviour in force. mutex_
 * guards the journal, the behaviour, the prepare answer, the count of active connections and the
 * late-accept deadline. Stop sets stopping_, which every polling loop checks at least each
 * kPollMs. It then joins the acceptor and waits on idle_ until no connection thread remains, since
 * each of those threads uses this.
 */
#include "ref_server.h"

#include "journal_entry.h"
#include "served_name.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace voq::refserver {
namespace {

constexpr size_t kMaxRequestHead = 64 * 1024;
constexpr auto kRequestWait = std::chrono::seconds(10);
// The poll interval, which is also the longest a loop takes to notice Stopping().
constexpr int kPollMs = 100;
// Read chunk for served files and the size of each block in endless mode.
constexpr size_t kBlock = 256 * 1024;
constexpr auto kDrainWait = std::chrono::seconds(1);
constexpr int kListenQueue = 64;
constexpr auto kLongestLate = std::chrono::seconds(10);

// ASCII only: bytes from 0x80 up pass unchanged, so national letters are left to SameServedName.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

bool StartsNoCase(std::string_view s, std::string_view prefix) {
  // Only s is lowered, so prefix must be given in lower case; "/UPDATE/x" then matches "/update/".
  return s.size() >= prefix.size() && LowerText(s.substr(0, prefix.size())) == prefix;
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // would end the process.
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string Head(int status, std::string_view reason, std::string_view type,
                 std::optional<uint64_t> length) {
  std::string h = "HTTP/1.0 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
  h += "Server: voq-refserver\r\nContent-Type: " + std::string(type) + "\r\n";
  if (length) h += "Content-Length: " + std::to_string(*length) + "\r\n";
  return h + "\r\n";
}

constexpr std::string_view kNotFoundBody =
    "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>\r\n";

// One path component looked up in a folder: the exact name first, then any case (served_name.h).
std::optional<std::string> FindEntry(const std::string& folder, const std::string& name) {
  struct stat st;
  // An exact hit costs one stat. Otherwise the folder is scanned and the first entry in readdir
  // order that matches wins, when several names differ only in case.
  if (::stat((folder + "/" + name).c_str(), &st) == 0) return folder + "/" + name;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = ::readdir(dir)) {
    if (SameServedName(name, e->d_name)) {
      found = folder + "/" + e->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// The file a request path names below the root, or nothing (never outside the root).
std::optional<std::string> Resolve(const std::string& root, std::string_view path) {
  std::string at = root;
  size_t pos = 0;
  // "<=" makes the last component count even without a trailing slash. Empty components, from a
  // leading slash or "//", are skipped, so "/update//A.ZIP" walks "update" then "A.ZIP".
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string_view::npos) slash = path.size();
    std::string part(path.substr(pos, slash - pos));
    pos = slash + 1;
    if (part.empty()) continue;
    // Rejecting "." and ".." keeps each step inside the folder reached so far.
    if (part == "." || part == ".." || part.find('\0') != std::string::npos) return std::nullopt;
    auto next = FindEntry(at, part);
    if (!next) return std::nullopt;
    at = *next;
  }
  struct stat st;
  // Only a regular file is an answer; a path naming a folder gives nothing, and so a 404.
  if (::stat(at.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return at;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = LowerAscii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string PercentDecode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A "%" without two hex digits after it is kept as it stands: "a%20b" gives "a b", "%4G" stays
    // "%4G".
    if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The value of key=... in a query ("" when absent).
std::string QueryValue(std::string_view query, std::string_view key) {
  size_t pos = 0;
  while (pos <= query.size()) {
    size_t amp = query.find('&', pos);
    if (amp == std::string_view::npos) amp = query.size();
    std::string_view pair = query.substr(pos, amp - pos);
    // Keys match case-sensitively and need "=": for "a=1&mode=stall", key "mode" gives "stall",
    // and the first matching pair wins.
    if (pair.size() > key.size() && pair.substr(0, key.size()) == key && pair[key.size()] == '=')
      return PercentDecode(pair.substr(key.size() + 1));
    pos = amp + 1;
  }
  return "";
}

std::optional<Mode> ModeNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, Mode> kModes[] = {
      {"normal", Mode::kNormal}, {"close", Mode::kClose},     {"abort", Mode::kAbort},
      {"silent", Mode::kSilent}, {"stall", Mode::kStall},     {"truncate", Mode::kTruncate},
      {"reset", Mode::kReset},   {"endless", Mode::kEndless}, {"verbatim", Mode::kVerbatim}};
  for (auto& [n, m] : kModes) {
    if (n == name) return m;
  }
  return std::nullopt;
}

struct Request {
  std::string raw;     // every byte received up to and including the empty line
  std::string target;  // what follows "GET "
  bool bare = false;   // no protocol version on the request line
};

// Splits "GET <target> HTTP/x.y"; the target may itself hold blanks.
void ParseRequestLine(Request& r) {
  std::string_view line = r.raw;
  // Without a CRLF, min(npos, size) keeps the whole buffer as the line.
  line = line.substr(0, std::min(line.find("\r\n"), line.size()));
  // A line not starting with "GET " is not refused: all of it becomes the target.
  if (line.size() >= 4 && line.substr(0, 4) == "GET ") line.remove_prefix(4);
  // rfind takes the last " HTTP/", so "GET /a b HTTP/1.0" gives the target "/a b".
  size_t proto = line.rfind(" HTTP/");
  r.bare = proto == std::string_view::npos;
  r.target = std::string(r.bare ? line : line.substr(0, proto));
}

}  // namespace

struct Server::Reply {
  std::string head;  // status line and headers ("" for a bare answer)
  std::string body;  // when no file
  // When set, the reply's body is this file and body is not sent.
  std::optional<std::string> file;
  uint64_t file_size = 0;
};

std::string EscapeEntry(std::string_view raw) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : raw) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c > 0x7E) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string UnescapeEntry(std::string_view e) { return UnescapeJournalEntry(e); }

bool IsLoopbackAddress(std::string_view address) {
  in_addr a{};
  std::string text(address);
  // The top octet of the host-order address must be 127; inet_pton accepts only the dotted form.
  return ::inet_pton(AF_INET, text.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

Server::Server(Config config) : config_(std::move(config)) {}

Server::~Server() { Stop(); }

bool Server::Start() {
  if (!IsLoopbackAddress(config_.address)) {
    error_ = "refusing to listen on " + config_.address + ": only 127.0.0.0/8 is allowed";
    return false;
  }
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(config_.port);
  ::inet_pton(AF_INET, config_.address.c_str(), &sa.sin_addr);
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      ::listen(listen_fd_, kListenQueue) != 0) {
    error_ = "cannot listen on " + config_.address + ":" + std::to_string(config_.port) + ": " +
             std::strerror(errno);
    ::close(listen_fd_);
    listen_fd_ = -1;
    return false;
  }
  // The thread uses this; the destructor's Stop joins it before the object goes.
  acceptor_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void Server::Stop() {
  if (listen_fd_ < 0) return;
  // Set first, so the acceptor and every connection thread leave their loops within kPollMs.
  stopping_ = true;
  // Joined before the socket is closed, so the acceptor never polls a closed descriptor.
  if (acceptor_.joinable()) acceptor_.join();
  ::close(listen_fd_);
  listen_fd_ = -1;
  if (late_filler_ >= 0) ::close(late_filler_);
  late_filler_ = -1;
  std::unique_lock lock(mutex_);
  // Connection threads are detached and use members, so Stop returns only once the last of them
  // has notified idle_.
  idle_.wait(lock, [this] { return active_ == 0; });
}

void Server::AcceptLoop() {
  while (!Stopping()) {
    if (late_) {
      // EndLate blocks this thread until the pause is over, so nothing else is accepted meanwhile.
      EndLate();
      continue;
    }
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    // late_ may have been set by a control thread during the poll; the readable connection is then
    // the filler, and it must stay queued.
    if (late_) continue;  // the filler arrived: it stays in the queue
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) ServeInBackground(fd);
  }
}

void Server::ServeInBackground(int fd) {
  {
    std::lock_guard lock(mutex_);
    // Counted before the thread starts, so Stop cannot see zero while a connection is still about
    // to be served.
    ++active_;
  }
  std::thread([this, fd] {
    Serve(fd);
    ::close(fd);
    std::lock_guard lock(mutex_);
    if (--active_ == 0) idle_.notify_all();
  }).detach();
}

// A queue of length 0 holds one connection; the filler takes that place, and the system drops
// every connection request that finds the queue full. Runs under mutex_.
void Server::StartLate(std::chrono::milliseconds pause) {
  if (late_) return;
  // The deadline is written before late_ is raised. EndLate reads it under mutex_, which Control
  // holds through this call, so it sees the value set here.
  late_until_ = std::chrono::steady_clock::now() + pause;
  late_ = true;
  ::listen(listen_fd_, 0);
  sockaddr_in own{};
  socklen_t size = sizeof own;
  ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&own), &size);
  late_filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The filler connects to the server's own bound address; if that fails, the backlog is restored
  // and nothing is delayed.
  if (::connect(late_filler_, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0) {
    ::close(late_filler_);
    late_filler_ = -1;
    ::listen(listen_fd_, kListenQueue);
    late_ = false;
  }
}

// After the pause: the filler is taken out of the queue unserved (connections that were
// queued before it are served) and the queue gets its length back.
void Server::EndLate() {
  std::chrono::steady_clock::time_point until;
  {
    std::lock_guard lock(mutex_);
    until = late_until_;
  }
  while (!Stopping() && std::chrono::steady_clock::now() < until) ::usleep(5000);
  sockaddr_in filler{};
  socklen_t size = sizeof filler;
  ::getsockname(late_filler_, reinterpret_cast<sockaddr*>(&filler), &size);
  pollfd p{listen_fd_, POLLIN, 0};
  // Drains the queue in order. Connections queued before the filler are served, and the drain ends
  // at the filler or when nothing is ready for kPollMs.
  while (!Stopping() && ::poll(&p, 1, kPollMs) > 0) {
    sockaddr_in peer{};
    socklen_t peer_size = sizeof peer;
    int fd = ::accept4(listen_fd_, reinterpret_cast<sockaddr*>(&peer), &peer_size, SOCK_CLOEXEC);
    if (fd < 0) break;
    // Both ends are on loopback, so the accepted peer's port equals the filler's local port
    // exactly when this is the filler.
    if (peer.sin_port == filler.sin_port) {
      ::close(fd);
      break;
    }
    ServeInBackground(fd);
  }
  // Under mutex_, so a "late" control request waits until this state is reset before it can start
  // a new pause.
  std::lock_guard lock(mutex_);
  ::close(late_filler_);
  late_filler_ = -1;
  ::listen(listen_fd_, kListenQueue);
  late_ = false;
}

std::vector<std::string> Server::Journal() const {
  std::lock_guard lock(mutex_);
  return journal_;
}

void Server::ClearJournal() {
  std::lock_guard lock(mutex_);
  journal_.clear();
}

void Server::SetBehaviour(const Behaviour& b) {
  std::lock_guard lock(mutex_);
  behaviour_ = b;
}

void Server::SetPrepareAnswer(std::string answer) {
  std::lock_guard lock(mutex_);
  config_.prepare_answer = std::move(answer);
}

void Server::Record(const std::string& raw) {
  std::lock_guard lock(mutex_);
  // The journal keeps raw bytes; only the file gets the escaped form.
  journal_.push_back(raw);
  if (config_.journal_path.empty()) return;
  // Opened and closed for each entry, so every line is appended whole; a failed open or write is
  // ignored.
  int fd = ::open(config_.journal_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string line = raw.empty() ? std::string("(no request)") : EscapeEntry(raw);
  line += '\n';
  [[maybe_unused]] ssize_t n = ::write(fd, line.data(), line.size());
  ::close(fd);
}

void Server::Serve(int fd) {
  Request r;
  auto deadline = std::chrono::steady_clock::now() + kRequestWait;
  char buf[4096];
  // Reading stops at the blank line ending the head, at 64 KiB, after 10 s, on stop, or when the
  // peer closes or fails.
  while (r.raw.find("\r\n\r\n") == std::string::npos && r.raw.size() < kMaxRequestHead &&
         std::chrono::steady_clock::now() < deadline && !Stopping()) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    r.raw.append(buf, static_cast<size_t>(n));
  }
  // Anything after the head, such as a body, is dropped from the journal and the parse.
  if (size_t end = r.raw.find("\r\n\r\n"); end != std::string::npos) r.raw.resize(end + 4);
  ParseRequestLine(r);
  // Control requests bypass the journal and every behaviour.
  if (StartsNoCase(r.target, "/__ctl/")) {
    std::string body = Control(r.target);
    SendAll(fd, Head(200, "OK", "text/plain", body.size()) + body);
    return;
  }
  Record(r.raw);
  if (r.raw.empty()) return;  // the connectivity probe: opened and closed
  Behaviour b;
  {
    std::lock_guard lock(mutex_);
    // Any case: the configured text is searched in the lowered request line. A request that does
    // not match keeps the default, normal behaviour.
    if (behaviour_.match.empty() ||
        LowerText(r.raw.substr(0, r.raw.find("\r\n"))).find(LowerText(behaviour_.match)) !=
            std::string::npos)
      b = behaviour_;
  }
  // A request without a protocol version, the verbatim flag or the verbatim mode each leave the
  // head empty.
  Send(fd, Answer(r.target, r.bare || b.verbatim || b.mode == Mode::kVerbatim), b);
}

std::string Server::Control(std::string_view target) {
  std::string_view path = target.substr(0, target.find('?'));
  std::string_view query = target.size() > path.size() ? target.substr(path.size() + 1) : "";
  // Serve already checked the "/__ctl/" prefix in any case; the remaining seven-character strip
  // gives the command, lowered.
  std::string command = LowerText(path.substr(7));
  // Held to the end, which StartLate relies on. The connect to the server's own queue also happens
  // under it, so the reply follows once the queue is full.
  std::lock_guard lock(mutex_);
  if (command == "reset") {
    journal_.clear();
    behaviour_ = Behaviour{};
    config_.prepare_answer = "OK";
  } else if (command == "journal") {
    std::string out;
    for (const auto& e : journal_)
      out += (e.empty() ? std::string("(no request)") : EscapeEntry(e)) + "\n";
    return out;
  } else if (command == "behave") {
    auto mode = ModeNamed(QueryValue(query, "mode"));
    if (!mode) return "ERROR unknown mode\n";
    behaviour_ = Behaviour{*mode, QueryValue(query, "match"),
                           std::strtoull(QueryValue(query, "at").c_str(), nullptr, 10),
                           QueryValue(query, "verbatim") == "1"};
  } else if (command == "late") {
    auto ms =
        std::chrono::milliseconds(std::strtoull(QueryValue(query, "ms").c_str(), nullptr, 10));
    // ms=30000 becomes 10000; a missing "ms" gives a zero pause.
    StartLate(std::min<std::chrono::milliseconds>(ms, kLongestLate));
  } else if (command == "prepare") {
    config_.prepare_answer = QueryValue(query, "answer");
  } else {
    return "ERROR unknown command\n";
  }
  return "OK\n";
}

Server::Reply Server::Answer(std::string_view target, bool bare) {
  std::string_view path = target.substr(0, target.find('?'));
  std::string lower = LowerText(path);
  auto text = [bare](int status, std::string_view reason, std::string body) {
    return Reply{bare ? "" : Head(status, reason, "text/plain", body.size()), std::move(body),
                 std::nullopt, 0};
  };
  if (lower == "/cgi-bin/verzijen.cgi" || lower == "/cgi-bin/logiraj.cgi" ||
      lower == "/cgi-bin/verzije.exe")
    return text(200, "OK", "OK");
  if (lower == "/cgi-bin/voqupd.cgi") {
    // With token 1234, "?LOGINCMD1234&INSTALL&x" gets prepare_answer. The comparison is
    // case-sensitive, and an empty token refuses every request.
    std::string expected = "?LOGINCMD" + config_.login_token + "&INSTALL&";
    std::string_view query = target.substr(path.size());
    bool allowed = !config_.login_token.empty() && query.substr(0, expected.size()) == expected;
    // prepare_answer can change through Control or SetPrepareAnswer while this runs.
    std::lock_guard lock(mutex_);
    return allowed ? text(200, "OK", config_.prepare_answer) : text(403, "Forbidden", "ERROR");
  }
  if (StartsNoCase(path, "/update/") || StartsNoCase(path, "/verzije/tolvarn/"))
    return FileReply(path, bare);
  std::string body(kNotFoundBody);
  return Reply{bare ? "" : Head(404, "Not Found", "text/html", body.size()), body, std::nullopt, 0};
}

Server::Reply Server::FileReply(std::string_view path, bool bare) {
  // The full request path is resolved from the root, so a file under "/update/" must lie in the
  // root's "update" folder, in any case.
  auto file = Resolve(config_.root, path);
  struct stat st;
  if (!file || ::stat(file->c_str(), &st) != 0) {
    std::string body(kNotFoundBody);
    return Reply{bare ? "" : Head(404, "Not Found", "text/html", body.size()), body, std::nullopt,
                 0};
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  // Content-Length is the size stat gives now; the bytes are read later, in Send.
  return Reply{bare ? "" : Head(200, "OK", "application/octet-stream", size), "", file, size};
}

void Server::Send(int fd, const Reply& reply, const Behaviour& b) {
  if (b.mode == Mode::kClose) return;
  if (b.mode == Mode::kAbort) return Reset(fd);
  if (b.mode == Mode::kSilent) return Hold(fd);
  if (b.mode == Mode::kEndless) {
    std::string head = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n";
    std::string block(kBlock, 'v');
    if (!SendAll(fd, head)) return;
    while (!Stopping() && SendAll(fd, block)) {
    }
    return;
  }
  bool cut = b.mode == Mode::kStall || b.mode == Mode::kTruncate || b.mode == Mode::kReset;
  // The limit counts body bytes only; the head is always sent whole. In verbatim the head is
  // empty, so "at" counts from the file's first byte. In truncate with at=100 on a 1000-byte file,
  // the head announces 1000 and 100 bytes follow.
  uint64_t limit = cut ? b.at : UINT64_MAX;
  if (!SendAll(fd, reply.head)) return;
  if (!reply.file) {
    SendAll(fd,
            std::string_view(reply.body).substr(0, std::min<uint64_t>(limit, reply.body.size())));
  } else {
    int in = ::open(reply.file->c_str(), O_RDONLY | O_CLOEXEC);
    std::string buf(kBlock, '\0');
    uint64_t sent = 0;
    while (in >= 0 && sent < limit && !Stopping()) {
      // Each read asks for at most kBlock and never past the limit.
      ssize_t n = ::read(in, buf.data(), std::min<uint64_t>(kBlock, limit - sent));
      if (n <= 0 || !SendAll(fd, std::string_view(buf.data(), static_cast<size_t>(n)))) break;
      sent += static_cast<uint64_t>(n);
    }
    if (in >= 0) ::close(in);
  }
  // After the cut, stall holds the connection and reset makes the coming close abortive. Truncate
  // just returns, and the close in ServeInBackground sends FIN.
  if (b.mode == Mode::kStall) Hold(fd);
  if (b.mode == Mode::kReset) Reset(fd);
}

// Makes the close that follows an abortive one (RST instead of FIN). The bytes sent so far
// are given time to reach the client first, since a reset drops what is still queued.
void Server::Reset(int fd) {
  auto deadline = std::chrono::steady_clock::now() + kDrainWait;
  int queued = 0;
  // SIOCOUTQ gives the unsent bytes in the socket's send queue; the wait lasts until it reaches
  // zero, the second runs out, or the server stops.
  while (::ioctl(fd, SIOCOUTQ, &queued) == 0 && queued > 0 &&
         std::chrono::steady_clock::now() < deadline && !Stopping()) {
    ::usleep(5000);
  }
  // Linger on with timeout 0 makes the close after Serve send RST.
  linger abortive{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
}

// Keeps the connection open, sending nothing, until the client goes away or the server stops.
void Server::Hold(int fd) {
  char buf[4096];
  while (!Stopping()) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    // Incoming bytes are read and thrown away; a zero or negative recv means the client closed or
    // failed.
    if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
  }
}

}  // namespace voq::refserver
