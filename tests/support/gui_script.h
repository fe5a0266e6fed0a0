#pragma once
// What a person does in windows that wait until they are released, written down in order:
// each step runs once its condition holds, from whatever message loop is running at the time
// (a window's, a modal window's, a box's). A step may open a window that waits; the steps
// after it then run inside that window's loop.
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "gui/gui.h"

namespace voq::test {

class GuiScript {
 public:
  GuiScript() : name_("_Script" + std::to_string(++Serial())) {
    gui::Window& w = gui::DefineWindow({.name = name_, .kind = gui::WindowKind::kOwned});
    w.AddTimer({.name = "t", .interval_ms = 50, .on_tick = [this] { Tick(); }});
  }
  ~GuiScript() {
    if (gui::WindowExists(name_)) gui::GetWindow(name_).Release();
  }
  GuiScript(const GuiScript&) = delete;
  GuiScript& operator=(const GuiScript&) = delete;

  GuiScript& When(std::function<bool()> ready, std::function<void()> action) {
    steps_.push_back({std::move(ready), std::move(action), queued_++});
    return *this;
  }
  // Once the named window exists and is shown, and is not the window that the last of these
  // steps acted on (a second notice of the same name is a new window). Further steps on the
  // same window use Then.
  GuiScript& WhenShown(const std::string& name, std::function<void(gui::Window&)> action) {
    return When(
        [this, name] {
          return gui::WindowExists(name) && gui::GetWindow(name).Visible() &&
                 gui::GetWindow(name).Hwnd() != last_;
        },
        [this, name, action] {
          gui::Window& w = gui::GetWindow(name);
          last_ = w.Hwnd();
          action(w);
        });
  }
  // At the next tick.
  GuiScript& Then(std::function<void()> action) {
    return When([] { return true; }, std::move(action));
  }
  // `ms` after the action of the step before has returned (a step whose action waits in a
  // window ends when that window is gone).
  GuiScript& After(int ms, std::function<void()> action) {
    size_t previous = queued_ - 1;
    return When(
        [this, previous, ms] {
          return previous < ended_.size() && ended_[previous] != 0 &&
                 ::GetTickCount() - ended_[previous] >= static_cast<DWORD>(ms);
        },
        std::move(action));
  }
  bool Finished() const { return steps_.empty() && running_ == 0; }
  int Done() const { return done_; }

 private:
  struct Step {
    std::function<bool()> ready;
    std::function<void()> action;
    size_t index;
  };
  static int& Serial() {
    static int serial = 0;
    return serial;
  }
  void Tick() {
    if (steps_.empty() || !steps_.front().ready()) return;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    ++done_;
    ++running_;
    step.action();
    --running_;
    if (ended_.size() <= step.index) ended_.resize(step.index + 1, 0);
    ended_[step.index] = ::GetTickCount() | 1;  // never 0, which means "not yet"
  }

  std::string name_;  // of the hidden window whose timer runs the steps
  std::deque<Step> steps_;
  HWND last_ = nullptr;
  size_t queued_ = 0;
  std::vector<DWORD> ended_;  // when each step's action returned, by step; 0 not yet
  int done_ = 0;
  int running_ = 0;
};

}  // namespace voq::test
