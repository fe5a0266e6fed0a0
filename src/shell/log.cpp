#include "shell/log.h"

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/files.h"
#include "shell/log_line.h"

namespace voq {
namespace {

// The log is shared with other writers (another updater in the same folder) and readers.
std::optional<File> OpenShared(std::string_view file) {
  return File::OpenForWriting(file, FileCreation::kOpenAlways, FileShare::kReadWrite);
}

// Moves an oversized log to "OLD" + its name and starts a new one with the rotation line.
// Returns the new log opened, or nothing when the rotation could not be done.
std::optional<File> Rotate(std::string_view file) {
  std::string old = "OLD" + std::string(file);
  DeleteFilePath(old);  // there may be none
  RenameFile(file, old);
  if (FileExists(file)) return std::nullopt;  // the rename failed: leave the log as it is
  auto log = OpenShared(file);
  if (!log || !log->Append(kLogRotationLine)) return std::nullopt;
  return log;
}

}  // namespace

void LOGFILE(std::string_view file, const std::vector<std::string>& texts) {
  std::string line = BuildLogLine(LocalNow(), texts);
  auto log = OpenShared(file);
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
