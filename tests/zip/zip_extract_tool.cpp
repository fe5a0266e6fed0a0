// The program that bench/zip_extract_bench.sh times under Wine: unpacks a package into a
// folder with the ZIP file side and prints the process's peak memory.
//   voq-unzip ARCHIVE FOLDER
#include <windows.h>

#include <psapi.h>

#include <cstdio>

#include "platform/wide.h"
#include "platform/zip_files.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: voq-unzip ARCHIVE FOLDER\n");
    return 2;
  }
  bool ok = voq::ExtractZipToFolder(voq::Narrow(argv[1]), voq::Narrow(argv[2]));
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
  std::printf("result=%s peak_working_set_mib=%.1f peak_private_mib=%.1f\n", ok ? "true" : "false",
              counters.PeakWorkingSetSize / 1048576.0, counters.PeakPagefileUsage / 1048576.0);
  return ok ? 0 : 1;
}
