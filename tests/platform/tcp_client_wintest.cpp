// The TCP client against a listener of this test process: how hosts are resolved, and what
// a receive hands over.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/tcp_client.h"

namespace voq {
namespace {

// A listening socket on 127.0.0.1 and an ephemeral port.
class Listener {
 public:
  Listener() {
    TcpClient warm_up;  // starts the socket layer
    warm_up.Connect("127.0.0.1", 9);
    s_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    ::bind(s_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::listen(s_, 8);
    int size = sizeof sa;
    ::getsockname(s_, reinterpret_cast<sockaddr*>(&sa), &size);
    port_ = ::ntohs(sa.sin_port);
  }
  ~Listener() { ::closesocket(s_); }
  uint16_t Port() const { return port_; }
  // Accepts one connection (waiting at most 10 s), reads `expect` bytes, answers `answer`
  // and closes (with `reset`, abortively: the client gets RST instead of FIN).
  std::thread ServeOnce(size_t expect, std::string answer, bool reset = false) {
    return std::thread([this, expect, answer, reset] {
      fd_set ready;
      FD_ZERO(&ready);
      FD_SET(s_, &ready);
      timeval tv{10, 0};
      if (::select(0, &ready, nullptr, nullptr, &tv) != 1) return;
      SOCKET c = ::accept(s_, nullptr, nullptr);
      std::string got;
      char buf[512];
      while (got.size() < expect) {
        int n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, n);
      }
      received_ = got;
      ::send(c, answer.data(), static_cast<int>(answer.size()), 0);
      if (reset) {
        linger abortive{1, 0};
        ::setsockopt(c, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive),
                     sizeof abortive);
      }
      ::closesocket(c);
    });
  }
  const std::string& Received() const { return received_; }

 private:
  SOCKET s_ = INVALID_SOCKET;
  uint16_t port_ = 0;
  std::string received_;
};

TEST(TcpClient, DottedAddressAndResolvedName) {
  Listener l;
  for (const char* host : {"127.0.0.1", "localhost"}) {
    std::thread server = l.ServeOnce(5, "answer");
    TcpClient c;
    std::string got;
    EXPECT_TRUE(c.Connect(host, l.Port())) << host;
    EXPECT_TRUE(c.Send("hello"));
    EXPECT_EQ(c.ReceiveAll([&](std::string_view b) {
      got.append(b);
      return true;
    }),
              ReceiveEnd::kClosed);
    c.Close();
    server.join();
    EXPECT_EQ(l.Received(), "hello");
    EXPECT_EQ(got, "answer");
  }
}

// A reset is a failed receive, never the server's close: whether it arrives while the
// receive waits or before the receive begins (Wine then reads an end of stream).
TEST(TcpClient, AResetIsNotAClose) {
  Listener l;
  for (int before_ms : {0, 500}) {
    for (const char* answer : {"", "part of an answer"}) {
      std::thread server = l.ServeOnce(1, answer, true);
      TcpClient c;
      EXPECT_TRUE(c.Connect("127.0.0.1", l.Port()));
      EXPECT_TRUE(c.Send("x"));
      if (before_ms) {
        server.join();
        ::Sleep(before_ms);
      }
      EXPECT_EQ(c.ReceiveAll([](std::string_view) { return true; }), ReceiveEnd::kFailed)
          << before_ms << " ms, " << answer;
      if (server.joinable()) server.join();
    }
  }
}

TEST(TcpClient, UnusableHostsFail) {
  Listener l;
  for (const char* host : {"no-such-host.invalid", "::1", "127.0.0.1:80", "300.1.1.1"}) {
    TcpClient c;
    EXPECT_FALSE(c.Connect(host, l.Port())) << host;
    EXPECT_FALSE(c.Connected());
    EXPECT_FALSE(c.Send("x"));
  }
  TcpClient refused;
  EXPECT_FALSE(refused.Connect("127.0.0.62", 80));
}

TEST(TcpClient, BlocksAreNoLargerThanAsked) {
  Listener l;
  std::string big(100000, 'b');
  std::thread server = l.ServeOnce(1, big);
  TcpClient c;
  EXPECT_TRUE(c.Connect("127.0.0.1", l.Port()));
  EXPECT_TRUE(c.Send("x"));
  size_t total = 0, largest = 0;
  c.ReceiveAll([&](std::string_view b) {
    total += b.size();
    largest = std::max(largest, b.size());
    return true;
  });
  c.Close();
  server.join();
  EXPECT_EQ(total, big.size());
  EXPECT_LE(largest, TcpClient::kBlockSize);
}

// A receive started from inside another one's sink reads into a block of its own: the outer
// block it was handed stays as it arrived.
TEST(TcpClient, NestedReceiveLeavesTheOuterBlockAlone) {
  Listener outer_server, inner_server;
  std::thread outer = outer_server.ServeOnce(1, std::string(3000, 'o'));
  std::thread inner = inner_server.ServeOnce(1, std::string(3000, 'i'));
  TcpClient c;
  ASSERT_TRUE(c.Connect("127.0.0.1", outer_server.Port()));
  ASSERT_TRUE(c.Send("x"));
  std::string outer_got, inner_got;
  bool first = true;
  c.ReceiveAll(
      [&](std::string_view block) {
        if (first) {
          first = false;
          TcpClient nested;
          EXPECT_TRUE(nested.Connect("127.0.0.1", inner_server.Port()));
          EXPECT_TRUE(nested.Send("y"));
          nested.ReceiveAll(
              [&](std::string_view b) {
                inner_got.append(b);
                return true;
              },
              1 << 20);
        }
        outer_got.append(block);
        return true;
      },
      1 << 20);
  outer.join();
  inner.join();
  EXPECT_EQ(outer_got, std::string(3000, 'o'));
  EXPECT_EQ(inner_got, std::string(3000, 'i'));
}

}  // namespace
}  // namespace voq
