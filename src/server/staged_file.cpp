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

void StagedFile::MakeFolders() {
  // Only the folders after the innermost one that exists are missing: they are looked for
  // from the inside out, mostly only the innermost (each look a call to the wine server
  // under Wine), and made from the outside in.
  size_t first_missing = levels_.size();
  while (first_missing > 0 && !FolderExists(levels_[first_missing - 1])) --first_missing;
  for (size_t i = first_missing; i < levels_.size(); ++i) {
    if (CreateFolder(levels_[i])) made_.push_back(levels_[i]);
  }
}

void StagedFile::Open() {
  opened_ = true;
  MakeFolders();
  file_ = File::OpenForWriting(temp_, FileCreation::kCreateAlways);
  if (!file_) failed_ = true;
}

void StagedFile::Write(std::string_view bytes) {
  if (failed_) return;
  if (buffer_.empty() && bytes.size() >= kWriteChunk) {
    if (!opened_) Open();
    return WriteOut(bytes);
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kWriteChunk) {
    if (!opened_) Open();
    Flush();
  }
}

void StagedFile::Flush() {
  if (buffer_.empty()) return;
  WriteOut(buffer_);
  buffer_.clear();
}

void StagedFile::WriteOut(std::string_view bytes) {
  if (failed_ || !file_->Write(bytes)) failed_ = true;
}

// The whole answer straight into the target: a temporary file and its move cost more than
// the transfer of a small answer under Wine. A target that cannot be written whole is
// removed, so that no part of an answer is taken for a file.
bool StagedFile::WriteTarget() {
  MakeFolders();
  bool ok = false;
  if (auto f = File::OpenForWriting(target_, FileCreation::kCreateAlways)) {
    ok = f->Write(buffer_);
    f->Close();
    if (!ok) DeleteFilePath(target_);
  }
  written_from_buffer_ = ok;
  if (!ok) buffer_.clear();
  return ok;
}

std::optional<std::string> StagedFile::TakeWritten() {
  if (!written_from_buffer_) return std::nullopt;
  written_from_buffer_ = false;
  return std::move(buffer_);
}

bool StagedFile::Commit() {
  if (!opened_) return !failed_ && WriteTarget();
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
