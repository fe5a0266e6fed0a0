#pragma once
// The run counter, kept in "counter.dat" in the current folder.
#include <string_view>

#include "shell/file_names.h"

namespace voq {

// The counter as read (0 when the file is missing); stores that value plus one.
double INCCOUNTER();
// The counter as read; a missing file is first created by INCCOUNTER (holding 1), and 0 is
// returned.
double GETCOUNTER();
// Asks for a new value (preset: the counter now), stores it exactly as typed and shows it in
// the label "lab1" of the settings dialog "Win1". An empty answer changes nothing.
void SETCOUNTER();

}  // namespace voq
