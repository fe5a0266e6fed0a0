// The profile reader and editor over any bytes: reads never go past the text, and a value
// written is read back as written (up to its first line break).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/profile.h"
#include "shell/settings_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  voq::LoadRecord(text);
  for (std::string_view key : {"Broj", "Server", "", "Dir60"}) {
    voq::FindProfileValue(text, "Main", key);
    std::string edited = voq::WithProfileValue(text, "Main", key, "v a\"l'");
    if (!key.empty() && voq::ProfileValue(edited, "Main", key) != "v a\"l'") std::abort();
  }
  return 0;
}
