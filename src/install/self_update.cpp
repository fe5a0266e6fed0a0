// The updater replaces its own executable: the new one is staged beside it, checked, and put
// in place by a batch file that runs after this process has ended.
#include <windows.h>

#include <optional>
#include <string>

#include "common/whole_file_text.h"
#include "gui/gui.h"
#include "install/install_steps.h"
#include "install/self_update_batch.h"
#include "platform/code_signature.h"
#include "platform/environment.h"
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
// of the running updater. The signature is read through the handle that wrote the file.
std::optional<std::string> Refusal(const File& staged_file, std::string_view staged,
                                   std::string_view target) {
  if (!BatchSafePath(target)) return "put sadrži znak %";
  SignatureCheck check = CheckSameSigner(staged_file, staged, ExecutablePath());
  if (check != SignatureCheck::kSameSigner) return std::string(RefusalText(check));
  return std::nullopt;
}

// `end`: kRefused for a new version that may not replace the running one, kNotWritten for a
// file that could not be written (held open by another program, say), which a retry may mend.
StepEnd Refuse(const std::string& staged, std::string_view reason, StepEnd end) {
  DeleteFilePath(staged);
  Log("Self update: Odbijen:" + staged + " Razlog:" + std::string(reason));
  return end;
}

// The staged executable, made anew with the unpacked file's bytes and time, and kept open for
// reading and writing while others may only read it: from here to the end of the process no
// other program can change, rename or delete what the signature check reads.
std::optional<File> Stage(std::string_view source, const std::string& staged) {
  std::optional<File> in = File::OpenForReading(source);
  std::optional<std::string> bytes = in ? in->ReadToEnd() : std::nullopt;
  std::optional<uint64_t> time = in ? in->WriteTime() : std::nullopt;
  if (!bytes || !time) return std::nullopt;
  auto out = File::OpenForUpdate(staged, FileCreation::kCreateNew, FileShare::kRead);
  if (!out || !out->Write(*bytes) || !out->SetWriteTime(*time)) return std::nullopt;
  return out;
}

// "slfupd.bat" written whole, then opened for reading with nothing but reading shared, and
// read back through that handle: what the command interpreter will run is what was written,
// and stays so while this process lives. The variables it reads are set in this process's
// environment, which the console that runs it inherits.
std::optional<File> WriteBatch(std::string_view target) {
  const SelfUpdateBatch made = MakeSelfUpdateBatch(target, DATOTEKA(target, 1));
  for (const SelfUpdateBatch::Variables* set : {&made.paths, &made.messages}) {
    for (const auto& [name, value] : *set) {
      if (!SetEnvironmentText(name, value)) return std::nullopt;
    }
  }
  if (!WriteWholeText(kSelfUpdateBatch, made.text)) return std::nullopt;
  auto batch = File::OpenForReading(kSelfUpdateBatch, FileShare::kRead);
  std::optional<std::string> bytes = batch ? batch->ReadToEnd() : std::nullopt;
  if (!bytes || *bytes != WithEndByte(made.text)) return std::nullopt;
  return batch;
}

}  // namespace

StepEnd SelfUpdate(std::string_view source, std::string_view target) {
  const std::string staged = std::string(target) + ".NEW";
  DeleteFilePath(staged);
  // A path that the batch file could not name is refused before anything is written for it:
  // no retry can mend it.
  const bool fits = BatchPathsFit(MakeSelfUpdateBatch(target, DATOTEKA(target, 1)));
  std::optional<File> staged_file = fits ? Stage(source, staged) : std::nullopt;
  Log("Self update: Ulaz:" + std::string(source) + " Izlaz:" + staged);
  if (!fits) return Refuse(staged, "put je predugačak", StepEnd::kRefused);
  if (!staged_file) return Refuse(staged, "ne mogu zapisati " + staged, StepEnd::kNotWritten);
  if (auto reason = Refusal(*staged_file, staged, target)) {
    staged_file->Close();
    return Refuse(staged, *reason, StepEnd::kRefused);
  }
  // A batch file that could not be written is not started: an older one of that name would
  // run in its place.
  std::optional<File> batch = WriteBatch(target);
  if (!batch) {
    staged_file->Close();
    return Refuse(staged, "ne mogu zapisati " + std::string(kSelfUpdateBatch),
                  StepEnd::kNotWritten);
  }
  // Both stay as they are until this process has ended; the batch file's copy comes after.
  std::move(*staged_file).HoldUntilProcessEnds();
  std::move(*batch).HoldUntilProcessEnds();
  MSGT(5, "Program će sada završiti s radom kako bi se instalirala nova verzija.", "OK", "INFO");
  // The batch file of the current folder, by its full path: no search for a file of that name.
  ShellStart(CurrentFolder() + "\\" + std::string(kSelfUpdateBatch), SW_SHOW);
  gui::GetWindow(kMainWindowName).Release();
  return StepEnd::kProgramEnds;
}

}  // namespace voq
