/*
 * Each case pairs the bytes of a file with the program text, main version and two sub-versions it
 * must give. The bytes are built from the two markers of support/stamps.h, with Junk as filler
 * between them. The cases pin trimming, the cut after the last digit, the splicing of sub-versions
 * into the program text, the replacement of "(v", the distance limit between sub-version markers,
 * and single or cut markers.
 */
#pragma once
// Text-stamp inputs with the stamp each gives, shared by the tests of the whole-file parse and
// of the block reader.
#include <string>
#include <vector>

#include "support/stamps.h"

namespace voq::test {

// Bytes that stand around and between the parts of a stamp in an executable.
inline std::string Junk(size_t n = 37) {
  std::string junk;
  // Cycles through the eight characters of the literal to make any length; i % 8 never reaches the
  // literal's terminator, and std::string keeps embedded NUL bytes.
  for (size_t i = 0; i < n; ++i) junk.push_back(static_cast<char>("MZ\x90\0\x03PA\xff"[i % 8]));
  return junk;
}

// bytes is the whole file; the four strings are the expected parts of its stamp, empty where the
// file gives none.
struct StampCase {
  const char* name;
  std::string bytes;
  std::string program;
  std::string main_version;
  std::string sub1;
  std::string sub2;
};

// Cases run in table order. Empty expected strings mean no stamp, as for the empty file and the
// cut marker.
inline std::vector<StampCase> WorkedExamples() {
  // Program text followed by one sub-version. The distance cases add a second sub-version with
  // 2000 or 2001 bytes between its markers, and only the 2000-byte one is still taken.
  std::string m2 = kPrg + "Alfa (v1.07)" + kPrg + Junk() + kPod + "-M2" + kPod + Junk();
  return {
      {"trimmed and cut after the last digit",
       Junk() + kPrg + "  Alfa (v1.07 beta) " + kPrg + Junk(), "Alfa (v1.07)", "1.07", "", ""},
      {"two sub-versions spliced", m2 + kPod + ".04)" + kPod + Junk(), "Alfa (v1.07)-M2.04", "1.07",
       "M2", "04"},
      {"(v32. replaces every (v", kPrg + "Beta (v2.15)" + kPrg + Junk() + kPod + "(v32." + kPod,
       "Beta (v32.2.15)", "2.15", "v32", ""},
      {"no parenthesis", kPrg + "Gama 3" + kPrg, "Gama 3)", "", "", ""},
      {"no digit", kPrg + "Delta" + kPrg, ")", "", "", ""},
      {"marker right after the opening one", kPrg + kPrg + "Eta (v1.1)" + kPrg,
       "PRGVERZIJAEta (v1.1)", "1.1", "", ""},
      {"sub-version without program text", Junk() + kPod + " 7 " + kPod + Junk(), " 7 ", "", " 7 ",
       ""},
      {"blank sub-versions are not spliced",
       kPrg + "Alfa (v1.07)" + kPrg + Junk() + kPod + " " + kPod + Junk() + kPod + " " + kPod,
       "Alfa (v1.07)", "1.07", " ", " "},
      {"fourth marker 2001 bytes away", m2 + kPod + std::string(2001, 'x') + kPod,
       "Alfa (v1.07)-M2", "1.07", "M2", ""},
      {"fourth marker 2000 bytes away", m2 + kPod + std::string(2000, 'x') + kPod,
       "Alfa (v1.07)-M2" + std::string(2000, 'x'), "1.07", "M2", std::string(2000, 'x')},
      {"a single program marker", Junk() + kPrg + Junk(), "", "", "", ""},
      {"the updater's own stamp",
       Junk() + kPrg + "VOQ update (v2.41)" + kPrg + std::string(1, '\0') + kPod + " " + kPod +
           std::string(1, '\0') + kPod + " " + kPod + Junk(),
       "VOQ update (v2.41)", "2.41", " ", " "},
      {"main version taken before the splice", kPrg + "Gama 3" + kPrg + kPod + "(x" + kPod,
       "Gama 3)(x", "", "x", ""},
      {"(V in capitals is left alone", kPrg + "Alfa (V1.07)" + kPrg + kPod + "(v32." + kPod,
       "Alfa (V1.07)", "1.07", "v32", ""},
      {"sub-versions before the program text",
       kPod + "a-1" + kPod + kPod + "(b)" + kPod + Junk() + kPrg + "Zeta (v3.0)" + kPrg,
       "Zeta (v3.0)a-1(b", "3.0", "a1", "b"},
      {"sub-version 1 keeps its blanks and loses ) in the splice",
       kPrg + "Iota (v1)" + kPrg + kPod + " x) " + kPod, "Iota (v1) x ", "1", " x ", ""},
      {"trailing TAB stays through the trim but CISTISTRING cuts it", kPrg + "\tKapa 12\t" + kPrg,
       "Kapa 12)", "", "", ""},
      {"unclosed sub-version", kPrg + "Lambda (v2)" + kPrg + kPod + "x", "Lambda (v2)", "2", "",
       ""},
      {"empty file", "", "", "", "", ""},
      {"cut marker at the end", kPrg + "Mi (v1)" + kPrg.substr(0, 9), "", "", "", ""},
  };
}

}  // namespace voq::test
