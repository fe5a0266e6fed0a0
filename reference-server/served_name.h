#pragma once
// How a name in a request path is matched against a name in the served tree. The updater
// sends Windows-1250 bytes with only a-z upper-cased; the tree's names are UTF-8 (as Wine
// and the test scripts write them), or raw bytes when they are not valid UTF-8. Names match
// without regard to case, national letters included: "č" and "Č" both find "Čvor.zip".
#include <string>
#include <string_view>

namespace voq::refserver {

// The Windows-1250 bytes of a name in the served tree (a character Windows-1250 cannot hold
// becomes "?"); the bytes themselves when the name is not valid UTF-8.
std::string Cp1250OfServedName(std::string_view name);

bool SameServedName(std::string_view requested, std::string_view served);

}  // namespace voq::refserver
