#pragma once
// dBase III tables put together byte by byte, so that a test can make any header field lie.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace voq::test {

struct DbfFieldDef {
  std::string name;
  char type = 'C';
  uint8_t length = 10;
};

struct DbfRecordDef {
  std::vector<std::string> values;  // each padded with blanks (or cut) to its field's width
  bool deleted = false;
};

struct DbfOptions {
  uint8_t version = 0x03;
  // Overrides of the header's fields; nothing keeps the true value.
  std::optional<uint32_t> record_count{};
  std::optional<uint16_t> header_length{};
  std::optional<uint16_t> record_length{};
  size_t header_padding = 0;  // bytes between the end mark and the first record
  size_t record_padding = 0;  // bytes after the fields of every record
  bool end_of_file_mark = true;
};

inline void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::string BuildDbf(const std::vector<DbfFieldDef>& fields,
                            const std::vector<DbfRecordDef>& records, const DbfOptions& o = {}) {
  size_t record_length = 1 + o.record_padding;
  for (const auto& f : fields) record_length += f.length;
  size_t header_length = 32 + 32 * fields.size() + 1 + o.header_padding;
  std::string out;
  out += static_cast<char>(o.version);
  out += "\x7e\x0c\x10";  // last update: 2026-12-16
  PutLe(out, o.record_count.value_or(static_cast<uint32_t>(records.size())), 4);
  PutLe(out, o.header_length.value_or(static_cast<uint16_t>(header_length)), 2);
  PutLe(out, o.record_length.value_or(static_cast<uint16_t>(record_length)), 2);
  out.append(17, '\0');
  out += '\xC8';  // language driver: Windows-1250
  out.append(2, '\0');
  for (const auto& f : fields) {
    std::string name = f.name.substr(0, 11);
    name.resize(11, '\0');
    out += name;
    out += f.type;
    out.append(4, '\0');
    out += static_cast<char>(f.length);
    out.append(15, '\0');
  }
  out += '\x0D';
  out.append(o.header_padding, '\0');
  for (const auto& r : records) {
    out += r.deleted ? '*' : ' ';
    for (size_t i = 0; i < fields.size(); ++i) {
      std::string v = i < r.values.size() ? r.values[i] : "";
      v.resize(fields[i].length, ' ');
      out += v;
    }
    out.append(o.record_padding, ' ');
  }
  if (o.end_of_file_mark) out += '\x1A';
  return out;
}

}  // namespace voq::test
