#pragma once
// The settings record as "Update.ini" keeps it: the values, their keys in section "Main", the
// order in which they are written and read, and the header of the version list.
#include <string>
#include <string_view>

#include "common/date_text.h"
#include "shell/file_names.h"
#include "shell/globals.h"

namespace voq {

struct SettingsRecord {
  std::string client_number;  // "Broj"
  std::string client_name;    // "Stranka"
  std::string branch;         // "Poslovnica"
  std::string server;         // "Server"
  SlotTexts descriptions;     // "Opis1" ... "Opis60" (index 1 to 60)
  SlotTexts folders;          // "Dir1" ... "Dir60"
};

// Every blank (0x20) removed; TABs and the rest stay.
std::string CISTI(std::string_view cText);
// A folder slot's path as it is loaded and saved: trimmed at its ends only, so that a
// folder with a blank in its name ("C:\Program Files\App") keeps naming that folder.
std::string CleanFolderPath(std::string_view path);

// The record before loading: everything empty, the server the default host.
SettingsRecord ResetRecord(std::string_view default_server);

// The profile text with the record written key by key, in the file's order: "Broj",
// "Stranka", "Poslovnica", "Server", then "Opis" n and "Dir" n for n = 1 to 60. Client name,
// branch office, server and descriptions lose their blanks; number and folders are written
// as given.
std::string StoreRecord(std::string_view profile_text, const SettingsRecord& record);

// The record as a profile text holds it (missing keys read as ""); the folder slots lose
// their blanks, the other values are kept as the file holds them.
SettingsRecord LoadRecord(std::string_view profile_text);

// The header that replaces "Verzije.txt" (without the end byte of a whole-file text).
std::string VersionListHeader(std::string_view client_name, std::string_view branch,
                              const DateTime& now);

}  // namespace voq
