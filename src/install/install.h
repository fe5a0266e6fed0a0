#pragma once
// Installation and self-update: the named routines the rest of the program calls.
#include <string_view>

namespace voq {

// One installation pass over the rows of "Grid_2": each row's package unpacked in its own
// folder and, when the program is not in use, installed into the program folder. A run in
// which a program was in use or a copy failed enables the retry count-down ("brojac"), whose
// retries pass by the rows that failed for their package (refused, not unpacked whole, not
// fetched); a run that left only such rows says so in "Label_4" and offers "izlaz"; one that
// left none ends with the success box, a rescan and the report-only check. Does not return
// when the updater replaces itself (the main window is released).
void INSTALIRAJ();
// Tick handler of the main window's timer "brojac": the install retry count-down, which runs
// the installer again on its tenth tick. `lReset` is always false and changes nothing.
void INSTALIRAJBROJAC(bool lReset = false);
// The rescan of every road that rescans (Alt+T, the settings dialog's save, the installer's
// own after a success): the install retry count-down stops, "instaliraj" is captioned
// "Instaliraj" again and the tick count starts from 0, then the folder scan runs. The scan
// empties "Grid_2", so no retry may go on over it.
void Rescan();

// The step every entry takes before the installer copies it into the program folder, by the
// end of the unpacked file's path `cSource`: the updater's executable replaces the running one
// (the process ends, unless the staged file is refused), a data table of two products is
// refreshed in its data folder, any other entry is left alone. `cTarget` is where the
// installer copies the entry.
void INSTALLUPDATE(std::string_view cSource, std::string_view cTarget);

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
