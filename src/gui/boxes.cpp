/*
 * The message boxes, input boxes and folder choosers here all go through one BoxPresenter: the
 * installed one when there is one, otherwise the Win32 one. The Msg helpers build MessageBox style
 * flags and compare the returned button with the one that means yes. InputBox and BrowseForFolder
 * read the answer's text instead. The Win32 presenter shows messages with MessageBoxW and folders
 * with the shell's browse dialog. It builds input boxes as modal windows from the program's own
 * controls.
 */
#include "gui/boxes.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include "common/text.h"
#include "gui/window.h"
#include "platform/wide.h"

namespace voq::gui {
namespace {

// These are the MessageBox style bit values, so a combination of them goes to MessageBoxW
// unchanged.
constexpr unsigned kOk = 0x0, kOkCancel = 0x1, kYesNo = 0x4, kRetryCancel = 0x5;
constexpr unsigned kIconStop = 0x10, kIconQuestion = 0x20, kIconExclamation = 0x30,
                   kIconInformation = 0x40, kDefaultSecond = 0x100;

// Declared ahead because the presenter below uses it before its definition.
std::string InputBoxWindow(const BoxRequest& request);

std::string FolderChooser(const BoxRequest& request) {
  // The newer dialog style needs OLE on this thread; a second initialisation is harmless.
  ::OleInitialize(nullptr);
  std::wstring prompt = Wide(request.text);
  BROWSEINFOW info{};
  info.hwndOwner = ::GetActiveWindow();
  info.lpszTitle = prompt.c_str();
  info.ulFlags = request.flags;
  PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&info);
  if (!chosen) return {};
  // The buffer holds MAX_PATH * 2 wide characters. An empty text is returned both on cancel and
  // when the chosen item has no file-system path.
  wchar_t path[MAX_PATH * 2] = {};
  bool ok = ::SHGetPathFromIDListW(chosen, path) != FALSE;
  ::CoTaskMemFree(chosen);
  return ok ? Narrow(path) : std::string();
}

class Win32Presenter : public BoxPresenter {
 public:
  BoxAnswer Present(const BoxRequest& request) override {
    switch (request.kind) {
      case BoxKind::kInput:
        // The button is 1 whether the box was accepted or cancelled, so a cancel shows only as an
        // empty text.
        return {1, InputBoxWindow(request)};
      case BoxKind::kFolder:
        return {1, FolderChooser(request)};
      case BoxKind::kMessage:
        break;
    }
    // A box with a timeout gets no owner window; any other box is owned by the active window.
    HWND owner = request.timeout_seconds > 0 ? nullptr : ::GetActiveWindow();
    int button = ::MessageBoxW(owner, Wide(request.text).c_str(), Wide(request.title).c_str(),
                               request.flags);
    return {button, {}};
  }
};

// This is the default presenter, used whenever none is installed.
Win32Presenter g_win32;
BoxPresenter* g_installed = nullptr;

// The input box: prompt, one text box, "U redu" and "Prekid".
// GCC 12 warns of an uninitialized std::string member of this designated-initializer
// temporary on its exception clean-up path: a known false positive of that compiler.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
std::string InputBoxWindow(const BoxRequest& request) {
  // The counter gives each input box its own window name, so boxes opened one after another never
  // share a name.
  static int serial = 0;
  std::string name = "_InputBox" + std::to_string(++serial);
  int prompt_lines = 1;
  // Each CR LF in the prompt adds a line; a prompt of "a\r\nb" has 2 lines.
  for (size_t at = 0; (at = request.text.find("\r\n", at)) != std::string::npos; at += 2) {
    ++prompt_lines;
  }
  // There are 16 pixels per line plus 4. With 2 lines the prompt is 36 high and the box 166.
  int prompt_height = 16 * prompt_lines + 4;
  Window& box = DefineWindow({.name = name,
                              .title = request.title,
                              .at = {0, 0, 360, 130 + prompt_height},
                              .kind = WindowKind::kModal,
                              .owner = ""});
  std::string answer;
  box.AddLabel({.name = "prompt", .at = {12, 10, 330, prompt_height}, .text = request.text});
  // The lambda captures `answer` by reference, so it keeps the value read here. If the box is
  // closed any other way, `answer` stays empty.
  auto accept = [&box, &answer] {
    answer = box.GetTextBox("value").Value();
    box.Release();
  };
  box.AddTextBox({.name = "value",
                  .at = {12, 14 + prompt_height, 330, 22},
                  .value = request.preset,
                  .on_enter = [&box, accept] {
                    // Enter accepts only a value that is not blank; a blank value leaves the box
                    // open.
                    if (!IsEmptyText(box.GetTextBox("value").Value())) accept();
                  }});
  box.AddButton({.name = "ok",
                 .at = {130, 50 + prompt_height, 100, 26},
                 .caption = "U redu",
                 .on_click = accept});
  box.AddButton({.name = "cancel",
                 .at = {240, 50 + prompt_height, 100, 26},
                 .caption = "Prekid",
                 .on_click = [&box] { box.Release(); }});
  // Escape closes the box like "Prekid", leaving the answer empty.
  box.AddHotKey(0, VK_ESCAPE, [&box] { box.Release(); });
  box.Centre();
  box.GetTextBox("value").SetFocus();
  // Focus is set again on opening, because the call above runs before the window is shown.
  box.SetOnOpen([&box] { box.GetTextBox("value").SetFocus(); });
  box.Activate();
  return answer;
}
#pragma GCC diagnostic pop

// Returns true only when the pressed button equals `yes`; every other button, or a closed box,
// gives false.
bool Asked(std::string_view text, std::string_view title, unsigned flags, int yes) {
  return ShowMessageBox(text, title, flags) == yes;
}

}  // namespace

// Passing null restores the Win32 presenter.
void InstallPresenter(BoxPresenter* presenter) { g_installed = presenter; }
BoxPresenter* TestPresenter() { return g_installed; }

BoxAnswer Present(const BoxRequest& request) {
  return (g_installed ? *g_installed : static_cast<BoxPresenter&>(g_win32)).Present(request);
}

// Returns the presenter's button number, such as IDYES or IDOK for the Win32 presenter.
int ShowMessageBox(std::string_view text, std::string_view title, unsigned flags) {
  return Present({.kind = BoxKind::kMessage,
                  .title = std::string(title),
                  .text = std::string(text),
                  .flags = flags})
      .button;
}

// All the Msg helpers add kBoxSystemModalTopmost to their own buttons and icon.
void MsgBox(std::string_view text, std::string_view title) {
  ShowMessageBox(text, title, kOk | kBoxSystemModalTopmost);
}
void MsgInfo(std::string_view text, std::string_view title) {
  ShowMessageBox(text, title, kOk | kIconInformation | kBoxSystemModalTopmost);
}
void MsgStop(std::string_view text, std::string_view title) {
  ShowMessageBox(text, title, kOk | kIconStop | kBoxSystemModalTopmost);
}
void MsgExclamation(std::string_view text, std::string_view title) {
  ShowMessageBox(text, title, kOk | kIconExclamation | kBoxSystemModalTopmost);
}
bool MsgYesNo(std::string_view text, std::string_view title) {
  return Asked(text, title, kYesNo | kIconQuestion | kBoxSystemModalTopmost, IDYES);
}
bool MsgYesNoDefaultNo(std::string_view text, std::string_view title) {
  // kDefaultSecond makes "No" the default button, so pressing Enter answers no.
  return Asked(text, title, kYesNo | kIconQuestion | kDefaultSecond | kBoxSystemModalTopmost,
               IDYES);
}
bool MsgOkCancel(std::string_view text, std::string_view title) {
  return Asked(text, title, kOkCancel | kIconQuestion | kBoxSystemModalTopmost, IDOK);
}
bool MsgRetryCancel(std::string_view text, std::string_view title) {
  return Asked(text, title, kRetryCancel | kIconQuestion | kBoxSystemModalTopmost, IDRETRY);
}

// Returns the entered text; a cancelled box and an empty entry both give an empty text.
std::string InputBox(std::string_view prompt, std::string_view title, std::string_view preset) {
  return Present({.kind = BoxKind::kInput,
                  .title = std::string(title),
                  .text = std::string(prompt),
                  .preset = std::string(preset)})
      .text;
}

// `flags` go to the shell dialog's ulFlags unchanged.
std::string BrowseForFolder(std::string_view prompt, unsigned flags) {
  return Present({.kind = BoxKind::kFolder, .text = std::string(prompt), .flags = flags}).text;
}

}  // namespace voq::gui
