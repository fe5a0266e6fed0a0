#pragma once
// Named windows: define, activate (show and wait until released), release. Names of windows
// and of their controls compare without regard to case. A missing name is a fatal error.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/control.h"
#include "gui/controls.h"
#include "gui/geometry.h"
#include "gui/table.h"
#include "platform/unique_handle.h"

namespace voq::gui {

enum class WindowKind {
  kMain,   // the first window; releasing it ends the process
  kModal,  // disables every other window of the program while it is shown
  kOwned,  // a window of its own, owned by another; the others stay enabled
};

// Hot-key modifiers as the system counts them.
inline constexpr unsigned kAlt = 1;
inline constexpr unsigned kCtrl = 2;
inline constexpr unsigned kShift = 4;

struct WindowSpec {
  std::string name;
  std::string title;
  Rect at{0, 0, 400, 300};  // outer rectangle, screen coordinates
  WindowKind kind = WindowKind::kModal;
  std::string owner;  // owner window's name; empty: the main window (none for the main one)
  bool caption = true;
  bool system_menu = true;
  bool minimize_box = false;
  bool maximize_box = false;
  bool sizable = false;
  bool topmost = false;
  std::string icon;  // icon resource
  bool has_background = false;
  Color background;       // used when has_background; else the dialog face colour
  Handler on_open;        // after the window is shown, before it waits
  Handler on_release;     // only the main window has one in this program
  Handler on_deactivate;  // the window stopped being the active window
  Handler on_click;       // left button pressed on the window's background
};

class Window {
 public:
  explicit Window(const WindowSpec& spec);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  const std::string& Name() const { return spec_.name; }
  WindowKind Kind() const { return spec_.kind; }
  HWND Hwnd() const { return hwnd_; }

  // Handlers may also be attached after the definition.
  void SetOnOpen(Handler handler) { spec_.on_open = std::move(handler); }
  void SetOnRelease(Handler handler) { spec_.on_release = std::move(handler); }
  void SetOnDeactivate(Handler handler) { spec_.on_deactivate = std::move(handler); }
  void SetOnClick(Handler handler) { spec_.on_click = std::move(handler); }

  // Controls, in the order of definition (which is also the Tab order).
  Label& AddLabel(const LabelSpec& spec);
  TextBox& AddTextBox(const TextBoxSpec& spec);
  EditBox& AddEditBox(const EditBoxSpec& spec);
  Button& AddButton(const ButtonSpec& spec);
  Picture& AddPicture(const PictureSpec& spec);
  Table& AddTable(const TableSpec& spec);
  ProgressBar& AddProgressBar(const ProgressBarSpec& spec);
  Timer& AddTimer(const TimerSpec& spec);
  // A window hot key: registered with the system while this window is active, acting only
  // while it is the foreground window; it never reaches the focused control.
  void AddHotKey(unsigned modifiers, unsigned virtual_key, Handler action);

  // Reaching a control by name (fatal error when missing or of another kind).
  bool HasControl(std::string_view name) const;
  Control& GetControl(std::string_view name);
  Label& GetLabel(std::string_view name);
  TextBox& GetTextBox(std::string_view name);
  EditBox& GetEditBox(std::string_view name);
  Button& GetButton(std::string_view name);
  Picture& GetPicture(std::string_view name);
  Table& GetTable(std::string_view name);
  ProgressBar& GetProgressBar(std::string_view name);
  Timer& GetTimer(std::string_view name);
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }

  // Shows the window, runs its on-open handler and processes messages until it is
  // released. The main window processes pending messages once before its on-open handler.
  // A modal window disables the program's other windows meanwhile.
  void Activate();
  // Destroys the window (its on-release handler first). Releasing the main window runs its
  // handler and ends the process with exit status 0 at once: this call does not return.
  void Release();
  bool Released() const { return released_; }

  // Centres on the screen: horizontally on the screen width, vertically in the work area.
  void Centre();
  // Shows the window without waiting, painted at once (the caller may go on without
  // processing messages for a while).
  void Show();
  void Hide();
  bool Visible() const;
  // False while a modal window or box over it has disabled it.
  bool Enabled() const;
  void BringToFront();
  // Makes the window the foreground window once the messages pending now are processed,
  // unless it has been disabled or released by then: for a handler that runs while the
  // activation is moving elsewhere, where taking it back at once would fight the move.
  void BringToFrontSoon();
  void SetTitle(std::string_view title);
  std::string Title() const;
  Rect OuterRect() const;  // screen coordinates
  void Move(const Rect& outer);

  // The window procedure of the kit's one window class: finds the object of a window and
  // hands it the message.
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  // Raises a window event (a hot key, a timer tick) with the current-event record set.
  void Raise(const Handler& handler, Control* source = nullptr);
  HBRUSH BackgroundBrush() const;
  Control* FindControlByHwnd(HWND hwnd) const { return FindByHwnd(hwnd); }
  // A handler of this window, or its Activate, is running.
  bool Busy() const { return busy_ > 0; }

  // The keyboard focus, as a dialog box keeps it (window_focus.cpp). The window remembers the
  // control that last had the focus and gives it back whenever the window itself gets the
  // focus (activated again, restored). A focused control that is hidden or disabled leaves
  // the focus with the control that takes its place, or else with the next control in Tab
  // order; while an event of the running message loop is still at work (a long operation
  // hides its button at its start and shows the next one only at its end) that choice waits
  // for the event's end.
  void NoteFocus(Control& control) { focus_ = &control; }
  void FocusLost(Control& control);
  // Gives the focus a control when it is on none of this window's (or on a hidden or
  // disabled one) while the window is active.
  void SettleFocus();
  // Settles the focus of every window that lost its control in the event just ended.
  static void SettleFocusAfterEvents();

 private:
  friend class Control;
  template <typename T, typename Spec>
  T& Add(const Spec& spec);
  template <typename T>
  T& Get(std::string_view name, ControlKind kind);
  Control* Find(std::string_view name) const;
  Control* FindByHwnd(HWND hwnd) const;
  void RegisterHotKeys(bool on);
  void RunHotKey(int id);
  void Destroy();
  void SettleFocusSoon();
  void RestoreFocus();
  Control* FocusTarget() const;
  void FollowClientArea(int width, int height);

  struct HotKey {
    unsigned modifiers;
    unsigned key;
    Handler action;
    int id;
    bool registered = false;
  };

  WindowSpec spec_;
  HWND hwnd_ = nullptr;
  UniqueBrush background_;
  UniqueIcon icon_;
  UniqueIcon small_icon_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<std::unique_ptr<Timer>> timers_;
  std::vector<HotKey> hot_keys_;
  // Controls that keep their right and bottom margins (pixels) as the window is sized.
  struct Follower {
    Control* control;
    int right;
    int bottom;
  };
  std::vector<Follower> followers_;
  std::vector<HWND> disabled_by_me_;  // windows a modal window disabled, enabled again later
  HWND previous_active_ = nullptr;
  Control* focus_ = nullptr;     // the control that last had the focus
  bool settle_pending_ = false;  // the focus waits for the running event to end
  bool released_ = false;
  int busy_ = 0;  // handlers of this window running, and its own Activate
};

// Defines a window (a fatal error when the name exists already).
Window& DefineWindow(const WindowSpec& spec);
// The window of that name (a fatal error when there is none).
Window& GetWindow(std::string_view name);
bool WindowExists(std::string_view name);
// The main window, or nullptr before it is defined.
Window* MainWindow();
// The kit window that is active, or nullptr.
Window* ActiveWindow();
// Releases every window; the main window last (which ends the process).
void ReleaseAllWindows();

// What releasing the main window does after its on-release handler; by default it ends the
// process with exit status 0. In-process tests replace it (the releasing code then goes on).
void SetExitAction(std::function<void()> action);
// Destroys every window without handlers and forgets them (test teardown).
void DestroyAllWindowsForTests();

}  // namespace voq::gui
