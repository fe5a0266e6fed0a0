#include "server/staged_file.h"

#include "platform/file.h"
#include "platform/files.h"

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
  // Only the folders after the innermost one that exists are missing: they are looked for
  // from the inside out, mostly only the innermost (each look a call to the wine server
  // under Wine), and made from the outside in.
  size_t first_missing = levels_.size();
  while (first_missing > 0 && !FolderExists(levels_[first_missing - 1])) --first_missing;
  for (size_t i = first_missing; i < levels_.size(); ++i) {
    if (CreateFolder(levels_[i])) made_.push_back(levels_[i]);
  }
  file_ = File::OpenForWriting(temp_, FileCreation::kCreateAlways);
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
  if (failed_ || !file_->Write(bytes)) failed_ = true;
}

bool StagedFile::Commit() {
  if (!opened_) Open();
  Flush();
  file_.reset();
  bool ok = !failed_ && MoveReplacing(temp_, target_);
  if (!ok) DeleteFilePath(temp_);
  opened_ = false;
  return ok;
}

void StagedFile::Discard() {
  file_.reset();
  buffer_.clear();
  if (opened_) DeleteFilePath(temp_);
  opened_ = false;
  // Only folders made by this download, and only while empty.
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) RemoveEmptyFolder(*it);
  made_.clear();
}

}  // namespace voq
