// Where a message box and its parts go: the text beside the icon, the
// buttons centred below, the box centred on its monitor. A box is never
// larger than the monitor's work area and always lies on it: a text too long
// for it scrolls in the room there is, with the buttons below it in sight.
//
// A text that scrolls shows whole rather than cut off at some count: the
// player can read every line, select it and copy it for a report, and no
// second window is needed to reach the rest.
#pragma once

#include <functional>
#include <vector>

#include "widgets/Widgets.h"

namespace widgets {

struct Size {
  int width = 0, height = 0;
};

// Pixels at the box's dpi.
struct BoxMetrics {
  int margin = 0;
  int iconSize = 0;  // 0: no icon
  int buttons = 1;
  int buttonWidth = 0, buttonHeight = 0, buttonGap = 0;
  int buttonSpace = 0;  // room above the buttons besides the margin
  int maxTextWidth = 0;
  int scrollBarWidth = 0;
  // The box's outer size less its client area's: frame and caption.
  int frameWidth = 0, frameHeight = 0;
};

struct BoxLayout {
  Rect window;  // on the screen
  int clientWidth = 0, clientHeight = 0;
  Rect icon;  // in the client area; empty without an icon
  // In the client area. When the text scrolls, its vertical scroll bar is
  // inside this rectangle, at its right.
  Rect text;
  bool scrolls = false;
  std::vector<Rect> buttons;  // left to right
};

// `measure(width)`: the size of the box's text broken into lines no wider
// than `width`.
BoxLayout LayOutBox(const BoxMetrics& metrics, const std::function<Size(int width)>& measure,
                    const Rect& monitor, const Rect& workArea);

}  // namespace widgets
