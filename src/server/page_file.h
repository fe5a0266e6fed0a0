#pragma once
// Reading a page that a server sent (a version page, the fiscal page): only their first
// lines are ever read, so only the start of the file is, however large the server made it.
#include <cstddef>
#include <string>
#include <string_view>

namespace voq {

// Far more than the eight lines of a version page can fill.
inline constexpr size_t kMaxPageRead = 1 << 20;

// The page's text as the whole-file reader gives it (one trailing 0x1A dropped, "" for a
// missing or unreadable file), of at most its first kMaxPageRead bytes.
std::string ReadPageText(std::string_view path);
// The same text of a page's bytes already in memory.
std::string PageText(std::string bytes);

}  // namespace voq
