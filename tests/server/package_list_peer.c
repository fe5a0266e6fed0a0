/* voq-package-list-peer: the bare Windows peer of the package-list benchmark. Reads the table
 * "voqupd\update.dbf" whole with one ReadFile, as a reader of the table must, and counts its
 * records not marked deleted; prints the count and the working set: idle, peak, and the peak
 * above the idle one. No C++ runtime, no window. */
#include <windows.h>

#include <psapi.h>
#include <stdio.h>

static SIZE_T WorkingSet(int peak) {
  PROCESS_MEMORY_COUNTERS pmc;
  ZeroMemory(&pmc, sizeof pmc);
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  return peak ? pmc.PeakWorkingSetSize : pmc.WorkingSetSize;
}

int main(void) {
  SIZE_T idle = WorkingSet(0);
  HANDLE f = CreateFileW(L"voqupd\\update.dbf", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                         0, NULL);
  if (f == INVALID_HANDLE_VALUE) return 1;
  DWORD size = GetFileSize(f, NULL), got = 0;
  unsigned char* bytes = HeapAlloc(GetProcessHeap(), 0, size ? size : 1);
  if (!bytes || !ReadFile(f, bytes, size, &got, NULL) || got < 32) return 1;
  CloseHandle(f);
  DWORD count = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | (DWORD)bytes[7] << 24;
  DWORD header = bytes[8] | bytes[9] << 8, length = bytes[10] | bytes[11] << 8, live = 0;
  for (DWORD i = 0; i < count && length && header + (i + 1) * (ULONGLONG)length <= got; ++i)
    live += bytes[header + i * length] != '*';
  SIZE_T peak = WorkingSet(1);
  printf("records=%lu idle_working_set_kib=%llu peak_working_set_kib=%llu above_idle_kib=%llu\n",
         (unsigned long)live, (unsigned long long)(idle / 1024), (unsigned long long)(peak / 1024),
         (unsigned long long)((peak - idle) / 1024));
  HeapFree(GetProcessHeap(), 0, bytes);
  return 0;
}
