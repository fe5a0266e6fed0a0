#include "common/profile.h"

#include "common/text.h"

namespace voq {
namespace {

// White space as the profile functions see it; 0x1A (a DOS end of file) counts too.
bool IsProfileSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1A'; }

enum class LineKind { kBlank, kSection, kEntry };

// One line of a profile text, as offsets into it.
struct ProfileLine {
  size_t begin = 0;  // first byte of the line
  size_t end = 0;    // first byte of its line break (or the end of the text)
  size_t next = 0;   // first byte of the next line
  LineKind kind = LineKind::kBlank;
  std::string_view name;                   // section name, or key name
  size_t equals = std::string_view::npos;  // offset of the "=" of an entry
  std::string_view value;                  // an entry's value, white space around it removed
};

// A name or value ends at a NUL byte, as the C strings of the profile functions do.
std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && IsProfileSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsProfileSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Lines end at CR LF, at a lone LF or at a lone CR.
size_t LineBreakLength(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == '\r') return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
  return text[at] == '\n' ? 1 : 0;
}

void ClassifyContent(std::string_view text, ProfileLine& line) {
  std::string_view content = text.substr(line.begin, line.end - line.begin);
  std::string_view body = TrimSpace(content);
  if (body.empty()) return;
  size_t body_at = line.begin + static_cast<size_t>(body.data() - content.data());
  if (body.front() == '[') {
    size_t close = body.find_last_of(']');
    if (close != std::string_view::npos && close > 0) {
      line.kind = LineKind::kSection;
      line.name = UpToNul(body.substr(1, close - 1));
      return;
    }
  }
  line.kind = LineKind::kEntry;
  size_t eq = body.find('=');
  if (eq == std::string_view::npos) {
    line.name = UpToNul(body);
    return;
  }
  line.equals = body_at + eq;
  line.name = UpToNul(TrimSpace(body.substr(0, eq)));
  line.value = UpToNul(TrimSpace(body.substr(eq + 1)));
}

// A text saved by an editor as UTF-8 may begin with a byte-order mark; the profile
// functions skip it, and so does the reader here (edits keep it where it is).
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The line that starts at `at` (at < text.size()).
ProfileLine LineAt(std::string_view text, size_t at) {
  ProfileLine line;
  line.begin = at == 0 && text.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : at;
  line.end = line.begin;
  while (line.end < text.size() && text[line.end] != '\r' && text[line.end] != '\n') ++line.end;
  line.next = line.end + LineBreakLength(text, line.end);
  ClassifyContent(text, line);
  return line;
}

// Where a section's lines are: its header line and the last non-blank line before the next
// section (the header itself when it has none).
struct SectionSpan {
  ProfileLine header;
  ProfileLine last;
};

std::optional<SectionSpan> FindSection(std::string_view text, std::string_view section) {
  std::optional<SectionSpan> found;
  for (size_t at = 0; at < text.size();) {
    ProfileLine line = LineAt(text, at);
    at = line.next;
    if (line.kind == LineKind::kSection) {
      if (found) return found;
      if (EqualsNoCase(line.name, section)) found = SectionSpan{line, line};
    } else if (found && line.kind == LineKind::kEntry) {
      found->last = line;
    }
  }
  return found;
}

std::optional<ProfileLine> FindKey(std::string_view text, const SectionSpan& span,
                                   std::string_view key) {
  if (key.empty()) return std::nullopt;
  for (size_t at = span.header.next; at < span.last.next;) {
    ProfileLine line = LineAt(text, at);
    at = line.next;
    if (line.kind == LineKind::kEntry && EqualsNoCase(line.name, key)) return line;
  }
  return std::nullopt;
}

std::string WithoutQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

bool EndsWithLineBreak(std::string_view text) {
  return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key) {
  std::optional<SectionSpan> span = FindSection(text, section);
  if (!span) return std::nullopt;
  std::optional<ProfileLine> line = FindKey(text, *span, key);
  if (!line) return std::nullopt;
  return WithoutQuotes(line->value);
}

std::string ProfileValue(std::string_view text, std::string_view section, std::string_view key) {
  return FindProfileValue(text, section, key).value_or(std::string());
}

std::string WithProfileValue(std::string_view text, std::string_view section, std::string_view key,
                             std::string_view value) {
  value = value.substr(0, value.find_first_of("\r\n"));
  std::string out;
  std::optional<SectionSpan> span = FindSection(text, section);
  if (!span) {
    out.assign(text);
    if (!text.empty() && !EndsWithLineBreak(text)) out += "\r\n";
    out.append("[").append(section).append("]\r\n");
    out.append(key).append("=").append(value).append("\r\n");
    return out;
  }
  if (std::optional<ProfileLine> line = FindKey(text, *span, key)) {
    // Keep the key as it is written; replace what follows its "=" up to the line break.
    size_t keep = line->equals != std::string_view::npos ? line->equals + 1 : line->end;
    out.assign(text.substr(0, keep));
    if (line->equals == std::string_view::npos) out += "=";
    out.append(value).append(text.substr(line->end));
    return out;
  }
  size_t insert_at = span->last.next;
  out.assign(text.substr(0, insert_at));
  if (span->last.next == span->last.end) out += "\r\n";  // the last line had no line break
  out.append(key).append("=").append(value).append("\r\n");
  out.append(text.substr(insert_at));
  return out;
}

}  // namespace voq
