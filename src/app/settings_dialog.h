#pragma once
// The settings dialog "Win1": the settings record, the folder slots, the run counter, the
// newest updater package and the preparation request in one window of its own.
namespace voq {

// Opens "Win1" (its opening loads the settings record into it) and waits, processing
// messages, until it is released; returns true, which no caller uses. While "Win1" is open a
// second request does nothing.
bool POKAZIINI();
// "Win1" lost the activation: it takes the foreground back, unless a window opened over it
// (a box, the folder chooser, "Win_6", a notice) has disabled it; those stay in front until
// they close.
void VRATIFOKUS();

}  // namespace voq
