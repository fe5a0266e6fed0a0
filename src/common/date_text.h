#pragma once
// Dates and times as the program writes them: "dd.mm.yy" and "hh:mm:ss" (24 hours).
#include <string>

namespace voq {

struct DateTime {
  int year = 0;  // four digits
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

std::string DateText(const DateTime& t);
std::string TimeText(const DateTime& t);

}  // namespace voq
