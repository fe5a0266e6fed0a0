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

}  // namespace voq
