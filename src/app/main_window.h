#pragma once
// The main window "Win": the surface every subsystem shares.
namespace voq {

// Defines "Win" with its controls, the timer "brojac" and the seven hot keys, and puts every
// control into its initial state. The caller attaches the on-open and on-release handlers
// (gui::GetWindow("Win").SetOnOpen / SetOnRelease), centres and activates the window.
void DefineMainWindow();

// The Delete hot key: removes the selected row of the visible table after a question.
void BRISISTAVKU();
// The click on the logo: opens the home page in the web browser.
void VOQHTTP();

}  // namespace voq
