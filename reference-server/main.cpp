// voq-refserver: the reference update server as a program.
//   voq-refserver --root DIR [--address 127.0.0.x] [--port 80] [--journal FILE]
//                 [--token DIGITS] [--prepare-answer TEXT] [--ready-file FILE]
// Runs until SIGTERM or SIGINT. --ready-file is written once the server listens.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "ref_server.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: voq-refserver --root DIR [--address 127.0.0.x] [--port N] "
               "[--journal FILE] [--token T] [--prepare-answer TEXT] [--ready-file FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  voq::refserver::Config config;
  std::string ready_file;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    if (arg == "--root") {
      config.root = value;
    } else if (arg == "--address") {
      config.address = value;
    } else if (arg == "--port") {
      config.port = static_cast<uint16_t>(std::stoi(value));
    } else if (arg == "--journal") {
      config.journal_path = value;
    } else if (arg == "--token") {
      config.login_token = value;
    } else if (arg == "--prepare-answer") {
      config.prepare_answer = value;
    } else if (arg == "--ready-file") {
      ready_file = value;
    } else {
      return Usage();
    }
  }
  if (config.root.empty()) return Usage();

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before any thread starts

  voq::refserver::Server server(config);
  if (!server.Start()) {
    std::fprintf(stderr, "voq-refserver: %s\n", server.Error().c_str());
    return 1;
  }
  std::fprintf(stderr, "voq-refserver: listening on %s:%u, root %s\n", config.address.c_str(),
               config.port, config.root.c_str());
  if (!ready_file.empty()) std::ofstream(ready_file) << "ready\n";
  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}
