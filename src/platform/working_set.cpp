/*
 * Asks Windows to release the process's resident memory, choosing the method from the real system
 * version read through ntdll. A test hook can stand in for the system call. TrimWorkingSet calls
 * the hook when one is set; otherwise it reads the version and then trims with
 * SetProcessWorkingSetSize or an EmptyWorkingSet function found at run time.
 */
#include "platform/working_set.h"

#include <windows.h>

#include "platform/unique_handle.h"

namespace voq {
namespace {

using EmptyWorkingSetFn = BOOL(WINAPI*)(HANDLE);

// The system's own version numbers: RtlGetVersion does not depend on what the executable's
// manifest declares, as GetVersionEx does.
OSVERSIONINFOW SystemVersion() {
  // The size field must be set before the call. If RtlGetVersion is missing, this zeroed record is
  // returned, major version 0, and TrimWorkingSet answers nothing.
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  if (HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll")) {
    if (auto get = reinterpret_cast<RtlGetVersionFn>(
            reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")))) {
      get(&v);
    }
  }
  return v;
}

// kernel32's K32EmptyWorkingSet is tried first, and psapi's EmptyWorkingSet is the fallback.
EmptyWorkingSetFn FindEmptyWorkingSet() {
  if (HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll")) {
    if (FARPROC f = ::GetProcAddress(kernel, "K32EmptyWorkingSet"))
      return reinterpret_cast<EmptyWorkingSetFn>(reinterpret_cast<void*>(f));
  }
  // Loaded for the life of the process, as the system keeps it once loaded.
  if (HMODULE psapi = ::LoadLibraryW(L"psapi.dll")) {
    if (FARPROC f = ::GetProcAddress(psapi, "EmptyWorkingSet"))
      return reinterpret_cast<EmptyWorkingSetFn>(reinterpret_cast<void*>(f));
  }
  return nullptr;
}

WorkingSetTrim& TestTrim() {
  // The hook is empty until a test sets it, so TestTrim() tests false.
  static WorkingSetTrim trim;
  return trim;
}

}  // namespace

std::optional<bool> TrimWorkingSet() {
  if (TestTrim()) return TestTrim()();
  const OSVERSIONINFOW v = SystemVersion();
  // Version 5.1 is XP and 5.2 is Server 2003. Passing -1 for both limits asks the system to remove
  // as many pages as it can.
  if (v.dwMajorVersion == 5 && v.dwMinorVersion >= 1) {
    return ::SetProcessWorkingSetSize(::GetCurrentProcess(), static_cast<SIZE_T>(-1),
                                      static_cast<SIZE_T>(-1)) != FALSE;
  }
  // This covers 5.0 and earlier, and the zeroed version when RtlGetVersion is absent.
  if (v.dwMajorVersion <= 5) return std::nullopt;
  EmptyWorkingSetFn empty = FindEmptyWorkingSet();
  if (!empty) return false;
  // EmptyWorkingSet needs both of these access rights on the handle it gets.
  UniqueKernelHandle self(
      ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_SET_QUOTA, FALSE, ::GetCurrentProcessId()));
  if (!self) return false;
  return empty(self.Get()) != FALSE;
}

// An empty function turns the hook off, so the system path runs again.
void SetWorkingSetTrimForTests(WorkingSetTrim trim) { TestTrim() = std::move(trim); }

}  // namespace voq
