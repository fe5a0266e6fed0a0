#pragma once
// Adding a folder slot to the settings dialog: the folder chooser, then the folder-entry
// window "Win_6" with the description and the folder.
namespace voq {

// The option flags of the folder chooser: an edit box for a typed path, validation of the
// typed name, the newer dialog style.
inline constexpr unsigned kFolderChooserFlags = 0x70;

// "Bt_trazidir1" of "Win1": the chooser, and for a chosen folder "Win_6" with its path,
// waiting until "Win_6" is released. Cancelling the chooser does nothing else.
void DODAJDIR();
// "Spremi" of "Win_6": appends the trimmed description and folder as the last row of "grid2"
// of "Win1" and releases "Win_6"; an empty field is reported by a notice and "Win_6" stays.
void SPREMIZAPIS();
// Puts a folder chosen with these chooser flags, trimmed, into "Text2" of "Win_6" (when it
// is open). Nothing in the program calls it; "Win_6" gets its folder from DODAJDIR.
void BRFOLDER(unsigned nFlags = kFolderChooserFlags);

}  // namespace voq
