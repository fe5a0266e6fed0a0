#include "platform/file_copy.h"

#include <windows.h>

#include <string>

#include "platform/files.h"
#include "platform/wide.h"

namespace voq {

bool MakeFolderPath(std::string_view folder) {
  while (!folder.empty() && folder.back() == '\\') folder.remove_suffix(1);
  if (folder.empty() || FolderExists(folder)) return !folder.empty();
  size_t slash = folder.rfind('\\');
  // A drive ("C:") or a share's server cannot be made; its folders can.
  if (slash != std::string_view::npos) MakeFolderPath(folder.substr(0, slash));
  return CreateFolder(folder);
}

uint64_t CopyFileInto(std::string_view source, std::string_view target) {
  size_t slash = target.rfind('\\');
  if (slash != std::string_view::npos) MakeFolderPath(target.substr(0, slash));
  const std::string temp = std::string(target) + ".voqtmp";
  if (!::CopyFileW(Wide(source).c_str(), Wide(temp).c_str(), FALSE)) {
    DeleteFilePath(temp);
    return 0;
  }
  auto size = FileSize(temp);
  if (!size || !MoveReplacing(temp, target)) {
    DeleteFilePath(temp);
    return 0;
  }
  return *size;
}

}  // namespace voq
