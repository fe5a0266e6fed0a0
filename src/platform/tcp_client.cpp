#include "platform/tcp_client.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

#include "platform/wide.h"

namespace voq {
namespace {

NetTimeouts& Timeouts() {
  static NetTimeouts t;
  return t;
}

// Started once, on first use, for the life of the process.
bool SocketsStarted() {
  static const bool started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

bool ResolveIPv4(std::string_view host, in_addr* out) {
  std::wstring whost = Wide(host);
  if (::InetPtonW(AF_INET, whost.c_str(), out) == 1) return true;
  ADDRINFOW hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  ADDRINFOW* found = nullptr;
  if (::GetAddrInfoW(whost.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  bool ok = false;
  for (ADDRINFOW* a = found; a; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addr) {
      *out = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr;
      ok = true;
      break;
    }
  }
  ::FreeAddrInfoW(found);
  return ok;
}

// A send that fits the socket's send buffer never waits for the server: a smaller request
// needs no send time-out (setting one is a call to the wine server under Wine).
constexpr size_t kSendWithoutWait = 8192;

bool SetTimeout(SOCKET s, int option, int ms) {
  DWORD value = static_cast<DWORD>(ms);
  return ::setsockopt(s, SOL_SOCKET, option, reinterpret_cast<const char*>(&value), sizeof value) ==
         0;
}

// A non-blocking connect that waits at most the connect time-out; 0: a plain blocking one.
bool ConnectWithin(SOCKET s, const sockaddr_in& to, int timeout_ms) {
  if (timeout_ms <= 0) return ::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
  u_long on = 1;
  ::ioctlsocket(s, FIONBIO, &on);
  if (::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    if (::WSAGetLastError() != WSAEWOULDBLOCK) return false;
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s, &writable);
    FD_SET(s, &failed);
    timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    if (::select(0, nullptr, &writable, &failed, &tv) != 1 || !FD_ISSET(s, &writable)) return false;
    int error = 0;
    int size = sizeof error;
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0 ||
        error != 0)
      return false;
  }
  u_long off = 0;
  return ::ioctlsocket(s, FIONBIO, &off) == 0;
}

// Whether a connection whose receive just read its end was reset rather than closed. Windows
// fails that receive with WSAECONNRESET; Wine does so only when the reset arrives while a
// receive waits, and otherwise reads the end of the stream, so the error state is asked too.
bool WasReset(SOCKET s) {
  WSAPOLLFD p{};
  p.fd = s;
  p.events = POLLRDNORM;
  return ::WSAPoll(&p, 1, 0) == 1 && (p.revents & POLLERR) != 0;
}

// The block a receive reads into. A fresh block of a megabyte for every request cost more
// than a small answer's whole transfer under Wine, so the thread keeps one between calls; a
// receive started while another one runs (from inside its sink) gets a block of its own.
class ReceiveBuffer {
 public:
  explicit ReceiveBuffer(size_t size) : bytes_(std::move(Spare())) {
    if (bytes_.size() < size) bytes_.resize(size);
  }
  ~ReceiveBuffer() { Spare() = std::move(bytes_); }
  ReceiveBuffer(const ReceiveBuffer&) = delete;
  ReceiveBuffer& operator=(const ReceiveBuffer&) = delete;
  char* Data() { return bytes_.data(); }

 private:
  static std::string& Spare() {
    thread_local std::string spare;
    return spare;
  }
  std::string bytes_;
};

}  // namespace

NetTimeouts CurrentNetTimeouts() { return Timeouts(); }

void SetNetTimeouts(const NetTimeouts& t) { Timeouts() = t; }

bool TcpClient::Connect(std::string_view host, uint16_t port) {
  Close();
  sockaddr_in to{};
  if (!SocketsStarted() || !ResolveIPv4(host, &to.sin_addr)) return false;
  to.sin_family = AF_INET;
  to.sin_port = ::htons(port);
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return false;
  socket_ = s;
  send_timeout_set_ = false;
  const NetTimeouts t = Timeouts();
  SetTimeout(s, SO_RCVTIMEO, t.idle_ms);
  if (!ConnectWithin(s, to, t.connect_ms)) {
    Close();
    return false;
  }
  return true;
}

bool TcpClient::Send(std::string_view bytes) {
  if (!Connected() || bytes.size() > INT32_MAX) return false;
  if (bytes.size() > kSendWithoutWait && !send_timeout_set_) {
    send_timeout_set_ = SetTimeout(socket_, SO_SNDTIMEO, Timeouts().idle_ms);
  }
  int n = ::send(socket_, bytes.data(), static_cast<int>(bytes.size()), 0);
  return n == static_cast<int>(bytes.size());
}

ReceiveEnd TcpClient::ReceiveAll(const std::function<bool(std::string_view)>& sink,
                                 size_t block_size) {
  return Receive(sink, block_size, true);
}

void TcpClient::ReceiveToEnd(const std::function<bool(std::string_view)>& sink, size_t block_size) {
  Receive(sink, block_size, false);
}

ReceiveEnd TcpClient::Receive(const std::function<bool(std::string_view)>& sink, size_t block_size,
                              bool tell_reset) {
  if (!Connected() || block_size == 0 || block_size > INT32_MAX) return ReceiveEnd::kFailed;
  ReceiveBuffer buffer(block_size);
  char* block = buffer.Data();
  for (;;) {
    int n = ::recv(socket_, block, static_cast<int>(block_size), 0);
    if (n == 0) return tell_reset && WasReset(socket_) ? ReceiveEnd::kFailed : ReceiveEnd::kClosed;
    if (n < 0) {
      return ::WSAGetLastError() == WSAETIMEDOUT ? ReceiveEnd::kTimedOut : ReceiveEnd::kFailed;
    }
    if (!sink(std::string_view(block, static_cast<size_t>(n)))) return ReceiveEnd::kStopped;
  }
}

void TcpClient::Close() {
  if (!Connected()) return;
  ::closesocket(socket_);
  socket_ = kNoSocket;
}

}  // namespace voq
