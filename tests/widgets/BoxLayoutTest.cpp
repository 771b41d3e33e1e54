#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "widgets/BoxLayout.h"

using namespace widgets;

namespace {

// A text as measured: the widths of its lines in pixels; a line wider than
// the limit takes as many lines as it needs, the full limit wide.
struct Text {
  std::vector<int> lineWidths;
  int lineHeight;
  Size operator()(int limit) const {
    Size size;
    for (int width : lineWidths) {
      const int lines = std::max(1, (width + limit - 1) / limit);
      size.width = std::max(size.width, std::min(width, limit));
      size.height += lines * lineHeight;
    }
    return size;
  }
};

// The program's box at 100 % and at 200 %, with an icon.
BoxMetrics At(int dpi, int buttons) {
  BoxMetrics m;
  m.margin = ScaleForDpi(12, dpi);
  m.iconSize = ScaleForDpi(32, dpi);
  m.buttons = buttons;
  m.buttonWidth = ScaleForDpi(75, dpi);
  m.buttonHeight = ScaleForDpi(23, dpi);
  m.buttonGap = ScaleForDpi(6, dpi);
  m.buttonSpace = ScaleForDpi(2, dpi);
  m.maxTextWidth = ScaleForDpi(400, dpi);
  m.scrollBarWidth = ScaleForDpi(17, dpi);
  m.frameWidth = ScaleForDpi(6, dpi);
  m.frameHeight = ScaleForDpi(29, dpi);
  return m;
}

// The failure list: its heading and `count` destinations of about 650
// pixels each at 100 % (a path deep in the game folder and why), each taking
// two lines.
Text FailureList(int count, int dpi = 192) {
  Text text{{ScaleForDpi(300, dpi)}, ScaleForDpi(13, dpi)};
  for (int i = 0; i < count; ++i) text.lineWidths.push_back(ScaleForDpi(650, dpi));
  return text;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top &&
         inner.left + inner.width <= outer.left + outer.width &&
         inner.top + inner.height <= outer.top + outer.height;
}

TEST(BoxLayout, AShortBoxIsLaidOutAsEverAndCentredOnItsMonitor) {
  // A question at 100 %: two lines of 300 pixels beside the icon.
  const BoxLayout box =
      LayOutBox(At(96, 2), Text{{300, 280}, 13}, {0, 0, 1024, 768}, {0, 0, 1024, 768});
  EXPECT_FALSE(box.scrolls);
  EXPECT_EQ(box.clientWidth, 368);  // 12 + 32 + 12 + 300 + 12
  EXPECT_EQ(box.clientHeight, 93);  // 12 + 32 + 12 + 2 + 23 + 12
  EXPECT_EQ(box.icon.left, 12);
  EXPECT_EQ(box.text.left, 56);
  EXPECT_EQ(box.text.top, 15);  // centred on the icon
  EXPECT_EQ(box.text.height, 26);
  ASSERT_EQ(box.buttons.size(), 2u);
  EXPECT_EQ(box.buttons[0].left, 106);
  EXPECT_EQ(box.buttons[1].left, 187);
  EXPECT_EQ(box.buttons[0].top, 58);
  EXPECT_EQ(box.window.left, (1024 - 374) / 2);
  EXPECT_EQ(box.window.top, (768 - 122) / 2);
  EXPECT_EQ(box.window.width, 374);
}

TEST(BoxLayout, NoBoxIsLargerThanItsWorkAreaOrLeavesIt) {
  const Rect screen{0, 0, 1280, 960};
  const Rect taskbarBelow{0, 0, 1280, 920};
  const Rect right{1280, -100, 1024, 768};  // a second monitor, higher up
  const struct {
    const char* name;
    BoxMetrics metrics;
    Text text;
    Rect monitor, work;
    bool scrolls;
  } cases[] = {
      {"20 long names at 200 % on 1280x960", At(192, 1), FailureList(20), screen, screen, true},
      {"the same above a taskbar", At(192, 1), FailureList(20), screen, taskbarBelow, true},
      {"five names fit", At(192, 1), FailureList(5), screen, screen, false},
      {"on the second monitor", At(192, 2), FailureList(20), right, right, true},
      {"at 100 % the 20 names fit", At(96, 1), FailureList(20, 96), screen, screen, false},
      {"a narrow screen at 200 %",
       At(192, 1),
       FailureList(4),
       {0, 0, 640, 480},
       {0, 0, 640, 480},
       true},
      {"no icon",
       [] {
         BoxMetrics m = At(192, 1);
         m.iconSize = 0;
         return m;
       }(),
       FailureList(30), screen, screen, true},
  };
  for (const auto& c : cases) {
    const BoxLayout box = LayOutBox(c.metrics, c.text, c.monitor, c.work);
    const Rect client{0, 0, box.clientWidth, box.clientHeight};
    EXPECT_EQ(box.scrolls, c.scrolls) << c.name;
    EXPECT_TRUE(Inside(box.window, c.work)) << c.name;
    EXPECT_EQ(box.window.width, box.clientWidth + c.metrics.frameWidth) << c.name;
    EXPECT_EQ(box.window.height, box.clientHeight + c.metrics.frameHeight) << c.name;
    EXPECT_TRUE(Inside(box.text, client)) << c.name;
    for (const Rect& button : box.buttons) {
      EXPECT_TRUE(Inside(button, client)) << c.name;
      EXPECT_GE(button.top, box.text.top + box.text.height) << c.name;
    }
    if (!c.scrolls) {
      EXPECT_EQ(box.text.height, c.text(box.text.width).height) << c.name;
    } else {
      // The text has the rest of the height; its lines are broken beside
      // the scroll bar.
      EXPECT_EQ(box.window.height, c.work.height) << c.name;
      EXPECT_GT(c.text(box.text.width - c.metrics.scrollBarWidth).height, box.text.height)
          << c.name;
    }
  }
}

}  // namespace
