#pragma once
// The preparation request: its path, the same path as the log shows it (the login token
// masked), how its answer is judged, and the address the browser is offered.
#include <string>
#include <string_view>

namespace voq {

// What the log shows in place of the login token. It is the same whatever the token, so the
// log tells nothing of it, not even its length.
inline constexpr std::string_view kTokenMask = "******";

// "/cgi-bin/voqupd.cgi?LOGINCMD" token "&INSTALL&" client number, the number as it is held
// (nothing escaped, blanks kept).
std::string PreparationPath(std::string_view login_token, std::string_view client_number);
// The path with kTokenMask in place of the token: the text of the log line.
std::string MaskedPreparationPath(std::string_view client_number);
// True when the answer's last three bytes are exactly "OK2": the server prepared the new
// versions but reports errors in the preparation. Any other answer, "" included, counts as
// prepared.
bool PreparedWithErrors(std::string_view answer);
// "http://" host, then the preparation path: the server's page about the preparation.
std::string PreparationPageAddress(std::string_view host, std::string_view login_token,
                                   std::string_view client_number);

}  // namespace voq
