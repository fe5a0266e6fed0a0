// Times the report table as the folder scan and the update check use it: rows added one at
// a time (with the pending messages processed after each, as the scan does), every row read
// back by number, all rows deleted. Prints milliseconds per phase and the working set.
//   voq_table_bench [rows [nopump|pump [hidden]]]   (default 2000 rows, messages processed after
//   each)
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/gui.h"

namespace {

double Now() {
  LARGE_INTEGER f, c;
  ::QueryPerformanceFrequency(&f);
  ::QueryPerformanceCounter(&c);
  return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

size_t WorkingSetKb() {
  PROCESS_MEMORY_COUNTERS pmc{};
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof pmc);
  return pmc.WorkingSetSize / 1024;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  using namespace voq::gui;
  int rows = argc > 1 ? _wtoi(argv[1]) : 2000;
  bool pump = !(argc > 2 && std::wstring(argv[2]) == L"nopump");
  Window& w = DefineWindow(
      {.name = "Bench", .title = "Bench", .at = {0, 0, 549, 420}, .kind = WindowKind::kOwned});
  std::vector<Column> columns;
  for (int c = 0; c < 10; ++c) columns.push_back({"C" + std::to_string(c), 100});
  Table& t = w.AddTable({.name = "Grid_1", .at = {10, 90, 520, 230}, .columns = columns});
  bool hidden = argc > 3 && std::wstring(argv[3]) == L"hidden";
  if (!hidden) w.Show();
  DoEvents();
  size_t before = WorkingSetKb();
  double start = Now();
  for (int r = 0; r < rows; ++r) {
    t.AddRow({"Program broj " + std::to_string(r) + " (v1.0)", "Opis", "1.0", "", "",
              "C:\\Programi\\PRG" + std::to_string(r) + ".EXE", "15.12.26", "10:00:00", "T", ""});
    if (pump) DoEvents();
  }
  double added = Now();
  size_t bytes = 0;
  for (int r = 1; r <= t.RowCount(); ++r) bytes += t.Row(r)[0].size();
  double read = Now();
  t.DeleteAllRows();
  double deleted = Now();
  std::printf(
      "rows %d%s: add %.1f ms (%.3f ms/row), read %.1f ms (%.3f ms/row), "
      "delete all %.1f ms, working set +%zu KiB (%zu bytes read)\n",
      rows, pump ? " (+DoEvents)" : "", added - start, (added - start) / rows, read - added,
      (read - added) / rows, deleted - read, WorkingSetKb() - before, bytes);
  DestroyAllWindowsForTests();
  return 0;
}
