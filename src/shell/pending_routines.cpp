// Routines of the parts of the program that are not built yet. Each stays here only until its
// own subsystem defines it; whoever builds the real one deletes it from this file.
#include "install/install.h"
#include "server/server.h"
#include "shell/settings_dialog.h"

namespace voq {

void POSALJIVER(bool) {}
void YEBUPDATE(bool) {}
void INSTALIRAJ() {}
void INSTALIRAJBROJAC(bool) {}
bool POKAZIINI() { return true; }

}  // namespace voq
