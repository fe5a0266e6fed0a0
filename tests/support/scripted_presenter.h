#pragma once
// A box presenter for tests: records every box the program shows (kind, title, text, flags)
// and answers from a script. Installed for its lifetime.
#include <deque>
#include <string>
#include <vector>

#include "gui/boxes.h"

namespace voq::test {

class ScriptedPresenter : public gui::BoxPresenter {
 public:
  ScriptedPresenter() { gui::InstallPresenter(this); }
  ~ScriptedPresenter() override { gui::InstallPresenter(nullptr); }
  ScriptedPresenter(const ScriptedPresenter&) = delete;
  ScriptedPresenter& operator=(const ScriptedPresenter&) = delete;

  // Answers for the boxes that follow, in order.
  void Answer(int button, std::string text = {}) { script_.push_back({button, std::move(text)}); }
  void AnswerText(std::string text) { Answer(1, std::move(text)); }

  gui::BoxAnswer Present(const gui::BoxRequest& request) override {
    shown_.push_back(request);
    if (script_.empty()) return DefaultAnswer(request);
    gui::BoxAnswer a = script_.front();
    script_.pop_front();
    return a;
  }

  const std::vector<gui::BoxRequest>& Shown() const { return shown_; }
  void Clear() {
    shown_.clear();
    script_.clear();
  }

 private:
  // Without a script: OK for a plain box, the first button otherwise, cancel for input.
  static gui::BoxAnswer DefaultAnswer(const gui::BoxRequest& r) {
    if (r.kind != gui::BoxKind::kMessage) return {2, {}};
    switch (r.flags & 0xF) {
      case 4:  // Yes/No
      case 3:
        return {6, {}};
      case 5:  // Retry/Cancel
        return {4, {}};
      default:
        return {1, {}};
    }
  }

  std::deque<gui::BoxAnswer> script_;
  std::vector<gui::BoxRequest> shown_;
};

}  // namespace voq::test
