#pragma once
// The two text viewers of the main window: the log (Alt+L) and the version list (Alt+E).
namespace voq {

// Shows "update.log" in the window "winlog"; without a log only the box "Log nije pronađen!".
void POKAZILOG();
// Shows the version list "Verzije.txt" in the window "Win_e" (Esc closes it).
void POKAZITXT();

}  // namespace voq
