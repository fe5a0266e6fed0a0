#pragma once
// The notice windows: the news window "novo" with the text of "voqupd\novo.txt" and the
// notice window "Obavijest" with a line of its caller's. Each is modal, and its "OK" button
// counts down 90 seconds and closes the window at zero. Nothing of the running program opens
// them.
#include <string_view>

namespace voq {

// The seconds left before the open notice window closes itself (90 while none is open).
extern int UKVRIJEME;

// The news window: the package-list window's timer "timer_10" is off while it is shown.
void IMALINOVO();
// Tick handler of the timer "timer_2" of "novo".
void NOVOOK();
// The notice window with `cText` in its label.
void OBAVIJEST(std::string_view cText);
// Tick handler of the timer "timer_ob" of "Obavijest".
void OBAVOK();
// Restores the main window from the minimized state, shows it and gives it the focus.
void PROCESSNOTIFY();

}  // namespace voq
