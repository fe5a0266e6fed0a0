#pragma once
// The settings record: loading it from "Update.ini" (creating the file on the first start),
// the client-number check, showing it in the main window and the settings dialog, saving
// what the dialog holds, and the header of "Verzije.txt".
namespace voq {

// Loads the record and shows it. lSave: first check and save the values of the settings
// dialog "Win1" (its "Spremi" button). lScan: run the folder scan at the end.
// Ends the program (by releasing all windows) when no client number is given.
void GETPARAM(bool lSave = false, bool lScan = false);

// What the main window runs when it opens: the load with the folder scan.
void LoadSettingsAtStart();

}  // namespace voq
