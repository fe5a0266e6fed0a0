/*
 * Reads the deployment file on first use and keeps the result in a function-level static;
 * ReloadDeployment and OverrideDeployment replace that kept value, and every accessor reads it
 * through CurrentDeployment.
 */
#include "shell/deployment.h"

#include <optional>

#include "common/profile.h"
#include "common/text.h"
#include "platform/file.h"
#include "platform/files.h"
#include "shell/path_helper.h"

namespace voq {
namespace {

constexpr std::string_view kSection = "Deploy";

std::optional<Deployment>& Stored() {
  static std::optional<Deployment> d;
  return d;
}

// A key the file gives replaces the built-in value; a missing or empty one keeps it.
void Take(std::string_view text, std::string_view key, std::string& into) {
  std::string value = ProfileValue(text, kSection, key);
  if (!IsEmptyText(value)) into = Trim(value);
}

Deployment ReadDeploymentFile() {
  Deployment d;
  std::string path = DATOTEKA(ExecutablePath(), 1) + std::string(kDeploymentFileName);
  std::optional<std::string> text = ReadFileBytes(path);
  // A missing or unreadable file leaves every built-in address and an empty token.
  if (!text) return d;
  Take(*text, "Server", d.server_host);
  Take(*text, "HomePage", d.home_page);
  Take(*text, "SupportHost", d.support_host);
  Take(*text, "Token", d.login_token);
  return d;
}

}  // namespace

const Deployment& CurrentDeployment() {
  // The file is read only on the first call; a later change to it takes effect only after
  // ReloadDeployment.
  if (!Stored()) Stored() = ReadDeploymentFile();
  return *Stored();
}

void ReloadDeployment() { Stored() = ReadDeploymentFile(); }

void OverrideDeployment(const Deployment& d) { Stored() = d; }

std::string DefaultServerHost() { return CurrentDeployment().server_host; }

std::string NewestPackageAddress() {
  return "http://" + CurrentDeployment().support_host + "/programi/voqupdate.zip";
}

}  // namespace voq
