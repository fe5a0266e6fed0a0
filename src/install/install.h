#pragma once
// Installation and self-update: the named routines the rest of the program calls.
#include <string_view>

namespace voq {

// One installation pass over the rows of "Grid_2".
void INSTALIRAJ();
// Tick handler of the main window's timer "brojac": the install retry count-down.
void INSTALIRAJBROJAC(bool lReset = false);

// The in-use test: true when the file cannot be opened for reading and writing with reading
// and writing shared (a missing file, a read-only file, a file held without sharing, a
// running program's executable); false when it is free.
bool FAJLOTVOREN(std::string_view cFile);

// The users-are-working warning, which nothing of the running program shows: true when the
// program `cFile` is free at once (no window); otherwise the modal window "Win_6" offers a
// new try ("Pokušaj ponovo"), tries by itself every ten seconds, and is closed by a try that
// finds the program free, by "Odustani" or by its close box; the result is then false.
bool UPOZORI(std::string_view cFile);
// Tick handler of the timer "Tim1" of "Win_6": the count-down to the next try.
void BROJAC(std::string_view cFile);
// One new try: true when the program is free now; otherwise the count starts again at 10.
bool POKUSAJ(std::string_view cFile);
// Giving up: always true.
bool ODUSTANI();

}  // namespace voq
