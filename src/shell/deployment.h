#pragma once
// Deployment settings: the default update-server host, the home-page address, the
// support-service host and the login token of the preparation request. The three addresses
// have built-in defaults (here, the one place); a deployment file beside the executable
// overrides them and is the only source of the token, which has no built-in value and is
// never logged or shown.
#include <string>
#include <string_view>

namespace voq {

inline constexpr std::string_view kBuiltInServerHost = "update.voq.hr";
inline constexpr std::string_view kBuiltInHomePage = "http://www.voq.hr";
inline constexpr std::string_view kBuiltInSupportHost = "podrska.voq.hr";

// Name of the deployment file, in the executable's folder.
inline constexpr std::string_view kDeploymentFileName = "voqupd.dep";

struct Deployment {
  std::string server_host = std::string(kBuiltInServerHost);
  std::string home_page = std::string(kBuiltInHomePage);
  std::string support_host = std::string(kBuiltInSupportHost);
  std::string login_token;  // empty when the deployment file gives none
};

// The settings in force (read once from the deployment file, then kept).
const Deployment& CurrentDeployment();
// Re-reads the deployment file.
void ReloadDeployment();
// Puts the given settings in force instead of the file's (in-process tests).
void OverrideDeployment(const Deployment& d);

std::string DefaultServerHost();
// The newest updater package on the support-service host:
// "http://" host "/programi/voqupdate.zip".
std::string NewestPackageAddress();

}  // namespace voq
