/*
 * Rules for the installer: paths built from a package URL and the program's executable, tests that
 * tell an entry apart as the program, the package or the updater, the order unpacked entries are
 * copied in, the step each entry takes first, and the texts shown or logged.
 */
#include "install/install_rules.h"

#include "common/text.h"
#include "install/table_refresh_rules.h"
#include "server/server.h"

namespace voq {
namespace {

std::string WithBackslashes(std::string_view text) { return ReplaceAll(text, "/", "\\"); }

}  // namespace

std::string PackagePath(std::string_view url) { return "VOQUPD\\UPDATE\\" + UpdateFolderName(url); }

std::string PackageFolder(std::string_view package_path) {
  size_t slash = package_path.rfind('\\');
  // The trailing backslash is kept, so "VOQUPD\UPDATE\a.zip" gives "VOQUPD\UPDATE\"; a path
  // without one gives an empty folder.
  return std::string(slash == std::string_view::npos ? "" : package_path.substr(0, slash + 1));
}

std::string ProgramFolder(std::string_view executable) {
  std::string path = WithBackslashes(executable);
  size_t slash = path.rfind('\\');
  // Unlike PackageFolder, a path without a backslash is returned whole.
  return slash == std::string::npos ? path : path.substr(0, slash + 1);
}

bool EntryNamesProgram(std::string_view entry, std::string_view executable) {
  // A case-blind substring test, so entry "A.EXE" matches "C:\P\DATA.EXE".
  return Upper(Trim(executable)).find(Upper(Trim(entry))) != std::string::npos;
}

bool EntryIsProgram(std::string_view entry, std::string_view executable) {
  std::string path = WithBackslashes(Trim(executable));
  size_t slash = path.rfind('\\');
  // Compares only the last path component, whole, without regard to case.
  return EqualsNoCase(entry, slash == std::string::npos ? path : path.substr(slash + 1));
}

bool EntryIsPackage(std::string_view entry, std::string_view package_path) {
  return EqualsNoCase(PackageFolder(package_path) + std::string(entry), package_path);
}

bool IsUpdaterFile(std::string_view path) { return EndsWithNoCase(path, "VOQUPD.EXE"); }

EntryOrder InstallOrder(const std::vector<std::string>& entries,
                        std::optional<size_t> program_entry) {
  EntryOrder order;
  std::vector<size_t> updaters;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (IsUpdaterFile(entries[i])) {
      updaters.push_back(i);
    } else if (i == program_entry) {
      order.last.push_back(i);
    } else {
      order.first.push_back(i);
    }
  }
  // Updaters follow the program entry; an updater that is also the program entry counts as an
  // updater.
  order.last.insert(order.last.end(), updaters.begin(), updaters.end());
  return order;
}

EntryHook HookOf(std::string_view source) {
  if (IsUpdaterFile(source)) return EntryHook::kSelfUpdate;
  auto member = [&](const TableGroup& group) {
    for (std::string_view name : group.contents) {
      if (EndsWithNoCase(source, name)) return true;
    }
    return false;
  };
  // Suffix matches; the first group that matches wins, Qen before Wexlo.
  if (member(QenTables())) return EntryHook::kQenTables;
  if (member(WexloTables())) return EntryHook::kWexloTables;
  return EntryHook::kNone;
}

// Three ticks give "Instaliraj[7]".
std::string CountdownCaption(int ticks) { return "Instaliraj[" + std::to_string(10 - ticks) + "]"; }

std::string InUseText(std::string_view program) {
  return "Program " + std::string(program) +
         " nije moguće instalirati jer korisnici rade. Završite rad u programu i kliknite "
         "INSTALIRAJ";
}

std::string LoggableName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    // Only control bytes become '?'; bytes from 0x80 up stay.
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return out;
}

}  // namespace voq
