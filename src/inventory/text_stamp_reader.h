#pragma once
// Finding the text stamp of a file while it is read a block at a time, so that a file of any
// size needs no more memory than one block and the stamp's own texts. The stamp is the one
// that ParseTextStamp gives for the whole file: a marker may straddle two blocks, and each
// marker is looked for from the same position as there. The whole-file text lacks the file's
// one trailing 0x1A; the reader takes every byte, since no marker ends in 0x1A and every text
// of the stamp ends before a marker.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "inventory/text_stamp.h"

namespace voq {

// 1 MiB: large enough that a read and the search of a block cost far more than the step
// between blocks, small enough to stay in the processor's cache between the two.
inline constexpr size_t kStampBlockSize = size_t{1} << 20;
// The longest program text or sub-version 1 that is held. The maker's stamps are a few dozen
// bytes; longer ones come from marker words that happen to stand far apart in a file.
inline constexpr size_t kStampTextLimit = size_t{1} << 20;

class TextStampReader {
 public:
  explicit TextStampReader(size_t block_size = kStampBlockSize,
                           size_t text_limit = kStampTextLimit);

  // Forgets the bytes taken so far, for the next file; the block stays.
  void Restart();
  // Room for the file's next bytes: up to one block (taken at the first call; throws
  // std::bad_alloc when there is no memory for it).
  std::span<char> Space();
  // The first `got` bytes of Space() hold the file's next bytes.
  void Take(size_t got);
  // The bytes taken so far decide the stamp: no later byte can change it.
  bool Decided() const;
  // The stamp of the bytes taken, as ParseTextStamp gives it for them; nothing when its
  // program text or sub-version 1 is longer than the text limit.
  std::optional<TextStamp> Stamp() const;

 private:
  // The bytes of a file from `from` up to `to` (offsets in the file), gathered as they come.
  struct Capture {
    uint64_t from = 0;
    uint64_t to = 0;  // nothing until it starts
    std::string bytes;
    bool too_long = false;

    void Start(uint64_t start, uint64_t end = UINT64_MAX);
    void Gather(const char* data, uint64_t offset, size_t size, size_t limit);
  };
  enum class ProgramStep { kOpening, kClosing, kDone };
  enum class SubStep { kFirst, kSecond, kThird, kFourth, kDone };

  // Each found marker, in the order of the file.
  void OnProgramMarker(uint64_t at);
  void OnSubVersionMarker(uint64_t at);

  size_t block_size_;
  size_t text_limit_;
  std::unique_ptr<char[]> buffer_;
  // buffer_ holds `kept_` bytes of the last block, whose starts were not yet searched since a
  // marker there would run past the block, then the new block; buffer_[0] is at `offset_`.
  size_t kept_ = 0;
  uint64_t offset_ = 0;

  ProgramStep program_step_ = ProgramStep::kOpening;
  uint64_t opening_ = 0;
  Capture program_;

  SubStep sub_step_ = SubStep::kFirst;
  uint64_t last_sub_marker_ = 0;
  Capture sub1_;
  Capture sub2_;
  bool has_sub2_ = false;
};

}  // namespace voq
