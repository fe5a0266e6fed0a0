#include "server/page_file.h"

#include <algorithm>
#include <cstdint>

#include "common/whole_file_text.h"
#include "platform/file.h"

namespace voq {

std::string ReadPageText(std::string_view path) {
  std::optional<File> file = File::OpenForReading(path);
  if (!file) return std::string();
  // The buffer is as large as the file now is, up to the limit, and one byte more: a file
  // that fills it is longer than the limit and is cut.
  size_t hint = static_cast<size_t>(std::min<uint64_t>(file->Size().value_or(0), kMaxPageRead));
  std::string bytes(hint + 1, '\0');
  std::optional<size_t> got = file->ReadInto(bytes);
  if (!got) return std::string();
  bytes.resize(*got);
  return PageText(std::move(bytes));
}

std::string PageText(std::string bytes) {
  if (bytes.size() <= kMaxPageRead) return WithoutEndByte(bytes);
  bytes.resize(kMaxPageRead);
  return bytes;
}

}  // namespace voq
