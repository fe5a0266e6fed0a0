#pragma once
// Installation and self-update: the named routines the rest of the program calls.
namespace voq {

// One installation pass over the rows of "Grid_2".
void INSTALIRAJ();
// Tick handler of the main window's timer "brojac": the install retry count-down.
void INSTALIRAJBROJAC(bool lReset = false);

}  // namespace voq
