/*
 * Builds and delivers the fatal-error report. FatalError captures the stack as module+offset
 * lines, appends an HTML entry to ErrorLog.htm beside the executable, then shows the message
 * through the installed shower or a system-modal box, and exits with status 0.
 * InstallFatalErrorHandlers routes unhandled exceptions and std::terminate into FatalError;
 * g_shower is the only state shared between calls.
 */
#include "platform/fatal_error.h"

#include <windows.h>

#include <cstdio>
#include <exception>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/wide.h"

namespace voq {
namespace {

// Escapes only <, > and &, which is enough for text inside elements; quotes pass through
// unchanged.
std::string HtmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The call stack as far as it can be had without symbols: module name and offset per frame.
std::string CallStack() {
  void* frames[32];
  // Skips two frames so the list starts past CallStack and its caller, and keeps at most 32.
  USHORT n = ::RtlCaptureStackBackTrace(2, 32, frames, nullptr);
  std::string out;
  for (USHORT i = 0; i < n; ++i) {
    HMODULE module = nullptr;
    wchar_t name[MAX_PATH] = L"?";
    // A frame that lies in no module keeps the name "?" and a null module, so its offset line
    // shows the raw address.
    if (::GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(frames[i]), &module)) {
      // A path that fills the buffer was cut, without its ending zero: no name then.
      DWORD got = ::GetModuleFileNameW(module, name, MAX_PATH);
      if (got == 0 || got >= MAX_PATH) {
        name[0] = L'?';
        name[1] = L'\0';
      }
    }
    std::string file = Narrow(name);
    size_t slash = file.find_last_of('\\');
    if (slash != std::string::npos) file.erase(0, slash + 1);
    char line[64];
    // The offset is measured from the module base: a frame at 0x401234 in a module loaded at
    // 0x400000 prints "+0x1234".
    std::snprintf(line, sizeof line, "+0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(frames[i]) -
                                                  reinterpret_cast<uintptr_t>(module)));
    out += "Pozvano iz " + file + line + "\r\n";
  }
  return out;
}

std::string ProgramFolder() {
  std::string exe = ExecutablePath();
  size_t slash = exe.find_last_of('\\');
  // The trailing backslash is kept so that a file name can be appended directly; with no backslash
  // the result is "", and the report goes to the current folder.
  return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

FatalErrorShower g_shower = nullptr;

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* info) {
  char text[96];
  std::snprintf(text, sizeof text, "Neobrađena iznimka 0x%08lX na adresi %p",
                info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->ExceptionAddress);
  // FatalError is [[noreturn]] and ends the process, so the filter never returns a result.
  FatalError(text);
}

}  // namespace

std::string FatalErrorEntry(std::string_view when, std::string_view message,
                            std::string_view stack) {
  // Escaping all three texts keeps markup in a message or a module name from breaking the log's
  // HTML.
  return "<p><b>" + HtmlEscaped(when) + "</b><br>\r\nOpis greške: " + HtmlEscaped(message) +
         "<br>\r\n<pre>" + HtmlEscaped(stack) + "</pre></p>\r\n";
}

void FatalError(std::string_view message) {
  std::string stack = CallStack();
  DateTime now = LocalNow();
  std::string report = ProgramFolder() + "ErrorLog.htm";
  // OpenAlways with Append keeps earlier entries, and read-write sharing lets another process
  // write to the log at the same time. When the log cannot be opened, the entry is skipped but the
  // message is still shown.
  if (auto file = File::OpenForWriting(report, FileCreation::kOpenAlways, FileShare::kReadWrite)) {
    file->Append(FatalErrorEntry(DateText(now) + " " + TimeText(now), message, stack));
  }
  std::string box = std::string(message) + "\r\n\r\n" + stack;
  // A shower replaces the box only; the process still exits with status 0.
  if (g_shower) {
    g_shower(box);
    ::ExitProcess(0);
  }
  ::MessageBoxW(nullptr, Wide(box).c_str(), L"Program Error",
                MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL | MB_TOPMOST);
  ::ExitProcess(0);
}

void SetFatalErrorShower(FatalErrorShower shower) { g_shower = shower; }

void InstallFatalErrorHandlers() {
  ::SetUnhandledExceptionFilter(OnUnhandledException);
  std::set_terminate([] { FatalError("Neočekivani prekid programa (std::terminate)"); });
}

}  // namespace voq
