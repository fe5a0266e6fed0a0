// The settings dialog "Win1". Not built yet: opening it does nothing.
#include "app/settings_dialog.h"

namespace voq {

bool POKAZIINI() { return true; }

}  // namespace voq
