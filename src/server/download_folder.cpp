/*
 * Maps a server path below the download folder byte by byte, uses the same mapping for the file
 * and for each folder level, and checks that a path cannot leave the folder.
 */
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
    // The level is pushed after the mapped "\" is appended, so each entry ends in a backslash; a
    // path without "/" gives no levels.
    if (c == '/') levels.push_back(at);
  }
  return levels;
}

bool StaysInDownloadFolder(std::string_view download_path) {
  if (download_path.empty() || download_path.front() != '/') return false;
  size_t start = 0;
  // Running up to size() makes the end act as a last separator, so a trailing part such as "/a/.."
  // is checked too.
  for (size_t i = 0; i <= download_path.size(); ++i) {
    if (i < download_path.size() && download_path[i] != '/' && download_path[i] != '\\') continue;
    if (download_path.substr(start, i - start) == "..") return false;
    start = i + 1;
  }
  return true;
}

}  // namespace voq
