/*
 * Packs and unpacks the MS-DOS stamp with bit shifts. The date holds year minus 1980, month and
 * day in 7, 4 and 5 bits. The time holds hour, minute and half-seconds in 5, 6 and 5 bits.
 */
#include "zip/dos_time.h"

namespace voq {

DateTime DateTimeFromDos(DosDateTime stamp) {
  DateTime t;
  t.year = 1980 + (stamp.date >> 9);
  t.month = (stamp.date >> 5) & 0x0f;
  t.day = stamp.date & 0x1f;
  t.hour = stamp.time >> 11;
  t.minute = (stamp.time >> 5) & 0x3f;
  t.second = (stamp.time & 0x1f) * 2;
  return t;
}

DosDateTime DosFromDateTime(const DateTime& t) {
  if (t.year < 1980) return DosDateTime{};
  if (t.year > 2107) return DosDateTime{0xff9f, 0xbf7d};  // 2107-12-31 23:59:58
  DosDateTime d;
  d.date = static_cast<uint16_t>(((t.year - 1980) << 9) | ((t.month & 0x0f) << 5) | (t.day & 0x1f));
  // Fields are masked, not checked: hour 33 is stored as 1.
  d.time = static_cast<uint16_t>(((t.hour & 0x1f) << 11) | ((t.minute & 0x3f) << 5) |
                                 ((t.second / 2) & 0x1f));
  return d;
}

}  // namespace voq
