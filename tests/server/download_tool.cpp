// voq-download: one DOWNLOAD1 in the current folder, for the download benchmark.
//   voq-download.exe HOST PATH
// Writes "Update.ini" with Server=HOST, sends the raw requests to HOST as well, and prints
// the result, the time the download took and the process's peak working set.
#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/file.h"
#include "platform/files.h"
#include "platform/wide.h"
#include "server/server.h"
#include "shell/globals.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: voq-download.exe HOST PATH\n");
    return 2;
  }
  const std::string host = voq::Narrow(argv[1]);
  voq::WriteFileBytes("Update.ini", "[Main]\r\nServer=" + host + "\r\n");
  voq::cServer = host;
  auto start = std::chrono::steady_clock::now();
  bool ok = voq::DOWNLOAD1(voq::Narrow(argv[2]));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &pmc, sizeof pmc);
  std::printf("result=%s seconds=%.3f peak_working_set_kib=%llu\n", ok ? "true" : "false", seconds,
              static_cast<unsigned long long>(pmc.PeakWorkingSetSize / 1024));
  return ok ? 0 : 1;
}
