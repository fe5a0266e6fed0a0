#pragma once
// The folder listing: the files that match a pattern, as the system lists them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_text.h"

namespace voq {

struct FolderEntry {
  std::string name;  // without the folder, Windows-1250
  uint64_t size = 0;
  DateTime changed;  // last change, local time
  uint32_t attributes = 0;
};

// The files matching `pattern` (a folder, "\" and a file pattern such as "*.exe", matched by
// the system as it matches any pattern), in the order the file system gives them. Hidden
// files, system files and folders are left out; a folder that does not exist or cannot be
// listed gives an empty list.
std::vector<FolderEntry> ListFolder(std::string_view pattern);

}  // namespace voq
