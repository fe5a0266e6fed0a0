// Routines of the update-server exchange that are declared but not built yet: each is
// defined here, empty, until it is built in a file of its own.
#include "server/server.h"

namespace voq {

void YEBUPDATE(bool) {}

}  // namespace voq
