#include "platform/single_instance.h"

#include <windows.h>

#include "common/text.h"
#include "platform/files.h"
#include "platform/unique_handle.h"
#include "platform/wide.h"

namespace voq {

std::string InstanceMutexName(std::string_view executable_path) {
  return ReplaceAll(executable_path, "\\", "_");
}

bool AnotherInstanceRuns() {
  // The handle stays open for the whole process: that is what holds the lock.
  static UniqueKernelHandle lock;
  static bool existed = false;
  if (!lock) {
    lock.Reset(::CreateMutexW(nullptr, FALSE, Wide(InstanceMutexName(ExecutablePath())).c_str()));
    existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
  }
  return existed;
}

}  // namespace voq
