#include "shell/log.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/shared_file.h"
#include "shell/log_line.h"

namespace voq {
namespace {

// Moves an oversized log to "OLD" + its name and starts a new one with the rotation line.
// Returns the new log opened, or nothing when the rotation could not be done.
std::optional<SharedAppendFile> Rotate(std::string_view file) {
  std::string old = "OLD" + std::string(file);
  DeleteFilePath(old);  // there may be none
  RenameFile(file, old);
  if (FileExists(file)) return std::nullopt;  // the rename failed: leave the log as it is
  SharedAppendFile::CreateEmptyIfMissing(file);
  auto log = SharedAppendFile::Open(file);
  if (!log || !log->Append(kLogRotationLine)) return std::nullopt;
  return log;
}

}  // namespace

void LOGFILE(std::string_view file, const std::vector<std::string>& texts) {
  std::string line = BuildLogLine(LocalNow(), texts);
  if (!FileExists(file)) SharedAppendFile::CreateEmptyIfMissing(file);
  auto log = SharedAppendFile::Open(file);
  if (!log) return;
  auto size = log->Size();
  if (!size) return;
  if (*size > kLogSizeLimit) {
    log.reset();
    log = Rotate(file);
    if (!log) return;
  }
  log->Append(line);
}

}  // namespace voq
