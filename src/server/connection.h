#pragma once
// What the routines that talk to the host of the "Server" entry share.
#include <cstdint>
#include <string>
#include <string_view>

namespace voq {

inline constexpr uint16_t kHttpPort = 80;

// The "Server" entry of section "Main" of "Update.ini", as the file holds it now ("" when
// missing).
std::string ServerEntry();
// The information box "Server trenutno nije dostupan!" with the host's address.
void ShowServerUnreachable(std::string_view host);
// A raw request ("GET " path " HTTP/1.0" and an empty line) to the host, port 80, whose
// answer is received and dropped. Nothing is shown or reported when the host cannot be
// reached or the request cannot be sent.
void SendAndDrop(std::string_view host, std::string_view path);

}  // namespace voq
