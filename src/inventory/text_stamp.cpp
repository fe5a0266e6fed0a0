#include "inventory/text_stamp.h"

#include <algorithm>

#include "common/text.h"
#include "inventory/stamp_markers.h"

namespace voq {
namespace {

// Sub-version 2 lies 1 to 2000 bytes after its opening marker.
constexpr size_t kSubVersion2Limit = 2000;

std::string WithoutBytes(std::string_view text, std::string_view bytes) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (bytes.find(c) == std::string_view::npos) out.push_back(c);
  }
  return out;
}

// The bytes between the opening marker at `opening` and the next one that begins at least one
// byte after its end (a second marker right after the first does not close it).
std::optional<std::string_view> ProgramBytes(std::string_view b, size_t opening) {
  if (opening == kNoMarker) return std::nullopt;
  size_t closing = FindMarker(b, Marker::kProgram, opening + kMarkerLength + 1);
  if (closing == kNoMarker) return std::nullopt;
  size_t start = opening + kMarkerLength;
  return b.substr(start, closing - start);
}

// From the last "(" on, without "v", "V", "(" and ")"; empty when there is no "(".
std::string MainVersion(std::string_view program) {
  size_t open = program.rfind('(');
  if (open == std::string_view::npos) return std::string();
  return WithoutBytes(program.substr(open), "vV()");
}

struct SubVersions {
  std::string first;
  std::string second;
};

// Sub-version 1 between the first two sub-version markers, sub-version 2 between the next
// two (its closing marker no more than 2000 bytes away).
void FindSubVersionBytes(std::string_view b, size_t s, StampTexts& texts) {
  if (s == kNoMarker) return;
  size_t t = FindMarker(b, Marker::kSubVersion, s + kMarkerLength + 1);
  if (t == kNoMarker) return;
  texts.sub1 = b.substr(s + kMarkerLength, t - s - kMarkerLength);
  size_t u = FindMarker(b, Marker::kSubVersion, t + 2);
  if (u == kNoMarker) return;
  size_t w = FindMarker(b, Marker::kSubVersion, u + kMarkerLength + 1,
                        u + kMarkerLength + kSubVersion2Limit);
  if (w == kNoMarker) return;
  texts.sub2 = b.substr(u + kMarkerLength, w - u - kMarkerLength);
}

void SpliceSubVersions(std::string& program, const SubVersions& subs) {
  if (!IsEmptyText(subs.first)) {
    // This sub-version stands for a new main-version prefix, not for a suffix.
    if (subs.first == "(v32.") {
      program = ReplaceAll(program, "(v", "(v32.");
    } else {
      program += WithoutBytes(subs.first, ")");
    }
  }
  if (!IsEmptyText(subs.second)) program += subs.second;
}

}  // namespace

TextStamp StampFromTexts(const StampTexts& texts) {
  TextStamp stamp;
  if (texts.program) stamp.program = CISTISTRING(Trim(*texts.program));
  stamp.main_version = MainVersion(stamp.program);
  // Sub-version 2 loses every ")" before it is spliced.
  SubVersions subs{std::string(texts.sub1), WithoutBytes(texts.sub2, ")")};
  SpliceSubVersions(stamp.program, subs);
  if (!HasTextStamp(stamp)) return TextStamp{};
  stamp.sub1 = WithoutBytes(subs.first, "(.)-");
  stamp.sub2 = WithoutBytes(subs.second, "(.)-");
  return stamp;
}

TextStamp ParseTextStamp(std::string_view bytes, const std::function<void()>& pending) {
  auto pump = [&pending] {
    if (pending) pending();
  };
  pump();
  // Both first markers come from one pass; each is then used at its own step.
  FirstMarkers first = FindFirstMarkers(bytes);
  pump();
  StampTexts texts;
  texts.program = ProgramBytes(bytes, first.program);
  pump();
  FindSubVersionBytes(bytes, first.sub_version, texts);
  return StampFromTexts(texts);
}

bool HasTextStamp(const TextStamp& stamp) { return !IsEmptyText(stamp.program); }

std::string CISTISTRING(std::string_view cText) {
  auto digit =
      std::find_if(cText.rbegin(), cText.rend(), [](char c) { return c >= '0' && c <= '9'; });
  if (digit == cText.rend()) return ")";
  std::string out(cText.substr(0, static_cast<size_t>(cText.rend() - digit)));
  out += ')';
  return out;
}

size_t WAT(std::string_view cNeedle, std::string_view cText, std::optional<long long> nFrom,
           std::optional<long long> nTo) {
  long long from = std::max(nFrom.value_or(1), 1LL);
  long long to = nTo.value_or(static_cast<long long>(cText.size()));
  // A match must lie wholly inside the text.
  long long last_fit =
      static_cast<long long>(cText.size()) - static_cast<long long>(cNeedle.size()) + 1;
  to = std::min(to, last_fit);
  for (long long p = from; p <= to; ++p) {
    if (cText.compare(static_cast<size_t>(p - 1), cNeedle.size(), cNeedle) == 0) {
      return static_cast<size_t>(p);
    }
  }
  return 0;
}

std::string VerCheckBytes(std::string_view file_bytes, std::string_view word) {
  if (word.empty()) return std::string();
  size_t pos = 0;
  // One read of up to n bytes: the file position moves by what was read, the text ends
  // before the first zero byte.
  auto read = [&](size_t n) {
    std::string_view got = file_bytes.substr(pos, std::min(n, file_bytes.size() - pos));
    pos += got.size();
    return got.substr(0, got.find('\0'));
  };
  for (size_t round = 0; round < file_bytes.size() && pos < file_bytes.size(); ++round) {
    if (read(1) != word.substr(0, 1)) continue;
    if (read(word.size() - 1) != word.substr(1)) continue;
    return std::string(read(7));
  }
  return std::string();
}

}  // namespace voq
