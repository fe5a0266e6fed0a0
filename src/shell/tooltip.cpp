/*
 * Shows the tool-tip notice as a modal window without a caption. The window is placed under the
 * anchor control by way of the control's parent window and holds an optional title label and the
 * message label. Its width comes from the widest text measured in the notice's own font, and its
 * height from the line count. A click on the window or on a label, or the three-second timer,
 * releases it. The font is defined before any measuring and is released once Activate has
 * returned.
 */
#include "shell/tooltip.h"

#include <algorithm>
#include <string>

#include "common/line_reader.h"
#include "common/text.h"
#include "gui/fonts.h"
#include "gui/window.h"

namespace voq {
namespace {

// Pixels. Positions and sizes derived from the line height stay fractional until the
// window and its labels are made.
constexpr double kLineHeight = 16.8;
// Added to the widest text to give the text area, and added once more to give the window width.
constexpr int kMargin = 60;
constexpr int kShowMilliseconds = 3 * 1000;
constexpr std::string_view kFontName = "_Font_ToolTip";
constexpr std::string_view kWindowName = "_ToolTip";

gui::Rect At(double left, double top, double width, double height) {
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
          static_cast<int>(height)};
}

// W: the widest of the message lines and the title, plus the margin; capped by the screen.
int TextAreaWidth(const LineReader& lines, const std::string& title, const gui::Window& holder) {
  int widest = gui::TextWidth(title, kFontName);
  for (size_t n = 1; n <= lines.Count(); ++n) {
    widest = std::max(widest, gui::TextWidth(Trim(lines.Line(n)), kFontName));
  }
  int w = widest + kMargin;
  // When the text would reach the screen width, the parent window's outer width less the margin is
  // used instead, whatever that width is.
  if (w >= gui::ScreenWidth()) w = holder.OuterRect().width - kMargin;
  return w;
}

gui::LabelSpec TipLabel(std::string name, gui::Rect at, const std::string& text, gui::Align align,
                        const gui::Handler& close) {
  gui::LabelSpec spec;
  spec.name = std::move(name);
  spec.at = at;
  spec.text = text;
  spec.font_name = std::string(kFontName);
  spec.align = align;
  spec.on_click = close;
  return spec;
}

void AddLabels(gui::Window& tip, const std::string& message, const std::string& title, int w,
               int count, const gui::Handler& close) {
  if (title.empty()) {
    tip.AddLabel(TipLabel("_Label", At(30, kLineHeight / 2, w, kLineHeight * count), message,
                          gui::Align::kCenter, close));
    return;
  }
  tip.AddLabel(TipLabel("_Title", At(5, 0, w, kLineHeight), title, gui::Align::kLeft, close));
  // With a title, count includes the title line, so the message gets count - 1 lines just below
  // it. For example, a title and three lines give count 4 and a label height of 16.8 * 3 = 50.4,
  // which becomes 50.
  tip.AddLabel(TipLabel("_Label", At(30, kLineHeight + 0.5, w, kLineHeight * (count - 1)), message,
                        gui::Align::kCenter, close));
}

}  // namespace

void MSGTOOLTIP(gui::Control& anchor, std::string_view cMessage, std::string_view cTitle,
                gui::Color aColor) {
  std::string message = Trim(cMessage);
  std::string title = Trim(cTitle);
  gui::Window& holder = anchor.Parent();
  gui::DefineFont(kFontName, {.face = "MS Sans Serif", .points = 9});

  LineReader lines(message);
  int w = TextAreaWidth(lines, title, holder);
  // One extra line for the title. The window is made one line taller again.
  int count = static_cast<int>(lines.Count()) + (title.empty() ? 0 : 1);

  gui::Rect frame = holder.OuterRect();
  // The notice's left edge is at the control's horizontal middle, and its top is two control
  // heights below the control's top, less 5. For example, a control at top 20 with height 20 puts
  // the top at frame.top + 55.
  gui::Rect spot = anchor.Position();
  // The notice is not moved to keep it on the screen.
  gui::Window& tip = gui::DefineWindow({.name = std::string(kWindowName),
                                        .title = "",
                                        .at = At(frame.left + spot.left + spot.width / 2.0,
                                                 frame.top + spot.top + 2.0 * spot.height - 5,
                                                 w + kMargin, kLineHeight * (count + 1)),
                                        .kind = gui::WindowKind::kModal,
                                        .owner = holder.Name(),
                                        .caption = false,
                                        .system_menu = false,
                                        .sizable = true,
                                        .has_background = true,
                                        .background = aColor});
  // Captures the window by reference. The window, both labels and the timer share this one
  // handler.
  gui::Handler close = [&tip] { tip.Release(); };
  tip.SetOnClick(close);
  AddLabels(tip, message, title, w, count, close);
  tip.AddTimer({.name = "Timer_1", .interval_ms = kShowMilliseconds, .on_tick = close});
  tip.Activate();
  // Released only after Activate has returned, that is once the notice has closed.
  gui::ReleaseFont(kFontName);
}

}  // namespace voq
