#pragma once
// The MS-DOS date and time that ZIP entries carry: local time, two-second steps, years
// 1980 to 2107.
#include <cstdint>

#include "common/date_text.h"

namespace voq {

struct DosDateTime {
  uint16_t date = 0x21;  // 1980-01-01
  uint16_t time = 0;
  friend bool operator==(const DosDateTime&, const DosDateTime&) = default;
};

// The fields as stored; a damaged stamp (month 13, hour 25) gives its fields unchanged.
DateTime DateTimeFromDos(DosDateTime stamp);
// Seconds are rounded down to the even second; a time before 1980 becomes 1980-01-01 00:00:00,
// one after 2107 the last second of 2107.
DosDateTime DosFromDateTime(const DateTime& t);

}  // namespace voq
