#include "server/staged_file.h"

#include <windows.h>

#include "platform/file.h"
#include "platform/files.h"

namespace voq {
namespace {

// An answer shorter than this is held in memory and written to its target at the commit.
constexpr size_t kWriteChunk = 1 << 20;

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
  if (!file_) {
    NoteFailure("CreateFileW", "", temp_);
    failed_ = true;
  }
}

// Once the temporary file is open, every block goes straight into it as it arrives, one write
// each: gathering the blocks in a buffer first copied most of a large download a second time.
void StagedFile::Write(std::string_view bytes) {
  if (failed_) return;
  if (!opened_ && buffer_.size() + bytes.size() < kWriteChunk) {
    buffer_.append(bytes);
    return;
  }
  if (!opened_) Open();
  Flush();
  WriteOut(bytes);
}

void StagedFile::Flush() {
  if (buffer_.empty()) return;
  WriteOut(buffer_);
  buffer_.clear();
}

void StagedFile::WriteOut(std::string_view bytes) {
  if (failed_) return;
  if (!file_->Write(bytes)) {
    NoteFailure("WriteFile", "", temp_);
    failed_ = true;
  }
}

// Called right after the failed call, while the system's error code is still its. The first
// failure is the reason: what follows it is its consequence.
void StagedFile::NoteFailure(std::string_view call, std::string_view from, std::string_view to) {
  const unsigned long code = ::GetLastError();
  if (!failure_.empty()) return;
  failure_ = "[" + std::string(call) + " failed]";
  if (!from.empty()) failure_ += "[from=" + std::string(from) + "]";
  failure_ += "[to=" + std::string(to) + "][error=" + std::to_string(code) + " " +
              SystemErrorText(code) + "]";
}

// The whole answer straight into the target: a temporary file and its move cost more than
// the transfer of a small answer under Wine. A target that cannot be written whole is
// removed, so that no part of an answer is taken for a file.
bool StagedFile::WriteTarget() {
  MakeFolders();
  bool ok = false;
  if (auto f = File::OpenForWriting(target_, FileCreation::kCreateAlways)) {
    ok = f->Write(buffer_);
    if (!ok) NoteFailure("WriteFile", "", target_);
    f->Close();
    if (!ok) DeleteFilePath(target_);
  } else {
    NoteFailure("CreateFileW", "", target_);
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
  bool ok = !failed_;
  if (ok && !MoveReplacing(temp_, target_)) {
    NoteFailure("MoveFileExW", temp_, target_);
    ok = false;
  }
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
