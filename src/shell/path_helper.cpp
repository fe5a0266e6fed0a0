#include "shell/path_helper.h"

#include <cstdio>

#include "common/text.h"

namespace voq {
namespace {

std::string_view FileName(std::string_view path) {
  size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string DATOTEKA(std::string_view cPath, int nPart) {
  switch (nPart) {
    case 1: {
      size_t slash = cPath.rfind('\\');
      return slash == std::string_view::npos ? std::string()
                                             : std::string(cPath.substr(0, slash + 1));
    }
    case 2:
      return std::string(FileName(cPath));
    case 3: {
      // The last "." of the whole path decides, even one in a folder name.
      size_t dot = cPath.rfind('.');
      return dot == std::string_view::npos ? std::string() : std::string(cPath.substr(dot + 1));
    }
    case 4: {
      // Trimmed before the "." is looked for, so a blank in front of it stays.
      std::string name = Trim(FileName(cPath));
      size_t dot = name.rfind('.');
      return dot == std::string::npos ? name : name.substr(0, dot);
    }
    default:
      return std::string();
  }
}

void EHA() {
  std::fputs("\neha", stdout);
  std::fflush(stdout);
}

}  // namespace voq
