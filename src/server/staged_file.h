#pragma once
// A downloaded file on its way into the download folder. Nothing is written before the
// download is judged whole: an answer of up to one write block is held in memory and written
// to the target at the commit, a larger one goes into a temporary file beside the target
// that only a whole download moves into place, so that an older file survives a transfer
// that fails half-way.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace voq {

class StagedFile {
 public:
  // `levels`: the folders to make before the file, outermost first.
  StagedFile(std::string target, std::vector<std::string> levels);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  void Write(std::string_view bytes);
  // Puts the file in place (an empty file when nothing was written); false when a folder,
  // the temporary file or the move failed.
  bool Commit();
  // Why the file could not be put in place, as the call that failed, its paths and the
  // system's text: "[MoveFileExW failed][from=...][to=...][error=32 ...]"; "" before any
  // failure.
  const std::string& Failure() const { return failure_; }
  // Drops the temporary file and the empty folders this download made.
  void Discard();
  // After a commit that wrote the file from memory, the bytes it holds now; otherwise nothing.
  std::optional<std::string> TakeWritten();

 private:
  void MakeFolders();
  void Open();
  void Flush();
  void WriteOut(std::string_view bytes);
  bool WriteTarget();
  void NoteFailure(std::string_view call, std::string_view from, std::string_view to);

  std::string target_;
  std::string temp_;
  std::vector<std::string> levels_;
  std::vector<std::string> made_;  // folders that did not exist before
  std::optional<File> file_;
  bool opened_ = false;  // the temporary file is in use
  bool failed_ = false;
  std::string failure_;
  std::string buffer_;
  bool written_from_buffer_ = false;  // Commit wrote buffer_ to the target, and kept it
};

}  // namespace voq
