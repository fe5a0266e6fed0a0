#pragma once
// Definition-file stamps: beside a Windows program may stand files of the same base name with
// the extensions ".BAZ", ".BZP", ".MNU" and ".PRS", whose first line carries a nine-character
// label and then the file's own stamp.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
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

// A definition file's start, gathered block by block until it decides the stamp. The soft
// line breaks (0x8D 0x0A) that the line reader ignores are dropped as they arrive, so that a
// start of any length holds little more than the bytes of its first line. One is kept only
// where dropping it would join a 0x8D before it and a 0x0A after it into a soft line break
// the line reader never saw.
class DefinitionStart {
 public:
  void Add(std::string_view bytes);
  bool Decided() const { return DefinitionStampDecided(text_); }
  // The stamp of the bytes added; `whole` when they are the whole file, whose one trailing
  // 0x1A (the end of a text written as a whole file) is then no part of the text.
  std::string Stamp(bool whole) const;
  // The bytes held for the stamp.
  size_t HeldBytes() const { return text_.size(); }

 private:
  std::string text_;
  bool open_pair_ = false;  // text_ ends with a 0x8D whose next byte has not arrived yet
};

// Fills a block from the current position of a file: how many bytes arrived (0 at its end),
// or nothing when the file cannot be read.
using BlockRead = std::function<std::optional<size_t>(std::span<char>)>;

// A definition file's stamp, read block by block until its first line is decided or the
// file ends; an unreadable file gives an empty stamp.
std::string DefinitionFileStamp(const BlockRead& read);

// One part of the "Definicije" column: "BAZ(" the stamp ")" for the extension ".BAZ".
std::string DefinitionPart(std::string_view extension, std::string_view stamp);

}  // namespace voq
