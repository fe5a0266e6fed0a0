#pragma once
// The updater's own version stamp: the folder scan reads it from the executable like the
// stamp of any other of the maker's programs, which is what lets the updater update itself.
#include <string>

namespace voq {

// "VOQ update (v2.41)": the program text of the stamp, also the main window's title.
std::string OwnProgramText();

}  // namespace voq
