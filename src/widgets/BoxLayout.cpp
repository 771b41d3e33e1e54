/*
 * Works out a message box's geometry from pixel metrics and a text measure. It sizes the text to
 * the work area, scrolling when the text is too tall. It then places the icon, text and buttons
 * and centres the window on the monitor.
 */
#include "widgets/BoxLayout.h"

#include <algorithm>

namespace widgets {

BoxLayout LayOutBox(const BoxMetrics& m, const std::function<Size(int width)>& measure,
                    const Rect& monitor, const Rect& workArea) {
  BoxLayout box;
  const int textLeft = m.margin + (m.iconSize > 0 ? m.iconSize + m.margin : 0);
  const int buttonsWidth = m.buttons * m.buttonWidth + (m.buttons - 1) * m.buttonGap;
  // What the client area holds besides the text: margins and the buttons.
  const int aroundText = m.margin + m.margin + m.buttonSpace + m.buttonHeight + m.margin;
  const int roomHeight = workArea.height - m.frameHeight - aroundText;
  const int roomWidth = workArea.width - m.frameWidth - textLeft - m.margin;

  // At least 1, so the measure never gets a zero or negative width on a tiny work area.
  int limit = std::max(1, std::min(m.maxTextWidth, roomWidth));
  Size text = measure(limit);
  int textHeight = text.height;
  if (std::max(text.height, m.iconSize) > roomHeight) {
    // Too tall for the screen: as high as there is room, with a scroll bar.
    box.scrolls = true;
    // Measured again, narrower, to leave room inside the text rectangle for the scroll bar.
    limit = std::max(1, std::min(m.maxTextWidth, roomWidth - m.scrollBarWidth));
    text = measure(limit);
    text.width += m.scrollBarWidth;
    textHeight = std::max(1, roomHeight);
  }
  const int textWidth = std::min(text.width, limit + (box.scrolls ? m.scrollBarWidth : 0));
  const int contentHeight = std::max(textHeight, m.iconSize);

  if (m.iconSize > 0) box.icon = {m.margin, m.margin, m.iconSize, m.iconSize};
  // A text lower than the icon is centred beside it: a 16-pixel text beside a 32-pixel icon starts
  // 8 pixels below the margin.
  box.text = {textLeft, m.margin + (contentHeight - textHeight) / 2, textWidth, textHeight};
  box.clientWidth = std::max(textLeft + textWidth + m.margin, buttonsWidth + 2 * m.margin);
  const int buttonsTop = m.margin + contentHeight + m.margin + m.buttonSpace;
  box.clientHeight = buttonsTop + m.buttonHeight + m.margin;
  // With a client width of 300 and two 75-pixel buttons 6 apart, the first button starts at (300 -
  // 156) / 2 = 72.
  int x = (box.clientWidth - buttonsWidth) / 2;
  for (int i = 0; i < m.buttons; ++i) {
    box.buttons.push_back({x, buttonsTop, m.buttonWidth, m.buttonHeight});
    x += m.buttonWidth + m.buttonGap;
  }

  const int width = box.clientWidth + m.frameWidth;
  const int height = box.clientHeight + m.frameHeight;
  box.window = KeepOnWorkArea({monitor.left + (monitor.width - width) / 2,
                               monitor.top + (monitor.height - height) / 2, width, height},
                              workArea);
  return box;
}

}  // namespace widgets
