#pragma once
// Text stamps as the maker's executables carry them, for tests that make stamped files.
#include <string>

namespace voq::test {

inline const std::string kPrg = "PRGVERZIJA";  // around the program text
inline const std::string kPod = "PODVERZIJA";  // around each sub-version

// The stamp of a program: "PRGVERZIJA" text "PRGVERZIJA", then each sub-version between a
// pair of "PODVERZIJA".
inline std::string TextStamp(const std::string& program_text, const std::string& sub1 = "",
                             const std::string& sub2 = "") {
  std::string s = kPrg + program_text + kPrg;
  if (!sub1.empty() || !sub2.empty()) s += kPod + sub1 + kPod;
  if (!sub2.empty()) s += kPod + sub2 + kPod;
  return s;
}

// The bytes of an executable with `stamp` somewhere in the middle.
inline std::string StampedExe(const std::string& stamp) {
  return "MZ" + std::string(3000, '\x90') + stamp + std::string(500, '\0');
}

}  // namespace voq::test
