#include "server/download_folder.h"

namespace voq {
namespace {

char LocalByte(char c) { return c == '/' ? '\\' : c == ' ' ? '_' : c; }

}  // namespace

std::string DownloadFile(std::string_view download_path) {
  std::string out(kDownloadFolder);
  for (char c : download_path) out += LocalByte(c);
  return out;
}

std::vector<std::string> DownloadFolderLevels(std::string_view download_path) {
  std::vector<std::string> levels;
  std::string at(kDownloadFolder);
  for (char c : download_path) {
    at += LocalByte(c);
    if (c == '/') levels.push_back(at);
  }
  return levels;
}

}  // namespace voq
