/*
 * Opens an existing file for writing while other processes may still read and write it. Every
 * append first moves to the current end of the file, so bytes that another writer added in between
 * stay in place.
 */
#include "platform/shared_file.h"

#include <windows.h>

#include "platform/wide.h"

namespace voq {

std::optional<SharedAppendFile> SharedAppendFile::Open(std::string_view path) {
  UniqueFile f(::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // OPEN_EXISTING makes this fail for a missing file, and the caller then gets no object.
  if (!f) return std::nullopt;
  return SharedAppendFile(std::move(f));
}

bool SharedAppendFile::CreateEmptyIfMissing(std::string_view path) {
  UniqueFile f(::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  return f.Valid();
}

std::optional<uint64_t> SharedAppendFile::Size() const {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file_.Get(), &size)) return std::nullopt;
  return static_cast<uint64_t>(size.QuadPart);
}

bool SharedAppendFile::Append(std::string_view bytes) {
  LARGE_INTEGER zero{};
  if (!::SetFilePointerEx(file_.Get(), zero, nullptr, FILE_END)) return false;
  DWORD put = 0;
  // A short write counts as a failure: the call succeeds only when the whole of bytes was written.
  return ::WriteFile(file_.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
         put == bytes.size();
}

}  // namespace voq
