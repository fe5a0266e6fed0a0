#pragma once
// dBase table files (.dbf) as dBase III, dBase IV, FoxPro and Visual FoxPro write them: the
// header, the field descriptors and the records, read from the file's bytes. Only what a
// reader of fixed-width records needs: no index files, no memo files (a memo field's value
// is its block number as stored), no writing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voq {

struct DbfField {
  std::string name;  // as stored, without the NULs that fill its 11 bytes
  char type = 'C';   // 'C' text, 'N' number, 'D' date, 'L' logical, 'M' memo, ...
  uint8_t length = 0;
  uint8_t decimals = 0;
};

class DbfTable {
 public:
  // Reads a whole table file. Nothing when the bytes are not a table of a known kind or are
  // damaged: a header or field descriptors cut short or without their end mark, fields that
  // do not fit the record length, or more records than the file holds. Nothing too when more
  // than `max_records` records are not marked deleted: they are counted before any of them
  // is kept, so such a table costs no memory per record.
  static std::optional<DbfTable> Read(std::string file, size_t max_records = SIZE_MAX);

  uint8_t Version() const { return static_cast<uint8_t>(file_[0]); }
  const std::vector<DbfField>& Fields() const { return fields_; }
  // The number of the field of that name (without regard to case), counted from 0.
  std::optional<size_t> FieldIndex(std::string_view name) const;

  // The records not marked deleted, in the order of the file, counted from 0.
  size_t RecordCount() const { return records_.size(); }
  // A field's bytes exactly as stored: a text keeps the blanks that fill it to its width, and
  // no code page is applied (Windows-1250 tables give the program's own bytes).
  std::string_view Value(size_t record, size_t field) const;

 private:
  DbfTable() = default;

  std::string file_;
  std::vector<DbfField> fields_;
  std::vector<size_t> field_offsets_;  // within a record, after its deletion mark
  std::vector<size_t> records_;        // offsets of the live records in the file
};

}  // namespace voq
