/*
 * Keeps the run counter in a file of the current folder. INCCOUNTER reads and rewrites the file,
 * GETCOUNTER reads it or has INCCOUNTER create it, and SETCOUNTER stores a typed value and
 * refreshes the settings dialog's label when that window exists.
 */
#include "shell/run_counter.h"

#include <string>

#include "common/text.h"
#include "gui/boxes.h"
#include "gui/window.h"
#include "platform/file.h"
#include "platform/files.h"
#include "shell/counter_text.h"
#include "shell/window_names.h"

namespace voq {
namespace {

double ReadCounter() { return CounterValue(ReadWholeText(kCounterFileName)); }

}  // namespace

double INCCOUNTER() {
  double n = FileExists(kCounterFileName) ? ReadCounter() : 0;
  // A write that fails (a read-only file) is not reported; the counter stays where it was.
  WriteWholeText(kCounterFileName, CounterFileText(n + 1));
  return n;
}

double GETCOUNTER() {
  if (FileExists(kCounterFileName)) return ReadCounter();
  // A missing file is created here holding 1, yet this call answers 0.
  INCCOUNTER();
  return 0;
}

void SETCOUNTER() {
  std::string answer = gui::InputBox("Unesi vrijednost brojača", "", CounterDisplay(GETCOUNTER()));
  if (IsEmptyText(answer)) return;
  WriteWholeText(kCounterFileName, answer);
  // Read back from the file, so the label shows the stored text as the counter reader parses it.
  std::string shown = CounterLabel(GETCOUNTER());
  if (gui::WindowExists(kSettingsDialogName)) {
    gui::GetWindow(kSettingsDialogName).GetLabel("lab1").SetText(shown);
  }
}

}  // namespace voq
