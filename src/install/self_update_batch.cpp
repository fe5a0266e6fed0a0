#include "install/self_update_batch.h"

namespace voq {

SelfUpdateBatch MakeSelfUpdateBatch(std::string_view target, std::string_view program_folder) {
  const std::string t(target);
  const std::string folder(program_folder);
  SelfUpdateBatch batch;
  batch.paths = {
      {"VOQUPD_NOVA", t + ".NEW"},
      {"VOQUPD_EXE", folder + "voqupd.exe"},
      {"VOQUPD_STARA", folder + "voqupd.exe.old"},
      {"VOQUPD_POKRENI", t},
  };
  batch.messages = {
      {"VOQUPD_PORUKA1", "Nova verzije NIJE instalirana zbog greške u instalaciji"},
      {"VOQUPD_PORUKA2", "Pokušajte ponoviti instalaciju"},
  };
  const std::string fresh = "\"%VOQUPD_NOVA%\"";
  const std::string exe = "\"%VOQUPD_EXE%\"";
  const std::string old = "\"%VOQUPD_STARA%\"";
  const std::string lines[] = {
      "@echo off",
      "rem Ovo se radi da se dobije 3 sekunde vremena tako da program normalno završi",
      "cls",
      "echo Instaliram novu verziju ...",
      "ping 127.0.0.1 -n 2 >>nul",
      "cls",
      "echo Instaliram novu verziju ......",
      "ping 127.0.0.1 -n 2 >>nul",
      "cls",
      "echo Instaliram novu verziju .........",
      "ping 127.0.0.1 -n 2 >>nul",
      "if exist " + fresh + " goto pokreni",
      "echo %VOQUPD_PORUKA1%",
      "echo %VOQUPD_PORUKA2%",
      "echo Pritisnite ENTER za nastavak",
      "pause >>nul",
      "goto kraj",
      ":pokreni",
      // The old executable is moved aside, not deleted, and the staged one is moved (renamed,
      // never half copied) into the free place; if that fails (the staged file held by another
      // program) the old one goes back. Only with an executable in place is the old one
      // deleted, so the folder is never left without one; /F deletes it when it is read-only,
      // as a move keeps that mark, and a copy left there would block the next self-update.
      " move /Y " + exe + " " + old,
      " if not exist " + exe + " move /Y " + fresh + " " + exe,
      " if not exist " + exe + " move /Y " + old + " " + exe,
      " if exist " + exe + " if exist " + old + " del /F " + old,
      " start \"\" \"%VOQUPD_POKRENI%\"",
      ":kraj",
  };
  for (const std::string& line : lines) batch.text += line + "\r\n";
  return batch;
}

bool BatchSafePath(std::string_view path) { return path.find('%') == std::string_view::npos; }

bool BatchPathsFit(const SelfUpdateBatch& batch) {
  constexpr size_t kLongestPath = 259;  // MAX_PATH less its terminating NUL
  for (const auto& [name, path] : batch.paths) {
    if (path.size() > kLongestPath) return false;
  }
  return true;
}

}  // namespace voq
