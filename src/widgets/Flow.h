// Text that does not fit: a label, check box or radio button whose text is
// wider than the room to the right of it wraps onto further lines, and what
// lies below it on the same page moves down by as much as it grew; a push
// button whose caption is wider than the button grows to the right, as far
// as there is room. Where every text fits, every control keeps its place and
// size.
//
// Pure arithmetic on rectangles: the back-end measures the texts with the
// fonts it draws with; tests give tables of widths.
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/Widgets.h"

namespace widgets {

// One control of a page or dialog, at the form's dpi.
struct FlowItem {
  Kind kind = Kind::Label;
  Rect bounds;  // the design rectangle scaled to the dpi
  Font font;    // its height scaled to the dpi
  std::string text;
  bool visible = true;  // a hidden control moves with the others but never grows
};

// Measures texts as they are drawn.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // Width in pixels of `text` on one line, in the item's font.
  virtual int Width(const FlowItem& item, std::string_view text) const = 0;
  // Height of one line of text in the item's font.
  virtual int LineHeight(const FlowItem& item) const = 0;
  // Pixels from a check box's or radio button's left edge to its text; for
  // a push button, the room its frame takes on both sides of the caption.
  virtual int TextIndent(const FlowItem& item) const = 0;
};

struct FlowArea {
  int right = 0;  // the page's visible right edge, in the items' coordinates
  // Controls that start at or below this line (the row of buttons at a page's
  // foot) keep their place; a memo above it gives up height rather than
  // reaching into it. INT_MAX: no foot, everything may move (a dialog).
  int foot = INT_MAX;
};

struct FlowPlace {
  Rect bounds;
  // The text as drawn, one entry per line (a push button's caption is one);
  // empty for controls without a measured text.
  std::vector<std::string> lines;
};

struct FlowResult {
  std::vector<FlowPlace> places;  // one per item, in the items' order
  // How far the lowest bottom moved down: what a dialog's client area has
  // to grow by.
  int grown = 0;
};

FlowResult Flow(const std::vector<FlowItem>& items, const TextMeasure& measure,
                const FlowArea& area);

// Breaks `text` into lines no wider than `width`: at line ends, else at the
// blank before the first word that would pass the width; a word wider than
// the whole line is broken between characters (at least one a line). The
// blanks at a break are dropped.
std::vector<std::string> WrapText(std::string_view text, int width, const FlowItem& item,
                                  const TextMeasure& measure);

}  // namespace widgets
