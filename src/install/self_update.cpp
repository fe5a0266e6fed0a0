// The updater replaces its own executable: the new one is staged beside it, checked, and put
// in place by a batch file that runs after this process has ended.
#include <windows.h>

#include <optional>
#include <string>

#include "gui/gui.h"
#include "install/install_steps.h"
#include "install/self_update_batch.h"
#include "platform/code_signature.h"
#include "platform/file.h"
#include "platform/files.h"
#include "platform/shell_open.h"
#include "shell/shell.h"

namespace voq {
namespace {

void Log(const std::string& text) { LOGFILE(kLogFileName, {text}); }

std::string_view RefusalText(SignatureCheck check) {
  switch (check) {
    case SignatureCheck::kUnsigned:
      return "datoteka nije potpisana";
    case SignatureCheck::kNotTrusted:
      return "potpis datoteke nije ispravan";
    case SignatureCheck::kOtherSigner:
      return "datoteku je potpisao drugi izdavač";
    case SignatureCheck::kReferenceUnsigned:
      return "program koji radi nije potpisan";
    case SignatureCheck::kSameSigner:
      break;
  }
  return {};
}

// Why the staged executable may not replace the running one, or nothing when it may: a
// target path the batch file cannot name safely, or a signature that is not the publisher's
// of the running updater.
std::optional<std::string> Refusal(std::string_view staged, std::string_view target) {
  if (!BatchSafePath(target)) return "put sadrži znak %";
  SignatureCheck check = CheckSameSigner(staged, ExecutablePath());
  if (check != SignatureCheck::kSameSigner) return std::string(RefusalText(check));
  return std::nullopt;
}

StepEnd Refuse(const std::string& staged, std::string_view reason) {
  DeleteFilePath(staged);
  Log("Self update: Odbijen:" + staged + " Razlog:" + std::string(reason));
  return StepEnd::kGoOn;
}

}  // namespace

StepEnd SelfUpdate(std::string_view source, std::string_view target) {
  const std::string staged = std::string(target) + ".NEW";
  DeleteFilePath(staged);
  // Not tested here: the batch file's first test finds out whether the staged file is there.
  CopyIntoPlace(source, staged);
  Log("Self update: Ulaz:" + std::string(source) + " Izlaz:" + staged);
  if (auto reason = Refusal(staged, target)) return Refuse(staged, *reason);
  // A batch file that could not be written is not started: an older one of that name would
  // run in its place.
  if (!WriteWholeText(kSelfUpdateBatch, SelfUpdateBatchText(target, DATOTEKA(target, 1)))) {
    return Refuse(staged, "ne mogu zapisati " + std::string(kSelfUpdateBatch));
  }
  MSGT(5, "Program će sada završiti s radom kako bi se instalirala nova verzija.", "OK", "INFO");
  // The batch file of the current folder, by its full path: no search for a file of that name.
  ShellStart(CurrentFolder() + "\\" + std::string(kSelfUpdateBatch), SW_SHOW);
  gui::GetWindow(kMainWindowName).Release();
  return StepEnd::kProgramEnds;
}

}  // namespace voq
