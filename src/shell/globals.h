#pragma once
// The program's shared state: the global variables and file-level statics that several
// subsystems read and write. One set for the whole process.
#include <array>
#include <optional>
#include <string>

namespace voq {

inline constexpr int kSlotCount = 60;

// Folder slots, indexed 1 to 60 (element 0 is unused): CDIR[n] is the folder of slot n,
// COPIS[n] its description; a slot is in use when its description is not empty.
using SlotTexts = std::array<std::string, kSlotCount + 1>;
extern SlotTexts CDIR;
extern SlotTexts COPIS;

extern std::string CBRKL;  // client number
extern bool LSTART;        // automatic mode

extern std::optional<std::string> cUpdatePath;  // no value until first written
extern std::string cStranka;                    // client name
extern std::string cPoslovnica;                 // branch office
extern std::string cServer;                     // update-server host
extern int nRetryCountdown;                     // users-are-working warning, seconds left
extern int nInstallTicks;                       // install retry count-down ticks

// Puts every variable back to its initial value (MAIN does this first; tests between cases).
void ResetGlobals();

}  // namespace voq
