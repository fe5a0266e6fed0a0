/*
 * A file is in use when a shared update-open fails.
 */
#include "install/install.h"
#include "platform/file.h"

namespace voq {

bool FAJLOTVOREN(std::string_view cFile) {
  return !File::OpenForUpdate(cFile, FileCreation::kOpenExisting, FileShare::kReadWrite);
}

}  // namespace voq
