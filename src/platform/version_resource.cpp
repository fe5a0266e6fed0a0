#include "platform/version_resource.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

#include "platform/wide.h"

namespace voq {
namespace {

// A version resource is a tree of 16-bit lengths; the system's copy may be a few times the
// stored size, never near this. A larger size comes from a damaged resource directory.
constexpr DWORD kLargestBlock = 1u << 20;
// Zero bytes after the copy: a damaged child length makes the query walk past the copy's
// end, at most four levels of 16-bit lengths, and the zeros end the walk.
constexpr size_t kSlack = 4u << 16;

struct Block {
  std::unique_ptr<BYTE[]> bytes;
  DWORD size = 0;

  // True when the `length` bytes at `p` lie wholly inside the block.
  bool Holds(const void* p, size_t length) const {
    auto at = static_cast<const BYTE*>(p);
    return at >= bytes.get() && at <= bytes.get() + size &&
           length <= static_cast<size_t>(bytes.get() + size - at);
  }
};

Block LoadBlock(const std::wstring& file) {
  Block block;
  DWORD ignored = 0;
  DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0 || size > kLargestBlock) return block;
  block.bytes.reset(new (std::nothrow) BYTE[size + kSlack]());
  if (!block.bytes || !::GetFileVersionInfoW(file.c_str(), 0, size, block.bytes.get())) {
    return Block{};
  }
  block.size = size;
  return block;
}

// The value at `path` and its length in the units the query gives (characters for strings,
// bytes otherwise), or nullptr when the value is missing or lies outside the block.
const void* Query(const Block& block, const std::wstring& path, UINT& length, size_t unit) {
  void* value = nullptr;
  length = 0;
  if (!::VerQueryValueW(block.bytes.get(), path.c_str(), &value, &length) || value == nullptr) {
    return nullptr;
  }
  return block.Holds(value, size_t{length} * unit) ? value : nullptr;
}

}  // namespace

std::wstring TranslationDigits(unsigned long entry) {
  wchar_t digits[9];
  std::swprintf(digits, 9, L"%04x%04x", static_cast<unsigned>(entry & 0xFFFF),
                static_cast<unsigned>((entry >> 16) & 0xFFFF));
  return digits;
}

std::string VersionResourceString(std::string_view file, std::string_view name) {
  Block block = LoadBlock(Wide(file));
  if (!block.bytes) return std::string();
  UINT length = 0;
  const void* translation = Query(block, L"\\VarFileInfo\\Translation", length, 1);
  // A translation value shorter than one entry names no string table.
  if (translation == nullptr || length < sizeof(DWORD)) return std::string();
  DWORD entry = 0;
  std::memcpy(&entry, translation, sizeof entry);
  std::wstring path = L"\\StringFileInfo\\" + TranslationDigits(entry) + L"\\" + Wide(name);
  auto value = static_cast<const wchar_t*>(Query(block, path, length, sizeof(wchar_t)));
  if (value == nullptr) return std::string();
  return Narrow(std::wstring_view(value, ::wcsnlen(value, length)));
}

}  // namespace voq
