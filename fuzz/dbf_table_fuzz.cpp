// Table files of any shape: nothing may read outside the bytes given, and every value the
// reader gives is as wide as its field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/dbf_table.h"
#include "server/package_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto table = voq::DbfTable::Read(std::string(reinterpret_cast<const char*>(data), size));
  if (!table) return 0;
  if (table->RecordCount() > size) std::abort();
  for (size_t r = 0; r < table->RecordCount(); ++r) {
    for (size_t f = 0; f < table->Fields().size(); ++f) {
      if (table->Value(r, f).size() != table->Fields()[f].length) std::abort();
    }
  }
  (void)voq::ReadPackageList(*table);
  return 0;
}
