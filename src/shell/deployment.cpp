#include "shell/deployment.h"

namespace voq {
namespace {

Deployment& Stored() {
  static Deployment d;
  return d;
}

}  // namespace

const Deployment& CurrentDeployment() { return Stored(); }

void ReloadDeployment() { Stored() = Deployment{}; }

void OverrideDeployment(const Deployment& d) { Stored() = d; }

std::string DefaultServerHost() { return CurrentDeployment().server_host; }

}  // namespace voq
