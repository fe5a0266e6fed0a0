// Resource stamps and definition-file stamps of the maker's Windows programs.
#include <array>
#include <string>

#include "inventory/definition_stamp.h"
#include "inventory/inventory.h"
#include "inventory/pe_resources.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/version_resource.h"

namespace voq {
namespace {

// The entry names by number, from 1; 13 to 15 are the maker's own.
constexpr std::array<std::string_view, 15> kEntryNames = {
    "Comments",       "CompanyName",     "FileDescription",  "FileVersion",   "InternalName",
    "LegalCopyright", "LegalTrademarks", "OriginalFilename", "PrivateBuild",  "ProductName",
    "ProductVersion", "SpecialBuild",    "[PRG_VERZIJA]",    "[POD_VERZIJA]", "[PRS_VERZIJA]"};

// A file's bytes read at offsets, for the check of its resource directory.
class DiskRanges : public FileRanges {
 public:
  explicit DiskRanges(std::string_view path) : file_(File::OpenForReading(path)) {
    if (file_) size_ = file_->Size().value_or(0);
  }
  uint64_t Size() const override { return size_; }
  bool Read(uint64_t offset, size_t length, std::string& out) const override {
    if (!file_ || offset > size_ || length > size_ - offset) return false;
    out.resize(length);
    return file_->ReadAt(offset, out);
  }

 private:
  std::optional<File> file_;
  uint64_t size_ = 0;
};

// The system follows a PE file's resource offsets unchecked; a damaged file is refused first.
bool SystemMayReadVersion(std::string_view file) {
  VersionResourceCheck check = CheckVersionResource(DiskRanges(file));
  return check == VersionResourceCheck::kSound || check == VersionResourceCheck::kOldFormat;
}

// A definition file's stamp; an empty one when it cannot be read.
std::string DefinitionFileStampOf(std::string_view path) {
  std::optional<File> file = File::OpenForReading(path);
  if (!file) return std::string();
  return DefinitionFileStamp([&](std::span<char> block) { return file->ReadInto(block); });
}

}  // namespace

std::string GETFILEVERSIONINFO(std::string_view cFile, int nIndex) {
  if (nIndex < 1 || nIndex > static_cast<int>(kEntryNames.size())) return std::string();
  if (!SystemMayReadVersion(cFile)) return std::string();
  return VersionResourceString(cFile, kEntryNames[static_cast<size_t>(nIndex - 1)]);
}

std::string VRATI_WIN_OPIS(std::string_view cExe) {
  std::string result;
  std::string base = DefinitionBase(cExe);
  for (std::string_view extension : kDefinitionExtensions) {
    std::string file = base + std::string(extension);
    if (!FileExists(file)) continue;
    if (!result.empty()) result += ',';
    result += DefinitionPart(extension, DefinitionFileStampOf(file));
  }
  return result;
}

}  // namespace voq
