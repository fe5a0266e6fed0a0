#pragma once
// Message boxes, the input box and the folder chooser, all shown through one presenter.
// The program uses the Win32 presenter; a test may install its own, which records what was
// asked and answers from a script (tests/support/scripted_presenter.h).
#include <string>
#include <string_view>

namespace voq::gui {

enum class BoxKind {
  kMessage,  // a Win32 message box: `flags` are MessageBox flags, the answer is a button id
  kInput,    // the input box: prompt `text`, starting value `preset`; answer in `text`
  kFolder,   // the folder chooser: prompt `text`, option flags `flags`; the path in `text`
};

struct BoxRequest {
  BoxKind kind = BoxKind::kMessage;
  std::string title;
  std::string text;
  unsigned flags = 0;
  std::string preset;
  // Seconds after which the box closes itself (0: it waits for the user). Timed boxes have
  // no owner window; they are shown by the self-closing box code, which offers them to a
  // test presenter first (TestPresenter below).
  int timeout_seconds = 0;
};

struct BoxAnswer {
  int button = 0;    // Win32 button id (IDOK 1, IDCANCEL 2, IDRETRY 4, IDYES 6, IDNO 7); 0 none
  std::string text;  // input box: the typed text ("" on cancel); folder: the path ("" on cancel)
};

class BoxPresenter {
 public:
  virtual ~BoxPresenter() = default;
  virtual BoxAnswer Present(const BoxRequest& request) = 0;
};

// Installs a presenter for every box that follows; nullptr puts the Win32 presenter back.
// The caller keeps ownership.
void InstallPresenter(BoxPresenter* presenter);
// The presenter a test installed, or nullptr while the Win32 one is in use.
BoxPresenter* TestPresenter();
// Shows a box through the presenter in use.
BoxAnswer Present(const BoxRequest& request);

// The flags of the kit's boxes called with a message alone: system-modal and topmost.
inline constexpr unsigned kBoxSystemModalTopmost = 0x1000 | 0x40000;

// A message box with the given MessageBox flags, owned by the active window; the button id.
int ShowMessageBox(std::string_view text, std::string_view title, unsigned flags);

// The kit's boxes. Default titles: "" plain and questions, "Information", "Stop", "Alert".
void MsgBox(std::string_view text, std::string_view title = "");
void MsgInfo(std::string_view text, std::string_view title = "Information");
void MsgStop(std::string_view text, std::string_view title = "Stop");
void MsgExclamation(std::string_view text, std::string_view title = "Alert");
bool MsgYesNo(std::string_view text, std::string_view title = "");  // Yes is the default
bool MsgYesNoDefaultNo(std::string_view text, std::string_view title = "");
bool MsgOkCancel(std::string_view text, std::string_view title = "");
bool MsgRetryCancel(std::string_view text, std::string_view title = "");

// The input box: a modal window with the prompt, one text box and "U redu" / "Prekid".
// Enter in a non-empty text box presses "U redu"; "Prekid", Esc and closing give "".
std::string InputBox(std::string_view prompt, std::string_view title = "",
                     std::string_view preset = "");

inline constexpr std::string_view kDefaultFolderPrompt = "Select a Folder";
// The system's folder chooser, owned by the active window, rooted at the desktop. The chosen
// folder's path, or "" when the user cancels.
std::string BrowseForFolder(std::string_view prompt = kDefaultFolderPrompt, unsigned flags = 0x70);

}  // namespace voq::gui
