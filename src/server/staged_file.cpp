#include "server/staged_file.h"

#include <windows.h>

#include "platform/files.h"
#include "platform/wide.h"

namespace voq {
namespace {

constexpr size_t kWriteChunk = 1 << 20;  // bytes gathered before one WriteFile

}  // namespace

StagedFile::StagedFile(std::string target, std::vector<std::string> levels)
    : target_(std::move(target)), temp_(target_ + ".voqtmp"), levels_(std::move(levels)) {}

StagedFile::~StagedFile() {
  if (opened_) Discard();
}

void StagedFile::Open() {
  opened_ = true;
  for (const auto& folder : levels_) {
    if (FolderExists(folder)) continue;
    if (CreateFolder(folder)) made_.push_back(folder);
  }
  file_.Reset(::CreateFileW(Wide(temp_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_) failed_ = true;
}

void StagedFile::Write(std::string_view bytes) {
  if (!opened_) Open();
  if (failed_) return;
  if (buffer_.empty() && bytes.size() >= kWriteChunk) return WriteOut(bytes);
  buffer_.append(bytes);
  if (buffer_.size() >= kWriteChunk) Flush();
}

void StagedFile::Flush() {
  if (buffer_.empty()) return;
  WriteOut(buffer_);
  buffer_.clear();
}

void StagedFile::WriteOut(std::string_view bytes) {
  DWORD written = 0;
  if (failed_ ||
      !::WriteFile(file_.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                   nullptr) ||
      written != bytes.size())
    failed_ = true;
}

bool StagedFile::Commit() {
  if (!opened_) Open();
  Flush();
  file_.Reset();
  bool ok = !failed_ && MoveReplacing(temp_, target_);
  if (!ok) DeleteFilePath(temp_);
  opened_ = false;
  return ok;
}

void StagedFile::Discard() {
  file_.Reset();
  buffer_.clear();
  if (opened_) DeleteFilePath(temp_);
  opened_ = false;
  // Only folders made by this download, and only while empty: RemoveDirectoryW refuses others.
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) ::RemoveDirectoryW(Wide(*it).c_str());
  made_.clear();
}

}  // namespace voq
