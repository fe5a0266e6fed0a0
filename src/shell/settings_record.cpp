/*
 * Converts between the settings record and the text of a profile file. StoreRecord writes each
 * value into section kSettingsSection of a copy of the text, LoadRecord reads the values back, and
 * VersionListHeader builds the head of the version list. A slot key is its stem followed by the
 * slot number, so SlotKey("Opis", 7) gives "Opis7".
 */
#include "shell/settings_record.h"

#include "common/profile.h"
#include "common/text.h"

namespace voq {
namespace {

std::string SlotKey(std::string_view stem, int n) { return std::string(stem) + std::to_string(n); }

}  // namespace

std::string CISTI(std::string_view cText) { return RemoveBlanks(cText); }

std::string CleanFolderPath(std::string_view path) { return Trim(path); }

SettingsRecord ResetRecord(std::string_view default_server) {
  SettingsRecord r;
  r.server = std::string(default_server);
  return r;
}

std::string StoreRecord(std::string_view profile_text, const SettingsRecord& record) {
  std::string text(profile_text);
  auto put = [&text](std::string_view key, std::string_view value) {
    // Each put rewrites the whole text, so the keys are set in the order of the calls below.
    text = WithProfileValue(text, kSettingsSection, key, value);
  };
  put("Broj", record.client_number);
  put("Stranka", CISTI(record.client_name));
  put("Poslovnica", CISTI(record.branch));
  put("Server", CISTI(record.server));
  // Slots run from 1 to kSlotCount; index 0 of the slot arrays is neither written nor read here.
  for (int n = 1; n <= kSlotCount; ++n) {
    put(SlotKey("Opis", n), CISTI(record.descriptions[n]));
    put(SlotKey("Dir", n), record.folders[n]);
  }
  return text;
}

SettingsRecord LoadRecord(std::string_view profile_text) {
  auto get = [profile_text](std::string_view key) {
    return ProfileValue(profile_text, kSettingsSection, key);
  };
  SettingsRecord r;
  r.client_number = get("BROJ");
  r.client_name = get("STRANKA");
  r.branch = get("POSLOVNICA");
  r.server = get("SERVER");
  for (int n = 1; n <= kSlotCount; ++n) {
    r.descriptions[n] = CISTI(get(SlotKey("Opis", n)));
    // A folder path is only trimmed at its ends, while a description loses every blank.
    r.folders[n] = CleanFolderPath(get(SlotKey("Dir", n)));
  }
  return r;
}

std::string VersionListHeader(std::string_view client_name, std::string_view branch,
                              const DateTime& now) {
  // The labels are padded so that the colons line up: "Stranka   :" and "Poslovnica:" are both 11
  // characters. Every line ends in CR LF.
  std::string h = "Stranka   :" + CISTI(client_name) + "\r\n";
  h += "Poslovnica:" + CISTI(branch) + "\r\n";
  h += "\r\n";
  h += "Datum:" + DateText(now) + " Vrijeme:" + TimeText(now) + "\r\n";
  h += "\r\n";
  return h;
}

}  // namespace voq
