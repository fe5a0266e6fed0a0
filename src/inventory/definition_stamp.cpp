#include "inventory/definition_stamp.h"

#include "common/line_reader.h"
#include "common/text.h"
#include "common/whole_file_text.h"

namespace voq {
namespace {

// The label before the stamp.
constexpr size_t kLabelWidth = 9;

constexpr char kSoftBreakLead = '\x8D';

// Line 1 of the line reader depends on no more than the first 82 bytes that are left once
// the ignored pairs 0x8D 0x0A are taken out; a prefix that keeps 100 of them (and a partner
// byte after its last one) gives the same line 1 as the whole text, however long it is.
std::string_view FirstLineSource(std::string_view text) {
  constexpr size_t kKeep = 100;
  size_t kept = 0;
  size_t i = 0;
  while (i < text.size() && kept < kKeep) {
    bool pair =
        static_cast<unsigned char>(text[i]) == 0x8D && i + 1 < text.size() && text[i + 1] == '\n';
    i += pair ? 2 : 1;
    if (!pair) ++kept;
  }
  return text.substr(0, i + 1);
}

}  // namespace

std::string DefinitionBase(std::string_view exe_path) {
  return exe_path.size() < 4 ? std::string() : std::string(exe_path.substr(0, exe_path.size() - 4));
}

std::string DefinitionStamp(std::string_view file_text) {
  std::string line = LineReader(FirstLineSource(file_text)).Line(1);
  return line.size() <= kLabelWidth ? std::string()
                                    : Trim(std::string_view(line).substr(kLabelWidth));
}

bool DefinitionStampDecided(std::string_view text_start) {
  return FirstLineSource(text_start).size() < text_start.size();
}

void DefinitionStart::Add(std::string_view bytes) {
  for (char c : bytes) {
    if (open_pair_ && c == '\n') {
      // A soft line break: the line reader skips both bytes.
      open_pair_ = false;
      text_.pop_back();
      if (!text_.empty() && text_.back() == kSoftBreakLead) text_ += "\x8D\n";
      continue;
    }
    open_pair_ = c == kSoftBreakLead;
    text_.push_back(c);
  }
}

std::string DefinitionStart::Stamp(bool whole) const {
  return whole ? DefinitionStamp(WithoutEndByte(text_)) : DefinitionStamp(text_);
}

std::string DefinitionFileStamp(const BlockRead& read) {
  DefinitionStart start;
  char block[4096];
  while (!start.Decided()) {
    std::optional<size_t> got = read(block);
    if (!got) return std::string();
    if (*got == 0) return start.Stamp(true);
    start.Add(std::string_view(block, *got));
  }
  return start.Stamp(false);
}

std::string DefinitionPart(std::string_view extension, std::string_view stamp) {
  std::string part(extension.substr(extension.empty() ? 0 : 1));
  part += '(';
  part += stamp;
  part += ')';
  return part;
}

}  // namespace voq
