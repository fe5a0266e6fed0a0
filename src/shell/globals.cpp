/*
 * Defines the shared globals with their initial values; ResetGlobals puts back the same values,
 * except that cServer then comes from the deployment in force rather than from the built-in host.
 */
#include "shell/globals.h"

#include "shell/deployment.h"

namespace voq {

SlotTexts CDIR;
SlotTexts COPIS;
std::string CBRKL;
bool LSTART = false;
std::optional<std::string> cUpdatePath;
std::string cStranka;
std::string cPoslovnica;
std::string cServer = std::string(kBuiltInServerHost);
int nRetryCountdown = 10;
int nInstallTicks = 0;

void ResetGlobals() {
  CDIR = {};
  COPIS = {};
  CBRKL.clear();
  LSTART = false;
  cUpdatePath.reset();
  cStranka.clear();
  cPoslovnica.clear();
  cServer = DefaultServerHost();
  nRetryCountdown = 10;
  nInstallTicks = 0;
}

}  // namespace voq
