#pragma once
// The stored and shown forms of the run counter ("counter.dat").
#include <string>
#include <string_view>

namespace voq {

// The counter a file text holds (its one trailing 0x1A already dropped): the number at its
// start, 0 when it does not begin with one.
double CounterValue(std::string_view text);

// The number as decimal text without blanks: whole numbers without a decimal point, others
// with the fewest decimals that give the number back.
std::string CounterDisplay(double value);

// The text of the settings dialog's counter label: "Brojač:" and the display form.
std::string CounterLabel(double value);

// The form the increment stores (before the end byte): the display form right-aligned in a
// field of 10 characters; a wider number is written whole.
std::string CounterFileText(double value);

}  // namespace voq
