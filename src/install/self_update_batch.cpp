#include "install/self_update_batch.h"

namespace voq {

std::string SelfUpdateBatchText(std::string_view target, std::string_view program_folder) {
  const std::string t(target);
  const std::string folder(program_folder);
  const std::string exe = "\"" + folder + "voqupd.exe\"";
  const std::string old = "\"" + folder + "voqupd.exe.old\"";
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
      "if exist \"" + t + ".NEW\" goto pokreni",
      "echo Nova verzije NIJE instalirana zbog greške u instalaciji",
      "echo Pokušajte ponoviti instalaciju",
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
      " if not exist " + exe + " move /Y \"" + t + ".new\" " + exe,
      " if not exist " + exe + " move /Y " + old + " " + exe,
      " if exist " + exe + " if exist " + old + " del /F " + old,
      " start \"\" \"" + t + "\"",
      ":kraj",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

bool BatchSafePath(std::string_view path) { return path.find('%') == std::string_view::npos; }

}  // namespace voq
