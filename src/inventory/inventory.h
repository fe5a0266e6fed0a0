#pragma once
// The installed-version inventory: the named routines the rest of the program calls.
namespace voq {

// Scans every folder slot in use and rebuilds the installed-programs table "Grid_1".
void TRVERZIJE(bool lSend = false);

}  // namespace voq
