// The whole-file save: the order of its system calls (the data on the disk before the name),
// the marks of the file it replaces kept, and the files a refused or failed save leaves.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/files.h"
#include "platform/wide.h"
#include "support/win_temp_folder.h"

namespace voq {
namespace {

// The slot of the test program's own import table that holds `function`, or nullptr when the
// program does not import it. The program is linked statically with the platform layer, so
// the layer's calls of kernel32 all go through these slots.
void** ImportSlot(const char* function) {
  auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return nullptr;
  for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       dll->Name != 0; ++dll) {
    auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(
        base + (dll->OriginalFirstThunk ? dll->OriginalFirstThunk : dll->FirstThunk));
    auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
    for (; name->u1.AddressOfData != 0; ++name, ++slot) {
      if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
      auto* by_name = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), function) == 0) {
        return reinterpret_cast<void**>(&slot->u1.Function);
      }
    }
  }
  return nullptr;
}

// Points an import at `hook` while it lives. A function the program does not import is left
// alone: nothing in the program can call it through the table.
class ImportHook {
 public:
  ImportHook(const char* function, void* hook, void*& original) : slot_(ImportSlot(function)) {
    if (!slot_) return;
    original = *slot_;
    previous_ = *slot_;
    Set(hook);
  }
  ~ImportHook() {
    if (slot_) Set(previous_);
  }
  ImportHook(const ImportHook&) = delete;
  ImportHook& operator=(const ImportHook&) = delete;

 private:
  void Set(void* to) {
    DWORD was = 0;
    ::VirtualProtect(slot_, sizeof(void*), PAGE_READWRITE, &was);
    *slot_ = to;
    ::VirtualProtect(slot_, sizeof(void*), was, &was);
  }
  void** slot_;
  void* previous_ = nullptr;
};

// The calls recorded, each as "<function> <file names>": a file by the last part of its path,
// a handle by the name of the file it was opened on.
std::vector<std::string> trace;
std::map<HANDLE, std::string> opened;
struct {
  void* create_file;
  void* write_file;
  void* flush;
  void* close;
  void* replace;
  void* move;
} real;

std::string Leaf(const wchar_t* path) {
  std::string name = Narrow(path ? path : L"");
  return name.substr(name.find_last_of("\\/") + 1);
}
std::string On(HANDLE h) {
  auto it = opened.find(h);
  return it == opened.end() ? "?" : it->second;
}
// Records one call without disturbing the error that the real call left for its caller.
void Record(std::string call) {
  const DWORD error = ::GetLastError();
  trace.push_back(std::move(call));
  ::SetLastError(error);
}

HANDLE WINAPI CreateFileHook(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                             DWORD creation, DWORD flags, HANDLE model) {
  HANDLE h = reinterpret_cast<decltype(&::CreateFileW)>(real.create_file)(name, access, share, sa,
                                                                          creation, flags, model);
  if (h != INVALID_HANDLE_VALUE) {
    opened[h] = Leaf(name);
    Record("CreateFileW " + Leaf(name));
  }
  return h;
}
BOOL WINAPI WriteFileHook(HANDLE h, LPCVOID data, DWORD size, LPDWORD put, LPOVERLAPPED at) {
  BOOL ok = reinterpret_cast<decltype(&::WriteFile)>(real.write_file)(h, data, size, put, at);
  Record("WriteFile " + On(h));
  return ok;
}
BOOL WINAPI FlushHook(HANDLE h) {
  BOOL ok = reinterpret_cast<decltype(&::FlushFileBuffers)>(real.flush)(h);
  Record("FlushFileBuffers " + On(h));
  return ok;
}
BOOL WINAPI CloseHook(HANDLE h) {
  Record("CloseHandle " + On(h));
  opened.erase(h);
  return reinterpret_cast<decltype(&::CloseHandle)>(real.close)(h);
}
BOOL WINAPI ReplaceHook(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                        LPVOID exclude, LPVOID reserved) {
  Record("ReplaceFileW " + Leaf(replaced) + " " + Leaf(replacement));
  return reinterpret_cast<decltype(&::ReplaceFileW)>(real.replace)(replaced, replacement, backup,
                                                                   flags, exclude, reserved);
}
BOOL WINAPI MoveHook(LPCWSTR from, LPCWSTR to, DWORD flags) {
  Record("MoveFileExW " + Leaf(from) + " " + Leaf(to));
  return reinterpret_cast<decltype(&::MoveFileExW)>(real.move)(from, to, flags);
}

// The calls of one whole-file save.
std::vector<std::string> CallsOfSave(std::string_view path, std::string_view bytes) {
  trace.clear();
  opened.clear();
  {
    ImportHook hooks[] = {
        {"CreateFileW", reinterpret_cast<void*>(&CreateFileHook), real.create_file},
        {"WriteFile", reinterpret_cast<void*>(&WriteFileHook), real.write_file},
        {"FlushFileBuffers", reinterpret_cast<void*>(&FlushHook), real.flush},
        {"CloseHandle", reinterpret_cast<void*>(&CloseHook), real.close},
        {"ReplaceFileW", reinterpret_cast<void*>(&ReplaceHook), real.replace},
        {"MoveFileExW", reinterpret_cast<void*>(&MoveHook), real.move},
    };
    EXPECT_TRUE(WriteFileBytes(path, bytes)) << path;
  }
  return trace;
}

// The new file is written, flushed and closed before its name takes the old one's place: an
// existing file is replaced by it, a new one is moved into place.
TEST(FileSave, TheDataIsFlushedAndClosedBeforeTheFileTakesItsName) {
  test::TempFolder folder;
  ASSERT_TRUE(CreateFolder("sub"));
  ASSERT_TRUE(WriteFileBytes("Update.ini", "old"));
  ASSERT_TRUE(WriteFileBytes("sub\\Verzije.txt", "old"));
  const std::vector<std::string> written = {"CreateFileW {}.part", "WriteFile {}.part",
                                            "FlushFileBuffers {}.part", "CloseHandle {}.part"};
  struct {
    std::string path;
    std::string leaf;
    std::string last;  // the call that gives the file its name
  } cases[] = {
      {"Update.ini", "Update.ini", "ReplaceFileW Update.ini Update.ini.part"},
      {"sub\\Verzije.txt", "Verzije.txt", "ReplaceFileW Verzije.txt Verzije.txt.part"},
      {folder.File("counter.dat"), "counter.dat", "MoveFileExW counter.dat.part counter.dat"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected;
    for (std::string call : written) expected.push_back(call.replace(call.find("{}"), 2, c.leaf));
    expected.push_back(c.last);
    EXPECT_EQ(CallsOfSave(c.path, "new " + c.leaf), expected) << c.path;
    EXPECT_EQ(ReadFileBytes(c.path), "new " + c.leaf) << c.path;
    EXPECT_FALSE(FileExists(c.path + ".part")) << c.path;
  }
}

DWORD AttributesOf(const std::string& path) { return ::GetFileAttributesW(Wide(path).c_str()); }

// A replaced file's hidden and system marks stay on the file that takes its place, wherever
// the path points.
TEST(FileSave, TheReplacedFileKeepsItsMarks) {
  test::TempFolder folder;
  ASSERT_TRUE(CreateFolder("sub"));
  struct {
    std::string path;
    DWORD marks;
  } cases[] = {
      {"Update.ini", FILE_ATTRIBUTE_HIDDEN},
      {"sub\\counter.dat", FILE_ATTRIBUTE_SYSTEM},
      {folder.File("Verzije.txt"),
       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteFileBytes(c.path, "old"));
    ASSERT_TRUE(::SetFileAttributesW(Wide(c.path).c_str(), c.marks));
    ASSERT_EQ(AttributesOf(c.path) & c.marks, c.marks) << c.path;
    EXPECT_TRUE(WriteFileBytes(c.path, "new")) << c.path;
    EXPECT_EQ(ReadFileBytes(c.path), "new") << c.path;
    EXPECT_EQ(AttributesOf(c.path) & c.marks, c.marks) << c.path;
    EXPECT_FALSE(FileExists(c.path + ".part")) << c.path;
  }
}

// A read-only file is refused as a write in place refuses it, even where the process could
// replace it (Wine run as root): the error is "access denied", the file stays as it was.
TEST(FileSave, AReadOnlyFileIsRefused) {
  test::TempFolder folder;
  ASSERT_TRUE(WriteFileBytes("Update.ini", "old"));
  ASSERT_TRUE(::SetFileAttributesW(L"Update.ini", FILE_ATTRIBUTE_READONLY));
  ::SetLastError(0);
  EXPECT_FALSE(WriteFileBytes("Update.ini", "new"));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadFileBytes("Update.ini"), "old");
  EXPECT_TRUE(AttributesOf("Update.ini") & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(FileExists("Update.ini.part"));
}

// A file that another program holds open without letting it be deleted cannot be replaced:
// the save fails with the replacement's refusal, keeps the old bytes and removes its new file.
TEST(FileSave, AHeldFileKeepsItsBytesAndNoPartIsLeft) {
  test::TempFolder folder;
  ASSERT_TRUE(WriteFileBytes("Update.ini", "old"));
  UniqueFile held(::CreateFileW(L"Update.ini", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held.Valid());
  ::SetLastError(0);
  EXPECT_FALSE(WriteFileBytes("Update.ini", "new"));
  const DWORD error = ::GetLastError();
  EXPECT_TRUE(error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
              error == ERROR_UNABLE_TO_REMOVE_REPLACED)
      << error;
  held.Reset();
  EXPECT_EQ(ReadFileBytes("Update.ini"), "old");
  EXPECT_FALSE(FileExists("Update.ini.part"));
}

}  // namespace
}  // namespace voq
