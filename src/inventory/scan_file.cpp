#include "inventory/scan_file.h"

#include <windows.h>

#include <algorithm>
#include <new>

#include "common/whole_file_text.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"

namespace voq {
namespace {

bool ReadAll(HANDLE file, char* into, size_t size, size_t& done) {
  done = 0;
  while (done < size) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(file, into + done, chunk, &got, nullptr)) return false;
    if (got == 0) break;  // the file became shorter while it was read
    done += got;
  }
  return true;
}

}  // namespace

std::string_view ScanBuffer::ReadBytes(std::string_view path) {
  UniqueFile file(::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  LARGE_INTEGER size{};
  if (!file || !::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return {};
  auto bytes = static_cast<unsigned long long>(size.QuadPart);
  if (bytes > capacity_) {
    data_.reset();
    capacity_ = 0;
    // A file too large for memory reads as an unreadable one instead of ending the program.
    data_.reset(new (std::nothrow) char[bytes]);
    if (!data_) return {};
    capacity_ = bytes;
  }
  size_t done = 0;
  if (!ReadAll(file.Get(), data_.get(), bytes, done)) return {};
  return std::string_view(data_.get(), done);
}

std::string_view ScanBuffer::ReadWhole(std::string_view path) {
  std::string_view whole = ReadBytes(path);
  if (!whole.empty() && whole.back() == kEndOfText) whole.remove_suffix(1);
  return whole;
}

}  // namespace voq
