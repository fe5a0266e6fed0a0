// Routines of the installation that are declared but not built yet: each is defined here,
// empty, until it is built in a file of its own.
#include "install/install.h"

namespace voq {

void INSTALIRAJ() {}
void INSTALIRAJBROJAC(bool) {}

}  // namespace voq
