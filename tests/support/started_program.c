/* A program that says which copy of it was started: it appends the last three bytes of its own
   file (a tag that a test appends to the executable, such as "OLD" or "NEW") and a line end to
   "started.txt" in its current folder, and ends. */
#include <windows.h>

int main(void) {
  wchar_t self[MAX_PATH];
  DWORD length = GetModuleFileNameW(NULL, self, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return 1;
  HANDLE exe = CreateFileW(self, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, NULL,
                           OPEN_EXISTING, 0, NULL);
  if (exe == INVALID_HANDLE_VALUE) return 1;
  char tag[5] = {0};
  DWORD got = 0;
  LARGE_INTEGER back = {.QuadPart = -3};
  BOOL read = SetFilePointerEx(exe, back, NULL, FILE_END) && ReadFile(exe, tag, 3, &got, NULL);
  CloseHandle(exe);
  if (!read || got != 3) return 1;
  tag[3] = '\r';
  tag[4] = '\n';
  HANDLE out = CreateFileW(L"started.txt", FILE_APPEND_DATA, FILE_SHARE_READ, NULL, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, NULL);
  if (out == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  BOOL ok = WriteFile(out, tag, 5, &written, NULL) && written == 5;
  CloseHandle(out);
  return ok ? 0 : 1;
}
