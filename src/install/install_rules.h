#pragma once
// The installer's decisions on texts: where a row's package and program lie, which entry
// names the program, which install step an entry takes, and the count-down's caption.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace voq {

// "VOQUPD\UPDATE\" and the "Url" field as the update check named the package it stored there
// ("/" as "\", every blank as "_").
std::string PackagePath(std::string_view url);
// The path up to and including its last "\".
std::string PackageFolder(std::string_view package_path);
// The "Datoteka" field with "/" as "\", up to and including its last "\" (the whole field when
// it holds no "\").
std::string ProgramFolder(std::string_view executable);

// Whether the entry's name, trimmed and in upper case, occurs anywhere inside the program's
// path, trimmed and in upper case (a substring test: IN.EXE names C:\FIN\FIN.EXE too).
bool EntryNamesProgram(std::string_view entry, std::string_view executable);

// Whether the entry, copied into the program folder, is the program's executable itself: its
// name is the file name of the trimmed "Datoteka" field, in any case.
bool EntryIsProgram(std::string_view entry, std::string_view executable);

// Whether the entry, unpacked beside the package, would be the package file itself (its name
// is the package's file name, in any case).
bool EntryIsPackage(std::string_view entry, std::string_view package_path);

// The updater's own executable: the last ten characters, in upper case, are "VOQUPD.EXE".
bool IsUpdaterFile(std::string_view path);

// The order in which a row's entries go through the install step and into the program folder
// (indexes into `entries`): `first` every other entry as the archive lists them; `last` the
// program's own file, then every entry that starts the self-update, which ends the process.
// An entry of `last` is installed only when every entry before it was. In the updater's own
// package its program's file is the updater.
struct EntryOrder {
  std::vector<size_t> first;
  std::vector<size_t> last;
};
EntryOrder InstallOrder(const std::vector<std::string>& entries,
                        std::optional<size_t> program_entry);

// The step an unpacked entry takes before it is copied into the program folder, by the end of
// its path in upper case.
enum class EntryHook {
  kNone,
  kSelfUpdate,   // ...VOQUPD.EXE
  kQenTables,    // ...QENDEF.DBF, ...QENDEF.NTX, ...QENDEFUI.DBF, ...QENDEFUI.NTX
  kWexloTables,  // ...WEXLOSF.DBF, ...WEXLOSF.NTX
};
EntryHook HookOf(std::string_view source);

// The caption of "instaliraj" after a count-down tick: "Instaliraj[" + (10 - ticks) + "]".
std::string CountdownCaption(int ticks);

// "Label_4" for a program in use.
std::string InUseText(std::string_view program);
// "Label_4" after a run that left rows no retry can install (their packages refused or not
// unpacked whole); the log says why.
inline constexpr std::string_view kNotInstalledText =
    "Neke nove verzije nije moguće instalirati,\r\n"
    "razlog piše u logu. Klikni 'IZLAZ' za izlaz iz programa";

// An entry name as a log line may show it: control bytes (a CR LF would start a false line)
// become "?".
std::string LoggableName(std::string_view name);

}  // namespace voq
