#include "inventory/text_stamp_reader.h"

#include <algorithm>
#include <cstring>

#include "inventory/stamp_markers.h"

namespace voq {
namespace {

// A marker's starts that a block cannot decide: the last nine, whose marker would run into
// the next block. They are searched again with it.
constexpr size_t kUndecidedStarts = kMarkerLength - 1;
// Sub-version 2's closing marker begins 11 to 2010 bytes after its opening one.
constexpr uint64_t kSubVersion2Reach = kMarkerLength + 2000;

}  // namespace

void TextStampReader::Capture::Start(uint64_t start, uint64_t end) {
  from = start;
  to = end;
  bytes.clear();
  too_long = false;
}

// Gathers the bytes at `offset` to `offset + size` that lie inside the capture. They come in
// order and each only once, so the capture is whole up to the last of them.
void TextStampReader::Capture::Gather(const char* data, uint64_t offset, size_t size,
                                      size_t limit) {
  uint64_t begin = std::max(from, offset);
  uint64_t end = std::min(to, offset + size);
  if (begin >= end || too_long) return;
  size_t count = static_cast<size_t>(end - begin);
  if (count > limit - bytes.size()) {
    // Only its length matters from here: the stamp is not held.
    too_long = true;
    bytes.clear();
    bytes.shrink_to_fit();
    return;
  }
  bytes.append(data + (begin - offset), count);
}

TextStampReader::TextStampReader(size_t block_size, size_t text_limit)
    : block_size_(std::max<size_t>(block_size, 1)), text_limit_(text_limit) {}

void TextStampReader::Restart() {
  kept_ = 0;
  offset_ = 0;
  program_step_ = ProgramStep::kOpening;
  program_.Start(0, 0);
  sub_step_ = SubStep::kFirst;
  sub1_.Start(0, 0);
  sub2_.Start(0, 0);
  has_sub2_ = false;
}

std::span<char> TextStampReader::Space() {
  // Taken at the first use, so that a lack of memory reaches the caller there.
  if (!buffer_) buffer_.reset(new char[kUndecidedStarts + block_size_]);
  return {buffer_.get() + kept_, block_size_};
}

void TextStampReader::OnProgramMarker(uint64_t at) {
  switch (program_step_) {
    case ProgramStep::kOpening:
      opening_ = at;
      program_.Start(at + kMarkerLength);
      program_step_ = ProgramStep::kClosing;
      break;
    case ProgramStep::kClosing:
      // A marker right after the opening one does not close it.
      if (at < opening_ + kMarkerLength + 1) break;
      program_.to = at;
      program_step_ = ProgramStep::kDone;
      break;
    case ProgramStep::kDone:
      break;
  }
}

void TextStampReader::OnSubVersionMarker(uint64_t at) {
  uint64_t last = last_sub_marker_;
  switch (sub_step_) {
    case SubStep::kFirst:
      sub1_.Start(at + kMarkerLength);
      sub_step_ = SubStep::kSecond;
      break;
    case SubStep::kSecond:
      if (at < last + kMarkerLength + 1) return;
      sub1_.to = at;
      sub_step_ = SubStep::kThird;
      break;
    case SubStep::kThird:
      if (at < last + 2) return;
      sub2_.Start(at + kMarkerLength, at + kSubVersion2Reach);
      sub_step_ = SubStep::kFourth;
      break;
    case SubStep::kFourth:
      if (at < last + kMarkerLength + 1) return;
      has_sub2_ = at <= last + kSubVersion2Reach;
      if (has_sub2_) sub2_.to = at;
      sub_step_ = SubStep::kDone;
      break;
    case SubStep::kDone:
      return;
  }
  last_sub_marker_ = at;
}

void TextStampReader::Take(size_t got) {
  if (!buffer_) return;  // nothing was read into a block
  size_t size = kept_ + std::min(got, block_size_);
  std::string_view bytes(buffer_.get(), size);
  if (!Decided()) {
    VisitMarkers(bytes, 0, [&](size_t start, Marker marker) {
      if (marker == Marker::kProgram) {
        OnProgramMarker(offset_ + start);
      } else {
        OnSubVersionMarker(offset_ + start);
      }
      return Decided();
    });
  }
  // The starts searched now run to `size - kMarkerLength`; the bytes before the undecided
  // ones are final and go to the texts, which end before any marker still to be found.
  size_t keep = std::min(size, kUndecidedStarts);
  size_t final_bytes = size - keep;
  program_.Gather(bytes.data(), offset_, final_bytes, text_limit_);
  sub1_.Gather(bytes.data(), offset_, final_bytes, text_limit_);
  // Sub-version 2 is held whatever the limit: it ends within its reach.
  sub2_.Gather(bytes.data(), offset_, final_bytes, SIZE_MAX);
  if (sub_step_ == SubStep::kFourth && size >= kMarkerLength &&
      offset_ + (size - kMarkerLength) >= last_sub_marker_ + kSubVersion2Reach) {
    // Every start where sub-version 2 could close has been searched.
    sub_step_ = SubStep::kDone;
  }
  std::memmove(buffer_.get(), buffer_.get() + final_bytes, keep);
  offset_ += final_bytes;
  kept_ = keep;
}

bool TextStampReader::Decided() const {
  return program_step_ == ProgramStep::kDone && sub_step_ == SubStep::kDone;
}

std::optional<TextStamp> TextStampReader::Stamp() const {
  bool has_program = program_step_ == ProgramStep::kDone;
  bool has_sub1 = sub_step_ >= SubStep::kThird;
  if ((has_program && program_.too_long) || (has_sub1 && sub1_.too_long)) return std::nullopt;
  StampTexts texts;
  if (has_program) texts.program = program_.bytes;
  if (has_sub1) texts.sub1 = sub1_.bytes;
  if (has_sub2_) texts.sub2 = sub2_.bytes;
  return StampFromTexts(texts);
}

}  // namespace voq
