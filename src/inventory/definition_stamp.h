#pragma once
// Definition-file stamps: beside a Windows program may stand files of the same base name with
// the extensions ".BAZ", ".BZP", ".MNU" and ".PRS", whose first line carries a nine-character
// label and then the file's own stamp.
#include <array>
#include <string>
#include <string_view>

namespace voq {

// The extensions, in the order the stamps are listed.
inline constexpr std::array<std::string_view, 4> kDefinitionExtensions = {".BAZ", ".BZP", ".MNU",
                                                                          ".PRS"};

// The executable's path without its last four characters (its point and extension).
std::string DefinitionBase(std::string_view exe_path);

// The stamp in a definition file's text: its first line as the line reader gives it, from the
// tenth character on, trimmed.
std::string DefinitionStamp(std::string_view file_text);

// Whether the start of a definition file's text decides its stamp: the bytes that
// DefinitionStamp looks at end inside it, so that no later byte can change the stamp.
bool DefinitionStampDecided(std::string_view text_start);

// One part of the "Definicije" column: "BAZ(" the stamp ")" for the extension ".BAZ".
std::string DefinitionPart(std::string_view extension, std::string_view stamp);

}  // namespace voq
