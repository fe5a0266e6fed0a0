#pragma once
// The message pump: the one thread processes window messages here.
namespace voq::gui {

// Processes every pending window message once, then returns (never waits).
void DoEvents();

}  // namespace voq::gui
