// voq-package-list: one package-list check (CHECKUPDATE) on the real package-list window, for
// the package-list benchmark.
//   voq-package-list.exe [SCREENSHOT.bmp]
// Runs in a client folder whose download folder holds the table "update.dbf". Opens the
// package-list window, lets it settle, takes the working set then as the idle one, runs the
// check (a notice box is answered after 200 ms, as a user would), lets the table draw its
// rows, and prints the rows shown, the time the check took and the working set: idle, peak,
// and the peak above the idle one. Saves the window as the screen shows it, when asked.
#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string_view>

#include "gui/gui.h"
#include "platform/wide.h"
#include "server/server.h"
#include "shell/shell.h"
#include "support/gui_probe.h"

namespace {

PROCESS_MEMORY_COUNTERS Memory() {
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof pmc);
  return pmc;
}

void Pump(int ms) {
  const ULONGLONG end = ::GetTickCount64() + ms;
  while (::GetTickCount64() < end) {
    voq::gui::DoEvents();
    ::Sleep(10);
  }
}

bool notice_shown = false;

// Answers the message box of a notice: it runs the box's own message loop, so a thread
// timer reaches it there.
BOOL CALLBACK AnswerBox(HWND hwnd, LPARAM) {
  wchar_t kind[16] = {};
  ::GetClassNameW(hwnd, kind, 16);
  if (std::wstring_view(kind) == L"#32770" && ::IsWindowVisible(hwnd)) {
    notice_shown = true;
    ::PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
  }
  return TRUE;
}

void CALLBACK OnBoxTimer(HWND, UINT, UINT_PTR, DWORD) {
  ::EnumThreadWindows(::GetCurrentThreadId(), AnswerBox, 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  voq::CRTAJPROGRESS(0);  // the package-list window, as nothing else opens it
  Pump(500);
  const SIZE_T idle = Memory().WorkingSetSize;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 200, OnBoxTimer);
  auto start = std::chrono::steady_clock::now();
  voq::CHECKUPDATE();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::KillTimer(nullptr, timer);
  Pump(500);  // the rows drawn
  voq::gui::Window& w = voq::gui::GetWindow(voq::kPackageListWindowName);
  const int rows = w.GetTable("grid_1").RowCount();
  const PROCESS_MEMORY_COUNTERS pmc = Memory();
  std::printf(
      "rows=%d notice=%d seconds=%.3f idle_working_set_kib=%llu peak_working_set_kib=%llu "
      "above_idle_kib=%llu\n",
      rows, notice_shown ? 1 : 0, seconds, static_cast<unsigned long long>(idle / 1024),
      static_cast<unsigned long long>(pmc.PeakWorkingSetSize / 1024),
      static_cast<unsigned long long>((pmc.PeakWorkingSetSize - idle) / 1024));
  std::fflush(stdout);
  if (argc > 1) voq::test::SaveWindowBitmap(w.Hwnd(), voq::Narrow(argv[1]));
  ::ExitProcess(0);
}
