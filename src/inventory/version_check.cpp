#include "common/text.h"
#include "inventory/inventory.h"
#include "inventory/scan_file.h"
#include "inventory/text_stamp.h"
#include "inventory/text_stamp_reader.h"
#include "platform/files.h"

namespace voq {

std::string VERCHECK(std::string_view cFile, std::string_view cWord) {
  if (!FileExists(cFile)) return std::string();
  // One forward reading of the file's bytes; a file that cannot be read counts as empty.
  ScanBuffer buffer;
  return VerCheckBytes(buffer.ReadBytes(cFile), cWord);
}

std::string ProgramFileVersion(std::string_view path) {
  // The scan's order: a resource stamp with a main version makes a Windows program.
  std::string version = GETFILEVERSIONINFO(path, 13);
  if (!IsEmptyText(version)) return version;
  TextStampReader reader;
  TextStamp stamp = ReadTextStamp(path, reader, [] {});
  return HasTextStamp(stamp) ? stamp.main_version : std::string();
}

}  // namespace voq
