#include "install/install_run.h"

#include "common/text.h"

namespace voq {

int TableBackups::NumberFor(std::string_view series, const std::function<int()>& next_free) {
  auto [at, added] = numbers_.try_emplace(Upper(series), 0);
  if (added) at->second = next_free();
  return at->second;
}

}  // namespace voq
