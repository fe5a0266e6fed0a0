#include "inventory/pe_resources.h"

#include <cstring>
#include <optional>
#include <vector>

namespace voq {
namespace {

constexpr uint32_t kVersionType = 16;  // RT_VERSION
constexpr uint32_t kIsDirectory = 0x80000000;
constexpr uint16_t kPe32 = 0x10B;
constexpr uint16_t kPe32Plus = 0x20B;
constexpr uint16_t kMostSections = 96;  // the system loader's limit
// A version resource is a tree of 16-bit lengths; anything much larger is damage.
constexpr uint32_t kLargestResource = 1u << 20;
// Entries looked at in the version resource's subtree before it counts as damaged.
constexpr size_t kEntryBudget = 4096;

uint16_t U16(const std::string& b, size_t at) {
  uint16_t v = 0;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

struct Section {
  uint32_t address = 0;     // relative virtual address
  uint32_t raw_size = 0;    // bytes in the file
  uint32_t raw_offset = 0;  // where they begin in the file
};

struct Headers {
  uint32_t resource_rva = 0;
  std::vector<Section> sections;
};

// Relative virtual addresses read through the section table, only where a section's bytes
// lie in the file.
class Image {
 public:
  Image(const FileRanges& file, const std::vector<Section>& sections)
      : file_(file), sections_(sections) {}

  bool Read(uint64_t rva, size_t length, std::string& out) const {
    for (const Section& s : sections_) {
      if (rva < s.address || rva - s.address >= s.raw_size) continue;
      uint64_t within = rva - s.address;
      if (length > s.raw_size - within) return false;
      return file_.Read(s.raw_offset + within, length, out);
    }
    return false;
  }

 private:
  const FileRanges& file_;
  const std::vector<Section>& sections_;
};

struct Entry {
  uint32_t name = 0;
  uint32_t offset = 0;
};

bool ReadNode(const Image& image, uint64_t rva, std::vector<Entry>& entries, size_t& budget) {
  std::string b;
  if (!image.Read(rva, 16, b)) return false;
  size_t count = size_t{U16(b, 12)} + U16(b, 14);
  if (count > budget) return false;
  budget -= count;
  if (!image.Read(rva + 16, 8 * count, b)) return false;
  entries.clear();
  for (size_t i = 0; i < count; ++i) entries.push_back({U32(b, 8 * i), U32(b, 8 * i + 4)});
  return true;
}

VersionResourceCheck ReadSections(const FileRanges& file, uint64_t at, uint16_t count,
                                  Headers& headers) {
  std::string b;
  if (count > kMostSections || !file.Read(at, 40 * size_t{count}, b)) {
    return VersionResourceCheck::kDamaged;
  }
  for (size_t i = 0; i < count; ++i) {
    headers.sections.push_back({U32(b, 40 * i + 12), U32(b, 40 * i + 16), U32(b, 40 * i + 20)});
  }
  return VersionResourceCheck::kSound;
}

VersionResourceCheck ReadHeaders(const FileRanges& file, Headers& headers) {
  std::string b;
  if (!file.Read(0, 64, b) || b.compare(0, 2, "MZ") != 0) return VersionResourceCheck::kNone;
  uint64_t nt = U32(b, 0x3C);
  // A DOS program without a new header has no resources.
  if (!file.Read(nt, 2, b)) return VersionResourceCheck::kNone;
  if (b == "NE" || b == "LE") return VersionResourceCheck::kOldFormat;
  if (!file.Read(nt, 24, b) || b.compare(0, 4, std::string_view("PE\0\0", 4)) != 0) {
    return VersionResourceCheck::kNone;
  }
  uint16_t section_count = U16(b, 6);
  uint16_t optional_size = U16(b, 20);
  if (optional_size < 2 || !file.Read(nt + 24, optional_size, b)) {
    return VersionResourceCheck::kDamaged;
  }
  uint16_t magic = U16(b, 0);
  if (magic != kPe32 && magic != kPe32Plus) return VersionResourceCheck::kDamaged;
  size_t count_at = magic == kPe32Plus ? 108 : 92;
  size_t directories_at = count_at + 4;
  // No third data directory: no resources.
  if (optional_size < directories_at + 3 * 8 || U32(b, count_at) < 3) {
    return VersionResourceCheck::kNone;
  }
  headers.resource_rva = U32(b, directories_at + 2 * 8);
  if (headers.resource_rva == 0) return VersionResourceCheck::kNone;
  return ReadSections(file, nt + 24 + optional_size, section_count, headers);
}

// A data entry of the version resource: its bytes inside a section, its root's length
// inside them.
bool SoundData(const Image& image, uint64_t entry_rva) {
  std::string b;
  if (!image.Read(entry_rva, 16, b)) return false;
  uint32_t rva = U32(b, 0);
  uint32_t size = U32(b, 4);
  if (size < 6 || size > kLargestResource) return false;
  if (!image.Read(rva, size, b)) return false;
  return U16(b, 0) <= size;
}

// Type, name and language levels, as the system walks them to the version resource.
VersionResourceCheck WalkVersionType(const Image& image, uint64_t root) {
  size_t budget = kEntryBudget;
  std::vector<Entry> types;
  std::vector<Entry> names;
  std::vector<Entry> languages;
  if (!ReadNode(image, root, types, budget)) return VersionResourceCheck::kDamaged;
  bool found = false;
  for (const Entry& type : types) {
    if (type.name != kVersionType) continue;
    found = true;
    if (!(type.offset & kIsDirectory) ||
        !ReadNode(image, root + (type.offset & ~kIsDirectory), names, budget)) {
      return VersionResourceCheck::kDamaged;
    }
    for (const Entry& name : names) {
      if (!(name.offset & kIsDirectory) ||
          !ReadNode(image, root + (name.offset & ~kIsDirectory), languages, budget)) {
        return VersionResourceCheck::kDamaged;
      }
      for (const Entry& language : languages) {
        if ((language.offset & kIsDirectory) || !SoundData(image, root + language.offset)) {
          return VersionResourceCheck::kDamaged;
        }
      }
    }
  }
  return found ? VersionResourceCheck::kSound : VersionResourceCheck::kNone;
}

}  // namespace

bool MemoryRanges::Read(uint64_t offset, size_t length, std::string& out) const {
  if (offset > bytes_.size() || length > bytes_.size() - offset) return false;
  out.assign(bytes_.substr(static_cast<size_t>(offset), length));
  return true;
}

VersionResourceCheck CheckVersionResource(const FileRanges& file) {
  Headers headers;
  VersionResourceCheck check = ReadHeaders(file, headers);
  if (check != VersionResourceCheck::kSound) return check;
  return WalkVersionType(Image(file, headers.sections), headers.resource_rva);
}

}  // namespace voq
