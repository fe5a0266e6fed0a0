/* A program that stays running: the program in use of the installer's tests. It ends after the
   number of milliseconds given as its argument, or after a minute. */
#include <stdlib.h>
#include <windows.h>

int main(int argc, char** argv) {
  Sleep(argc > 1 ? (DWORD)atoi(argv[1]) : 60000);
  return 0;
}
