/*
 * Builds the preparation request's texts from one path builder. The logged line and the browser
 * address therefore show the same query, apart from the token.
 */
#include "server/preparation_text.h"

namespace voq {

std::string PreparationPath(std::string_view login_token, std::string_view client_number) {
  std::string path = "/cgi-bin/voqupd.cgi?LOGINCMD";
  path += login_token;
  path += "&INSTALL&";
  path += client_number;
  return path;
}

std::string MaskedPreparationPath(std::string_view client_number) {
  return PreparationPath(kTokenMask, client_number);
}

// Exact suffix only: any byte after "OK2", even a line end, makes this false.
bool PreparedWithErrors(std::string_view answer) { return answer.ends_with("OK2"); }

std::string PreparationPageAddress(std::string_view host, std::string_view login_token,
                                   std::string_view client_number) {
  return "http://" + std::string(host) + PreparationPath(login_token, client_number);
}

}  // namespace voq
