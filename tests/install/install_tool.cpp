// The program that bench/install_bench.sh times under Wine: in its current folder, one row of
// "Grid_2" for the package at VOQUPD\UPDATE\ + URL replacing EXECUTABLE, installed by
// INSTALIRAJ on the real main window; prints the row's status at the success box and the
// process's memory when idle (the window defined) and at its peak.
//   voq-install URL EXECUTABLE
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <string>

#include "app/main_window.h"
#include "gui/gui.h"
#include "install/install.h"
#include "platform/wide.h"
#include "shell/shell.h"

namespace {

// Answers every box at once (the success box would wait ten seconds) and notes the status.
class Answering : public voq::gui::BoxPresenter {
 public:
  voq::gui::BoxAnswer Present(const voq::gui::BoxRequest& request) override {
    if (request.timeout_seconds == 10 && status.empty()) {
      status = voq::gui::GetWindow(voq::kMainWindowName).GetTable("Grid_2").Cell(1, 1);
    }
    return {1, {}};
  }
  std::string status;
};

double WorkingSetMib(bool peak) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
  return (peak ? counters.PeakWorkingSetSize : counters.WorkingSetSize) / 1048576.0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: voq-install URL EXECUTABLE\n");
    return 2;
  }
  Answering boxes;
  voq::gui::InstallPresenter(&boxes);
  voq::gui::SetExitAction([] {});
  voq::DefineMainWindow();
  voq::gui::DoEvents();
  double idle = WorkingSetMib(false);
  voq::gui::GetWindow(voq::kMainWindowName)
      .GetTable("Grid_2")
      .AddRow({"0", "BENCH", "Bench", "2", "", "", voq::Narrow(argv[2]), "", "",
               voq::Narrow(argv[1]), "T", ""});
  voq::INSTALIRAJ();
  std::printf("status=%s idle_working_set_mib=%.1f peak_working_set_mib=%.1f\n",
              boxes.status.c_str(), idle, WorkingSetMib(true));
  voq::gui::InstallPresenter(nullptr);
  return boxes.status == "2" ? 0 : 1;
}
