// The preparation request: the server is told the versions installed now, asked to prepare
// new ones for this client, and then checked for what it prepared.
#include <string>

#include "gui/gui.h"
#include "platform/shell_open.h"
#include "server/preparation_text.h"
#include "server/server.h"
#include "shell/shell.h"

namespace voq {
namespace {

constexpr std::string_view kPreparationWindowName = "Win2";
constexpr std::string_view kErrorsText =
    "Nove verzije su pripremljene ali u pripremi postoje greške.";

// "Win2" tells the user that the server is working; no message is processed while the
// request waits, so it is painted at once. A preparation started from inside another (a hot
// key handled during the first one's update check) finds the first one's window and uses it.
void ShowPreparationWindow() {
  if (gui::WindowExists(kPreparationWindowName)) return;
  gui::Window& w = gui::DefineWindow({.name = std::string(kPreparationWindowName),
                                      .title = "Priprema novih verzija",
                                      .at = {0, 0, 330, 120},
                                      .kind = gui::WindowKind::kOwned,
                                      .minimize_box = true});
  w.AddLabel({.name = "labopis",
              .at = {50, 30, 0, 0},
              .text = "Pripremam nove verzije na VOQ serveru ...",
              .font = {.bold = true},
              .fit_text = true});
  w.Centre();
  w.Show();
}

// The user may have closed it already with its close box.
void ReleasePreparationWindow() {
  if (gui::WindowExists(kPreparationWindowName)) gui::GetWindow(kPreparationWindowName).Release();
}

// Interactive only: the server's page about the preparation, in the browser. The address
// carries the login token, which the page needs.
void OfferPreparationPage() {
  if (!gui::MsgYesNo(std::string(kErrorsText) + "\r\nŽeliš pogledati u internet browseru?")) return;
  ShellOpen(PreparationPageAddress(cServer, CurrentDeployment().login_token, CBRKL), 0);
}

}  // namespace

void YEBUPDATE(bool lSilent) {
  // One operation from its question on: no check or installer run starts while it is asked.
  BusyScope busy;
  if (!lSilent && !gui::MsgYesNo("Želiš pripremiti nove verzije?")) return;
  if (gui::WindowExists(kSettingsDialogName)) gui::GetWindow(kSettingsDialogName).Release();
  // The server learns the versions installed now before it prepares anything.
  POSALJIVER(false);
  ShowPreparationWindow();
  LOGFILE(kLogFileName, {"Pripremam nove verzije na serveru."});
  LOGFILE(kLogFileName, {MaskedPreparationPath(CBRKL)});
  std::string answer = CGIBIN(PreparationPath(CurrentDeployment().login_token, CBRKL));
  if (PreparedWithErrors(answer)) {
    LOGFILE(kLogFileName, {std::string(kErrorsText)});
    if (!lSilent) OfferPreparationPage();
  }
  LOGFILE(kLogFileName, {"Nove verzije pripremljene."});
  ReleasePreparationWindow();
  POSALJIVER(true);
}

}  // namespace voq
