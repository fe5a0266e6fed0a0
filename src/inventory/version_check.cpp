#include "inventory/inventory.h"
#include "inventory/scan_file.h"
#include "inventory/text_stamp.h"
#include "platform/files.h"

namespace voq {

std::string VERCHECK(std::string_view cFile, std::string_view cWord) {
  if (!FileExists(cFile)) return std::string();
  // One forward reading of the file's bytes; a file that cannot be read counts as empty.
  ScanBuffer buffer;
  return VerCheckBytes(buffer.ReadBytes(cFile), cWord);
}

}  // namespace voq
