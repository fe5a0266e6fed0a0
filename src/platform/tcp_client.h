#pragma once
// A blocking IPv4 TCP client on Windows Sockets, one connection per object. A dotted address
// is connected to directly; any other host text goes to the system's resolver, and its
// first IPv4 address is used.
#include <cstdint>
#include <functional>
#include <string_view>

namespace voq {

// How long a request may wait on the network (the one place for both values).
struct NetTimeouts {
  // A connection attempt; 0 leaves it to the system's own SYN retries (about 21 s on
  // Windows), through a plain blocking connect. A bounded attempt takes a non-blocking
  // connect and a wait, which under Wine costs more than a whole small request on loopback.
  int connect_ms = 0;
  // No byte at all for this long ends a receive. The preparation request keeps the server
  // busy before it answers, so this is generous; a dead server still frees the program.
  int idle_ms = 120000;
};
NetTimeouts CurrentNetTimeouts();
// For tests that need a server that stalls to fail within seconds.
void SetNetTimeouts(const NetTimeouts& t);

// Why a receive ended.
enum class ReceiveEnd {
  kClosed,    // the server closed the connection in the orderly way
  kFailed,    // a receive failed, or the connection was reset (RST) instead of closed
  kTimedOut,  // no byte arrived within the idle time-out
  kStopped,   // the sink asked to stop
};

class TcpClient {
 public:
  static constexpr size_t kBlockSize = 4096;  // bytes asked of one receive

  TcpClient() = default;
  ~TcpClient() { Close(); }
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // False when the socket layer did not start, the host cannot be resolved, or the
  // connection is refused or not made within the connect time-out.
  bool Connect(std::string_view host, uint16_t port);
  // The whole of `bytes` in one send call.
  bool Send(std::string_view bytes);
  // Hands every received block (at most `block_size` bytes) to `sink` until the server
  // closes, a receive fails, the idle time-out passes, or `sink` returns false.
  ReceiveEnd ReceiveAll(const std::function<bool(std::string_view)>& sink,
                        size_t block_size = kBlockSize);
  // The same for a caller to whom a reset at the end means what a close does: the end of
  // the stream is then reported as kClosed without asking whether it was a reset.
  void ReceiveToEnd(const std::function<bool(std::string_view)>& sink,
                    size_t block_size = kBlockSize);
  void Close();
  bool Connected() const { return socket_ != kNoSocket; }

 private:
  static constexpr uintptr_t kNoSocket = ~uintptr_t{0};  // INVALID_SOCKET
  ReceiveEnd Receive(const std::function<bool(std::string_view)>& sink, size_t block_size,
                     bool tell_reset);

  uintptr_t socket_ = kNoSocket;
  bool send_timeout_set_ = false;
};

}  // namespace voq
