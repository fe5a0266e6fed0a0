#include "install/self_update_batch.h"

namespace voq {

std::string SelfUpdateBatchText(std::string_view target, std::string_view program_folder) {
  const std::string t(target);
  const std::string folder(program_folder);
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
      " del \"" + folder + "voqupd.exe\"",
      " copy \"" + t + ".new\" \"" + folder + "voqupd.exe\" /Y",
      " del \"" + t + ".new\"",
      " start \"\" \"" + t + "\"",
      ":kraj",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

bool BatchSafePath(std::string_view path) { return path.find('%') == std::string_view::npos; }

}  // namespace voq
