/*
 * Formats a DateTime as two-digit fields, each taken modulo 100, so the year 2024 is written as
 * 24.
 */
#include "common/date_text.h"

#include <cstdio>

namespace voq {

std::string DateText(const DateTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", t.day % 100, t.month % 100, t.year % 100);
  return buf;
}

std::string TimeText(const DateTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

}  // namespace voq
