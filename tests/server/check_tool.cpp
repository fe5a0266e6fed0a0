// voq-check: one update check (POSALJIVER) on the real main window, for the check benchmark.
//   voq-check.exe ROWS
// Runs in a client folder whose "Update.ini" names the server; fills "Grid_1" with ROWS
// text-stamped programs (P1.EXE ... in the folder slot "Bench", main version 1.0), runs the
// check and prints the rows it listed, the time the check took (the program's start left
// out) and the process's peak working set.
#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/main_window.h"
#include "gui/gui.h"
#include "server/server.h"
#include "shell/shell.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: voq-check.exe ROWS\n");
    return 2;
  }
  const int rows = std::stoi(argv[1]);
  voq::CBRKL = "1001";
  voq::cServer = voq::ReadProfileEntry(voq::kSettingsFileName, voq::kSettingsSection, "Server");
  voq::Deployment d;
  d.server_host = voq::cServer;
  voq::OverrideDeployment(d);
  voq::DefineMainWindow();
  voq::gui::Window& win = voq::gui::GetWindow(voq::kMainWindowName);
  voq::gui::Table& grid = win.GetTable("Grid_1");
  grid.DeleteAllRows();
  for (int i = 1; i <= rows; ++i) {
    const std::string n = std::to_string(i);
    grid.AddRow({"Program " + n + " (v1.0)", "Bench", "1.0", "", "", "C:\\bench\\P" + n + ".EXE",
                 "01.01.24", "10:00:00", "T", ""});
  }
  win.Show();
  voq::gui::DoEvents();
  auto start = std::chrono::steady_clock::now();
  voq::POSALJIVER();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int listed = 0;
  voq::gui::Table& news = win.GetTable("Grid_2");
  for (int r = 1; r <= news.RowCount(); ++r) listed += !news.Cell(r, voq::kNewUrlColumn).empty();
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof pmc);
  std::printf("listed=%d seconds=%.3f peak_working_set_kib=%llu\n", listed, seconds,
              static_cast<unsigned long long>(pmc.PeakWorkingSetSize / 1024));
  std::fflush(stdout);
  ::ExitProcess(0);  // without releasing "Win", whose release would log the program's end
}
