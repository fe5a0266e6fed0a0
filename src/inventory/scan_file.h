#pragma once
// Reading files for their stamps: a file's bytes whole into a buffer kept for the next file,
// or an executable a block at a time for its text stamp.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "inventory/text_stamp.h"
#include "inventory/text_stamp_reader.h"

namespace voq {

class ScanBuffer {
 public:
  // The bytes of the whole file; an empty view when the file cannot be opened or read or is
  // too large to hold. Valid until the next call.
  std::string_view ReadBytes(std::string_view path);

 private:
  std::unique_ptr<char[]> data_;
  size_t capacity_ = 0;
};

// Between the blocks of a file the window processes its messages at most this often: under
// Wine with its X display one round costs about 1.6 ms, against about 0.2 ms for reading and
// searching a block, while 20 ms keeps the window answering at once to a person.
inline constexpr std::chrono::milliseconds kAnswerInterval{20};

// The text stamp of the file, read a block at a time with `reader` until the stamp is decided
// or the file ends: the stamp that the parse of the whole file gives. A file that cannot be
// opened or read, and one whose stamp is too long to hold, gives an empty stamp. `pending`
// runs where the window may process its messages: before the file is read, between two of its
// blocks when `between_blocks` has passed since it last ran, and twice after the last block
// (after the searches for the first program marker and the first sub-version marker).
TextStamp ReadTextStamp(std::string_view path, TextStampReader& reader,
                        const std::function<void()>& pending,
                        std::chrono::milliseconds between_blocks = kAnswerInterval);

}  // namespace voq
