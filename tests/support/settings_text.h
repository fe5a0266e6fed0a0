#pragma once
// The settings file "Update.ini" as the program writes it: section "Main", then "Broj",
// "Stranka", "Poslovnica", "Server" and "Opis"/"Dir" 1 to 60, 125 lines in all.
#include <map>
#include <string>

namespace voq::test {

// The 125 lines with the given values (a key not given is written empty).
inline std::string SettingsFileLines(std::map<std::string, std::string> values) {
  std::string t = "[Main]\r\n";
  auto line = [&](const std::string& key) { t += key + "=" + values[key] + "\r\n"; };
  for (const char* key : {"Broj", "Stranka", "Poslovnica", "Server"}) line(key);
  for (int n = 1; n <= 60; ++n) {
    line("Opis" + std::to_string(n));
    line("Dir" + std::to_string(n));
  }
  return t;
}

}  // namespace voq::test
