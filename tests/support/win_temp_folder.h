/*
 * The constructor names the folder from the system temporary path, the process id and a
 * per-process counter, creates it, saves the current folder and switches to the new one. The
 * destructor switches back before calling RemoveTree, because Windows will not remove a folder
 * that is some process's current folder.
 */
#pragma once
// A fresh temporary folder for a Windows test, made the current folder while it lives and
// removed (with its files) afterwards.
#include <windows.h>

#include <string>

#include "platform/files.h"
#include "platform/wide.h"

namespace voq::test {

class TempFolder {
 public:
  TempFolder() {
    wchar_t base[MAX_PATH];
    ::GetTempPathW(MAX_PATH, base);
    // Two folders made by one process get different names from the counter, e.g. voqtest_412_1 and
    // then voqtest_412_2.
    static int counter = 0;
    path_ = Narrow(base) + "voqtest_" + std::to_string(::GetCurrentProcessId()) + "_" +
            std::to_string(++counter);
    ::CreateDirectoryW(Wide(path_).c_str(), nullptr);
    previous_ = CurrentFolder();
    SetCurrentFolder(path_);
  }
  ~TempFolder() {
    SetCurrentFolder(previous_);
    RemoveTree(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }

  static void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW(Wide(folder + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        std::string full = folder + "\\" + Narrow(name);
        // RemoveDirectoryW removes only empty folders, so sub-folders are emptied by recursion
        // first. Each file is reset to normal attributes before deletion so that a read-only file
        // can also be deleted.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(full);
        } else {
          ::SetFileAttributesW(Wide(full).c_str(), FILE_ATTRIBUTE_NORMAL);
          ::DeleteFileW(Wide(full).c_str());
        }
      } while (::FindNextFileW(find, &data));
      ::FindClose(find);
    }
    ::RemoveDirectoryW(Wide(folder).c_str());
  }

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace voq::test
