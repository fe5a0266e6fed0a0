#pragma once
// Helpers for the native ZIP tests: archives put together record by record (support/raw_zip.h),
// and a temporary folder where Info-ZIP and Python make archives.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/raw_zip.h"

namespace voq::test {

class NativeTempDir {
 public:
  NativeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "voqzip_XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~NativeTempDir() { std::filesystem::remove_all(path_); }
  NativeTempDir(const NativeTempDir&) = delete;
  NativeTempDir& operator=(const NativeTempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Runs a shell command in the folder, with UTC as the local time zone; its exit status.
  int Run(const std::string& command) const {
    int status = std::system(("cd '" + path_ + "' && TZ=UTC " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  std::string path_;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void WriteAll(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace voq::test
