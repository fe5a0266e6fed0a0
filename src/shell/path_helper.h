#pragma once
// Pieces of a Windows path ("\" separated), cut from the text alone.
#include <string>
#include <string_view>

namespace voq {

// Part 1: the folder with its trailing "\"; 2: the file name (the whole text when there is
// no "\"); 3: the text after the last "." of the whole path; 4: the file name trimmed and
// without its last "." and what follows. Any other part: "".
std::string DATOTEKA(std::string_view cPath = "", int nPart = 0);

// Writes a line break and "eha" to the console output.
void EHA();

}  // namespace voq
