#pragma once
// The package-list window "Win_paketi", which the package-list check and its transfers
// address: the table "grid_1" (four columns), "label_4" and "progressbar_1" for the
// downloads, "label_5" for a transfer's progress caption, "button_1" ("Provjeri", the
// check), "button_2" ("Preuzmi", the downloads) and "button_3" ("Zatvori") taking turns in
// one place, and the timer "timer_10", which ticks without a handler of its own.
#include "gui/window.h"

namespace voq {

// The window, defined, centred and shown first when it does not exist.
gui::Window& PackageListWindow();

}  // namespace voq
