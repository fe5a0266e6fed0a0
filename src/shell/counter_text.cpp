/*
 * Converts the run counter between its stored text, its shown text and the settings label, all of
 * them built on CounterDisplay.
 */
#include "shell/counter_text.h"

#include <charconv>
#include <cmath>

#include "common/text.h"

namespace voq {

double CounterValue(std::string_view text) { return ReadNumber(text); }

std::string CounterDisplay(double value) {
  char buffer[64];
  // Whole finite values below 1e18 in magnitude print as integers, so 42.0 gives "42"; other
  // values use the shortest form that reads back the same, so 2.5 gives "2.5".
  std::to_chars_result r =
      std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e18
          ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value))
          : std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

std::string CounterLabel(double value) { return "Brojač:" + CounterDisplay(value); }

std::string CounterFileText(double value) {
  std::string shown = CounterDisplay(value);
  constexpr size_t kField = 10;
  if (shown.size() >= kField) return shown;
  return std::string(kField - shown.size(), ' ') + shown;
}

}  // namespace voq
