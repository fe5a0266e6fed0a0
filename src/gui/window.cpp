/*
 * Keeps a registry of every window of the program, builds each window and its controls, and runs a
 * window's own message loop until the window is released. Activate shows the window, disables the
 * other windows for a modal one, raises its open handler and loops through ProcessMessage. Release
 * raises the release handler, destroys the handle and moves the object to a released list.
 * ReapReleasedWindows frees the object from that list once busy_ shows that no handler or loop of
 * it is running. Raise counts the events of the innermost loop, so that deferred focus settling
 * runs only when the last of them ends.
 */
#include "gui/window.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/text.h"
#include "gui/fonts.h"
#include "gui/kit_internal.h"
#include "gui/pump.h"
#include "gui/window_text.h"
#include "platform/fatal_error.h"
#include "platform/wide.h"

namespace voq::gui {
namespace {

// Registered once by RegisterClassOnce; every kit window has this class and so goes through
// Window::Procedure.
constexpr wchar_t kWindowClass[] = L"VoqWindow";
constexpr int kFirstControlId = 100;
// Posted to a window by BringToFrontSoon.
constexpr UINT kBringToFrontMessage = WM_APP + 1;
// Events (handlers) running in the innermost message loop of the thread: a window's Activate
// starts a loop of its own, whose events end while the outer event still runs.
int g_events_in_loop = 0;

// Each window is held by a unique_ptr, so the references that DefineWindow and GetWindow return
// stay valid when the vector grows, until the window is reaped.
std::vector<std::unique_ptr<Window>>& Windows() {
  static std::vector<std::unique_ptr<Window>> windows;
  return windows;
}
// Released windows wait here until no handler or loop of theirs is running any more.
std::vector<std::unique_ptr<Window>>& ReleasedWindows() {
  static std::vector<std::unique_ptr<Window>> windows;
  return windows;
}

// When this is set, releasing the main window runs it instead of ending the process.
std::function<void()>& ExitAction() {
  static std::function<void()> action;
  return action;
}

// Counters shared by all windows that only ever grow, so no two hot keys or timers of the program
// get the same id.
int g_next_hot_key_id = 1;
UINT_PTR g_next_timer_id = 1;

// The common control classes must be set up before any list view or progress bar is created; the
// first Window constructor does this and registers the class.
void RegisterClassOnce() {
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Window::Procedure;
  wc.hInstance = detail::Instance();
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kWindowClass;
  ::RegisterClassExW(&wc);
  done = true;
}

DWORD StyleOf(const WindowSpec& s) {
  // Without a caption the window is a bare popup and gets no system menu. WS_CLIPCHILDREN keeps
  // the full-client background fill of WM_ERASEBKGND from painting over the controls.
  DWORD style = s.caption ? (WS_OVERLAPPED | WS_CAPTION) : WS_POPUP;
  if (s.system_menu && s.caption) style |= WS_SYSMENU;
  if (s.minimize_box) style |= WS_MINIMIZEBOX;
  if (s.maximize_box) style |= WS_MAXIMIZEBOX;
  if (s.sizable) style |= WS_THICKFRAME;
  return style | WS_CLIPCHILDREN;
}

}  // namespace

// Defining ----------------------------------------------------------------------------------

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    // The frame, the client area and the first paint are worked out by messages that come
    // before CreateWindowExW returns: the object must know its handle from here on.
    auto* window = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    window->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
  }
  auto* window = reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // The pointer read above still serves WM_NCDESTROY itself, but no later message can reach an
  // object that may already be freed.
  if (message == WM_NCDESTROY) ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  // Messages that come before WM_NCCREATE find no pointer and get the default handling.
  if (!window) return ::DefWindowProcW(hwnd, message, wparam, lparam);
  return window->HandleMessage(message, wparam, lparam);
}

Window::Window(const WindowSpec& spec) : spec_(spec) {
  RegisterClassOnce();
  HWND owner = nullptr;
  // A window that is not the main window is owned by the window named in spec.owner, or else by
  // the main window when there is one, so it stays above its owner.
  if (spec.kind != WindowKind::kMain) {
    if (!spec.owner.empty()) {
      owner = GetWindow(spec.owner).Hwnd();
    } else if (Window* main = MainWindow()) {
      owner = main->Hwnd();
    }
  }
  if (spec.has_background) {
    // Owned by background_; BackgroundBrush falls back to the system button face colour when no
    // background is given.
    background_.Reset(
        ::CreateSolidBrush(RGB(spec.background.red, spec.background.green, spec.background.blue)));
  }
  // `this` travels as the creation parameter and is picked up at WM_NCCREATE.
  hwnd_ =
      ::CreateWindowExW(spec.topmost ? WS_EX_TOPMOST : 0, kWindowClass, Wide(spec.title).c_str(),
                        StyleOf(spec), spec.at.left, spec.at.top, spec.at.width, spec.at.height,
                        owner, nullptr, detail::Instance(), this);
  if (!spec.icon.empty()) {
    icon_.Reset(detail::LoadIconResource(spec.icon, 32));
    small_icon_.Reset(detail::LoadIconResource(spec.icon, 16));
    // The 32- and 16-pixel icons load separately; when the small one fails to load, the big one
    // serves for both.
    HICON small = small_icon_ ? small_icon_.Get() : icon_.Get();
    ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.Get()));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  }
}

Window::~Window() {
  // Hot keys are unregistered while the handle still exists; timers and controls are dropped only
  // after DestroyWindow.
  RegisterHotKeys(false);
  if (hwnd_ && ::IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
  timers_.clear();
  controls_.clear();
}

template <typename T, typename Spec>
T& Window::Add(const Spec& spec) {
  // Names are compared without regard to case, so "Ok" and "OK" clash.
  if (Find(spec.name))
    FatalError("Kontrola " + spec.name + " već je definirana u prozoru " + Name());
  auto control = std::make_unique<T>(*this, spec);
  ::SetWindowLongPtrW(control->Hwnd(), GWLP_ID, kFirstControlId + controls_.size());
  T& ref = *control;
  controls_.push_back(std::move(control));
  return ref;
}

Label& Window::AddLabel(const LabelSpec& spec) { return Add<Label>(spec); }
TextBox& Window::AddTextBox(const TextBoxSpec& spec) { return Add<TextBox>(spec); }
EditBox& Window::AddEditBox(const EditBoxSpec& spec) {
  EditBox& box = Add<EditBox>(spec);
  // Keeps the gaps between the box's right and bottom edges and the client area's edges. Example:
  // with a client area 400 wide, a box at left 10 and width 300 has a right gap of 90; when the
  // client area grows to 500, FollowClientArea makes the box 500 - 10 - 90 = 400 wide.
  if (spec.follows_window) {
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    followers_.push_back({&box, client.right - (spec.at.left + spec.at.width),
                          client.bottom - (spec.at.top + spec.at.height)});
  }
  return box;
}
Button& Window::AddButton(const ButtonSpec& spec) { return Add<Button>(spec); }
Picture& Window::AddPicture(const PictureSpec& spec) { return Add<Picture>(spec); }
Table& Window::AddTable(const TableSpec& spec) { return Add<Table>(spec); }
ProgressBar& Window::AddProgressBar(const ProgressBarSpec& spec) { return Add<ProgressBar>(spec); }

Timer& Window::AddTimer(const TimerSpec& spec) {
  timers_.push_back(std::make_unique<Timer>(*this, spec, g_next_timer_id++));
  return *timers_.back();
}

void Window::AddHotKey(unsigned modifiers, unsigned virtual_key, Handler action) {
  hot_keys_.push_back({modifiers, virtual_key, std::move(action), g_next_hot_key_id++});
  // When the window is already active the new key is registered now; otherwise the next
  // WM_ACTIVATE registers it.
  if (::GetActiveWindow() == hwnd_) RegisterHotKeys(true);
}

// Finding -----------------------------------------------------------------------------------

Control* Window::Find(std::string_view name) const {
  for (const auto& c : controls_) {
    if (EqualsNoCase(c->Name(), name)) return c.get();
  }
  return nullptr;
}

Control* Window::FindByHwnd(HWND hwnd) const {
  for (const auto& c : controls_) {
    if (c->Hwnd() == hwnd) return c.get();
  }
  return nullptr;
}

bool Window::HasControl(std::string_view name) const {
  if (Find(name)) return true;
  // Unlike Find, this also counts the window's timers.
  for (const auto& t : timers_) {
    if (EqualsNoCase(t->Name(), name)) return true;
  }
  return false;
}

Control& Window::GetControl(std::string_view name) {
  Control* c = Find(name);
  if (!c) FatalError("Kontrola " + std::string(name) + " prozora " + Name() + " nije definirana");
  return *c;
}

template <typename T>
T& Window::Get(std::string_view name, ControlKind kind) {
  Control& c = GetControl(name);
  // The kind is checked before the static_cast, so the cast always matches the control's real
  // class.
  if (c.Kind() != kind)
    FatalError("Kontrola " + std::string(name) + " prozora " + Name() + " je druge vrste");
  return static_cast<T&>(c);
}

Label& Window::GetLabel(std::string_view n) { return Get<Label>(n, ControlKind::kLabel); }
TextBox& Window::GetTextBox(std::string_view n) { return Get<TextBox>(n, ControlKind::kTextBox); }
EditBox& Window::GetEditBox(std::string_view n) { return Get<EditBox>(n, ControlKind::kEditBox); }
Button& Window::GetButton(std::string_view n) { return Get<Button>(n, ControlKind::kButton); }
Picture& Window::GetPicture(std::string_view n) { return Get<Picture>(n, ControlKind::kPicture); }
Table& Window::GetTable(std::string_view n) { return Get<Table>(n, ControlKind::kTable); }
ProgressBar& Window::GetProgressBar(std::string_view n) {
  return Get<ProgressBar>(n, ControlKind::kProgressBar);
}

Timer& Window::GetTimer(std::string_view name) {
  for (const auto& t : timers_) {
    if (EqualsNoCase(t->Name(), name)) return *t;
  }
  FatalError("Tajmer " + std::string(name) + " prozora " + Name() + " nije definiran");
}

// Showing and releasing ---------------------------------------------------------------------

void Window::Raise(const Handler& handler, Control* source) {
  if (!handler) return;
  // busy_ keeps a window released by its own handler from being freed while that handler still
  // runs. When the last event of the innermost loop ends, windows that put off settling their
  // focus settle it now.
  ++busy_;
  ++g_events_in_loop;
  {
    detail::EventScope scope(this, source);
    handler();
  }
  --busy_;
  if (--g_events_in_loop == 0) SettleFocusAfterEvents();
}

void Window::Activate() {
  ++busy_;
  if (spec_.kind == WindowKind::kModal) {
    // Remembers the window to give the activation back to in Destroy. Only windows that were
    // enabled get disabled and recorded, so a window that was already disabled stays disabled
    // afterwards.
    previous_active_ = ::GetActiveWindow();
    for (const auto& w : Windows()) {
      if (w.get() != this && ::IsWindowEnabled(w->Hwnd())) {
        ::EnableWindow(w->Hwnd(), FALSE);
        disabled_by_me_.push_back(w->Hwnd());
      }
    }
  }
  // The loop below becomes the innermost loop: the outer loop's event count is set aside, counting
  // starts from zero here, and the outer count is restored when this window is released.
  int outer_events = std::exchange(g_events_in_loop, 0);
  ::ShowWindow(hwnd_, SW_SHOW);
  ::SetForegroundWindow(hwnd_);
  ::UpdateWindow(hwnd_);
  // Messages already queued for the main window, such as its first paint, are handled before its
  // open handler runs.
  if (spec_.kind == WindowKind::kMain) DoEvents();
  if (!released_) Raise(spec_.on_open);
  while (!released_) {
    MSG msg;
    BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    // GetMessageW returns -1 on failure; the loop then ends even though the window has not been
    // released.
    if (got == -1) break;
    // A quit message never ends a window of the program; only a release does.
    if (got == 0) continue;
    detail::ProcessMessage(msg);
  }
  g_events_in_loop = outer_events;
  // Only when this count and any running handler's count are both gone can ReapReleasedWindows
  // free the object.
  --busy_;
}

void Window::Destroy() {
  RegisterHotKeys(false);
  // Re-enables only the windows this modal window disabled and that still exist; its enabled
  // timers are stopped before the handle goes.
  for (HWND h : disabled_by_me_) {
    if (::IsWindow(h)) ::EnableWindow(h, TRUE);
  }
  disabled_by_me_.clear();
  // Hand the activation back before the window goes, as a modal dialog does.
  if (previous_active_ && ::IsWindow(previous_active_)) ::SetActiveWindow(previous_active_);
  for (auto& t : timers_) {
    if (t->Enabled()) t->Disable();
  }
  if (hwnd_ && ::IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
}

void Window::Release() {
  if (released_) return;
  // The main window is never marked released: after its release handler, either the exit action
  // runs and the window stays, or the process ends with its C output flushed.
  if (spec_.kind == WindowKind::kMain) {
    Raise(spec_.on_release);
    if (ExitAction()) {
      ExitAction()();
      return;
    }
    std::fflush(nullptr);
    ::ExitProcess(0);
  }
  // on_release runs while the window is still registered and shown. The object then survives on
  // the released list, so the Activate loop that checks released_ can still end cleanly.
  Raise(spec_.on_release);
  released_ = true;
  Destroy();
  auto& all = Windows();
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (it->get() == this) {
      ReleasedWindows().push_back(std::move(*it));
      all.erase(it);
      break;
    }
  }
}

void Window::Centre() {
  Rect r = OuterRect();
  Rect work = WorkArea();
  // Centred across the whole screen horizontally, but within the work area vertically so the task
  // bar is left out: a 300-pixel-high window in a work area with top 0 and height 1040 gets top
  // (1040 - 300) / 2 = 370.
  r.left = (ScreenWidth() - r.width) / 2;
  r.top = work.top + (work.height - r.height) / 2;
  Move(r);
}

void Window::Show() {
  ::ShowWindow(hwnd_, SW_SHOW);
  ::UpdateWindow(hwnd_);
  // Under Wine what a thread paints reaches the screen when the thread next looks at its
  // queue (or, at a later paint, once it has not looked for a while): a caller that goes on
  // without processing messages would leave the window blank meanwhile. A look that waits
  // for nothing takes no message and puts the painting on the screen now.
  ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_PAINT);
}
void Window::Hide() { ::ShowWindow(hwnd_, SW_HIDE); }
bool Window::Visible() const { return ::IsWindowVisible(hwnd_) != FALSE; }
bool Window::Enabled() const { return ::IsWindowEnabled(hwnd_) != FALSE; }
void Window::BringToFront() { ::SetForegroundWindow(hwnd_); }
void Window::BringToFrontSoon() { ::PostMessageW(hwnd_, kBringToFrontMessage, 0, 0); }
void Window::SetTitle(std::string_view title) { SetWindowText(hwnd_, title); }

std::string Window::Title() const { return WindowText(hwnd_); }

Rect Window::OuterRect() const {
  RECT r{};
  ::GetWindowRect(hwnd_, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Window::Move(const Rect& outer) {
  ::MoveWindow(hwnd_, outer.left, outer.top, outer.width, outer.height, TRUE);
}

// Hot keys ----------------------------------------------------------------------------------

void Window::RegisterHotKeys(bool on) {
  // Registers the keys not yet registered, or unregisters the registered ones. A failed
  // registration leaves registered false, so the next activation tries again.
  for (HotKey& k : hot_keys_) {
    if (on && !k.registered) {
      k.registered = ::RegisterHotKey(hwnd_, k.id, k.modifiers, k.key) != FALSE;
    } else if (!on && k.registered) {
      ::UnregisterHotKey(hwnd_, k.id);
      k.registered = false;
    }
  }
}

void Window::RunHotKey(int id) {
  for (const HotKey& k : hot_keys_) {
    if (k.id != id) continue;
    // Alt's release will follow whether or not the action runs, so the chord is noted before the
    // foreground check.
    if (k.modifiers & kAlt) detail::NoteAltChord();
    if (::GetForegroundWindow() != hwnd_) return;
    // The copy also covers AddHotKey growing hot_keys_ during the handler, which would move the
    // element k refers to.
    Handler action = k.action;  // the handler may define or release windows
    Raise(action);
    return;
  }
}

// The window procedure ----------------------------------------------------------------------

LRESULT Window::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      // lparam is the control's handle and the high word of wparam is its notification code;
      // commands that no control takes still return 0 without the default handling.
      if (Control* c = FindByHwnd(reinterpret_cast<HWND>(lparam))) {
        if (c->OnCommand(HIWORD(wparam))) return 0;
      }
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      LRESULT result = 0;
      if (Control* c = FindByHwnd(header->hwndFrom)) {
        // A control's result is returned only when it took the notification; any other
        // notification falls through to DefWindowProcW.
        if (c->OnNotify(header, &result)) return result;
      }
      break;
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      if (Control* c = FindByHwnd(item->hwndItem)) {
        if (c->OnDrawItem(item)) return TRUE;
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      if (Control* c = FindByHwnd(reinterpret_cast<HWND>(lparam))) {
        // A null brush from OnColor leaves the colouring to DefWindowProcW.
        if (HBRUSH b = c->OnColor(reinterpret_cast<HDC>(wparam))) {
          return reinterpret_cast<LRESULT>(b);
        }
      }
      break;
    case WM_SETCURSOR:
      // For WM_SETCURSOR, wparam is the window under the cursor.
      if (auto* c = FindByHwnd(reinterpret_cast<HWND>(wparam));
          c && c->Kind() == ControlKind::kLabel && static_cast<Label*>(c)->IsLink()) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_ERASEBKGND: {
      RECT r;
      ::GetClientRect(hwnd_, &r);
      ::FillRect(reinterpret_cast<HDC>(wparam), &r, BackgroundBrush());
      return TRUE;
    }
    case WM_LBUTTONDOWN:
      // A click on the window's own client area; clicks on a control go to the control's own
      // window instead.
      Raise(spec_.on_click);
      return 0;
    case WM_TIMER:
      for (const auto& t : timers_) {
        // The timer id arrives in wparam; ticks of a timer that has been disabled are ignored.
        if (t->Id() == wparam && t->Enabled()) {
          t->Tick();
          return 0;
        }
      }
      return 0;
    case WM_HOTKEY:
      RunHotKey(static_cast<int>(wparam));
      return 0;
    case WM_ACTIVATE:
      // RegisterHotKey takes the key wherever the focus is on the desktop, so the keys are held
      // only while this window is active.
      RegisterHotKeys(LOWORD(wparam) != WA_INACTIVE);
      if (LOWORD(wparam) == WA_INACTIVE) {
        // The focus is still here while the activation leaves.
        if (Control* c = FindByHwnd(::GetFocus())) focus_ = c;
        Raise(spec_.on_deactivate);
      }
      break;
    case WM_SETFOCUS:
      // The system gives an activated or restored window the focus itself, and a control
      // hidden while it had the focus hands it to its window: it goes on to a control.
      RestoreFocus();
      return 0;
    case WM_SIZE:
      // A minimized window reports a zero-size client area, which would shrink every follower to
      // nothing.
      if (wparam != SIZE_MINIMIZED) FollowClientArea(LOWORD(lparam), HIWORD(lparam));
      break;
    case WM_CLOSE:
      // Release destroys the window itself; the message does not reach DefWindowProcW.
      Release();
      return 0;
    case kBringToFrontMessage:
      // Checked again because the window may have been released or disabled after BringToFrontSoon
      // posted the message.
      if (!released_ && Enabled()) BringToFront();
      return 0;
    case detail::kSettleFocusMessage:
      // A long operation processing its messages here is an event still at work.
      if (detail::EventsRunningInLoop()) {
        settle_pending_ = true;
      } else {
        SettleFocus();
      }
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd_, message, wparam, lparam);
}

void Window::FollowClientArea(int width, int height) {
  for (const Follower& f : followers_) {
    Rect at = f.control->Position();
    // Clamped at 0 when the client area becomes smaller than the gaps.
    at.width = std::max(0, width - at.left - f.right);
    at.height = std::max(0, height - at.top - f.bottom);
    f.control->Move(at);
  }
}

void Window::SettleFocusAfterEvents() {
  // Runs when the outermost event of a loop has ended: every window whose settle message came
  // while events were running settles its focus now.
  std::vector<Window*> waiting;  // settling may define or release windows
  for (const auto& w : Windows()) {
    if (w->settle_pending_) waiting.push_back(w.get());
  }
  for (Window* w : waiting) w->SettleFocus();
}

HBRUSH Window::BackgroundBrush() const {
  return background_ ? background_.Get() : ::GetSysColorBrush(COLOR_BTNFACE);
}

// The registry ------------------------------------------------------------------------------

Window& DefineWindow(const WindowSpec& spec) {
  // Frees released windows that are no longer busy before adding the new one; at most one main
  // window may exist.
  detail::ReapReleasedWindows();
  if (WindowExists(spec.name)) FatalError("Prozor " + spec.name + " već je definiran");
  if (spec.kind == WindowKind::kMain && MainWindow()) FatalError("Glavni prozor već je definiran");
  Windows().push_back(std::make_unique<Window>(spec));
  return *Windows().back();
}

Window& GetWindow(std::string_view name) {
  for (const auto& w : Windows()) {
    if (EqualsNoCase(w->Name(), name)) return *w;
  }
  FatalError("Prozor " + std::string(name) + " nije definiran");
}

bool WindowExists(std::string_view name) {
  for (const auto& w : Windows()) {
    if (EqualsNoCase(w->Name(), name)) return true;
  }
  return false;
}

Window* MainWindow() {
  for (const auto& w : Windows()) {
    if (w->Kind() == WindowKind::kMain) return w.get();
  }
  return nullptr;
}

Window* ActiveWindow() { return detail::FindWindowByHwnd(::GetActiveWindow()); }

void ReleaseAllWindows() {
  // Copy first: releasing changes the list.
  std::vector<Window*> others;
  for (const auto& w : Windows()) {
    // Other windows are released newest first and the main window last; the main window's release
    // ends the process or runs the exit action.
    if (w->Kind() != WindowKind::kMain) others.push_back(w.get());
  }
  for (auto it = others.rbegin(); it != others.rend(); ++it) (*it)->Release();
  if (Window* main = MainWindow()) main->Release();
}

void SetExitAction(std::function<void()> action) { ExitAction() = std::move(action); }

void DestroyAllWindowsForTests() {
  // Destroys windows in the reverse order of definition through their destructors, raising no
  // handlers, and then frees the released ones as well.
  auto& all = Windows();
  while (!all.empty()) {
    std::unique_ptr<Window> last = std::move(all.back());
    all.pop_back();
    last.reset();
  }
  ReleasedWindows().clear();
}

namespace detail {

bool EventsRunningInLoop() { return g_events_in_loop > 0; }

Window* FindWindowByHwnd(HWND hwnd) {
  for (const auto& w : Windows()) {
    if (w->Hwnd() == hwnd) return w.get();
  }
  return nullptr;
}

Control* FindControl(HWND hwnd) {
  if (!hwnd) return nullptr;
  // Only a direct child of a kit window is found; any handle whose parent is not a kit window
  // gives nullptr.
  Window* w = FindWindowByHwnd(::GetParent(hwnd));
  return w ? w->FindControlByHwnd(hwnd) : nullptr;
}

void ReapReleasedWindows() {
  auto& released = ReleasedWindows();
  // Frees every released window that no handler or loop is still using; the busy ones wait for a
  // later call.
  std::erase_if(released, [](const std::unique_ptr<Window>& w) { return !w->Busy(); });
}

}  // namespace detail
}  // namespace voq::gui
