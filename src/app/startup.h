#pragma once
// Start-up, automatic mode and exit.
#include <string>

namespace voq {

// The process entry: receives the first command-line argument ("" when there is none).
int MAIN(const std::string& first_argument);
void AUTOUPDATE();
void IZLAZ();

}  // namespace voq
