#include "common/dbf_table.h"

#include "common/text.h"

namespace voq {
namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kDescriptorSize = 32;
constexpr size_t kNameSize = 11;
constexpr char kDescriptorsEnd = 0x0D;
constexpr char kDeletedMark = '*';

uint32_t Le16(std::string_view b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
}

uint32_t Le32(std::string_view b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// The kinds whose header and descriptors have the layout read here: dBase III, IV and V,
// FoxBASE+ and FoxPro, with or without memos, and Visual FoxPro. dBase 7 (48-byte
// descriptors) and the first FoxBASE are other formats.
bool KnownKind(uint8_t version) {
  constexpr uint8_t kKinds[] = {0x03, 0x05, 0x30, 0x31, 0x32, 0x43, 0x63,
                                0x7B, 0x83, 0x8B, 0x8E, 0xCB, 0xF5, 0xFB};
  for (uint8_t k : kKinds) {
    if (k == version) return true;
  }
  return false;
}

DbfField ReadDescriptor(std::string_view d) {
  DbfField f;
  std::string_view name = d.substr(0, kNameSize);
  name = name.substr(0, name.find('\0'));
  f.name = std::string(TrimRight(name));
  f.type = d[11];
  f.length = static_cast<uint8_t>(d[16]);
  f.decimals = static_cast<uint8_t>(d[17]);
  return f;
}

// The descriptors between the header and the end mark, all inside the header length.
std::optional<std::vector<DbfField>> ReadDescriptors(std::string_view header) {
  std::vector<DbfField> fields;
  for (size_t at = kHeaderSize; at < header.size(); at += kDescriptorSize) {
    if (header[at] == kDescriptorsEnd) return fields;
    if (header.size() - at < kDescriptorSize) break;
    fields.push_back(ReadDescriptor(header.substr(at, kDescriptorSize)));
  }
  return std::nullopt;
}

}  // namespace

std::optional<DbfTable> DbfTable::Read(std::string file, size_t max_records) {
  if (file.size() < kHeaderSize + 1 || !KnownKind(static_cast<uint8_t>(file[0])))
    return std::nullopt;
  const uint64_t record_count = Le32(file, 4);
  const size_t header_length = Le16(file, 8);
  const size_t record_length = Le16(file, 10);
  if (header_length < kHeaderSize + 1 || header_length > file.size()) return std::nullopt;

  DbfTable t;
  auto fields = ReadDescriptors(std::string_view(file).substr(0, header_length));
  if (!fields || fields->empty()) return std::nullopt;
  size_t at = 1;  // after the deletion mark
  for (const DbfField& f : *fields) {
    t.field_offsets_.push_back(at);
    at += f.length;
  }
  if (at > record_length) return std::nullopt;
  if (record_count * record_length > file.size() - header_length) return std::nullopt;

  // Counted first, so that the offsets are kept only for a table within the bound.
  size_t live = 0;
  for (uint64_t i = 0; i < record_count; ++i)
    live += file[header_length + i * record_length] != kDeletedMark;
  if (live > max_records) return std::nullopt;
  t.records_.reserve(live);
  for (uint64_t i = 0; i < record_count; ++i) {
    const size_t record = header_length + i * record_length;
    if (file[record] != kDeletedMark) t.records_.push_back(record);
  }
  t.fields_ = std::move(*fields);
  t.file_ = std::move(file);
  return t;
}

std::optional<size_t> DbfTable::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (EqualsNoCase(fields_[i].name, name)) return i;
  }
  return std::nullopt;
}

std::string_view DbfTable::Value(size_t record, size_t field) const {
  if (record >= records_.size() || field >= fields_.size()) return {};
  return std::string_view(file_).substr(records_[record] + field_offsets_[field],
                                        fields_[field].length);
}

}  // namespace voq
