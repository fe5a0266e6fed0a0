/* A benchmark's helper, not part of voqupd.exe: measures how long a window takes to answer.
   It waits for a top-level window of the given title, then sends it WM_NULL every 5 ms and
   times each answer, until the stop file exists or the window is gone; it prints how long the
   first answer took (the program's start-up is in it), the longest wait after that one and
   the number of answers.
     voq-window-probe TITLE STOPFILE */
#include <stdio.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: voq-window-probe TITLE STOPFILE\n");
    return 2;
  }
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  HWND window = NULL;
  for (int i = 0; i < 60000 && window == NULL; ++i) {
    window = FindWindowW(NULL, argv[1]);
    if (window == NULL) Sleep(1);
  }
  if (window == NULL) {
    fprintf(stderr, "no window\n");
    return 1;
  }
  double first = -1, longest = 0;
  long answers = 0;
  while (GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES && IsWindow(window)) {
    DWORD_PTR result = 0;
    QueryPerformanceCounter(&start);
    LRESULT sent = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
    QueryPerformanceCounter(&end);
    if (sent == 0) break;
    double ms = (double)(end.QuadPart - start.QuadPart) * 1000.0 / (double)frequency.QuadPart;
    if (first < 0) {
      first = ms;
    } else if (ms > longest) {
      longest = ms;
    }
    ++answers;
    Sleep(5);
  }
  printf("first answer %.1f ms, longest wait %.1f ms, %ld answers\n", first, longest, answers);
  return 0;
}
