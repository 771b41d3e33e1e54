#include "widgets/Flow.h"

#include <algorithm>
#include <numeric>

namespace widgets {

namespace {

bool Wraps(Kind kind) {
  return kind == Kind::Label || kind == Kind::CheckBox || kind == Kind::RadioButton;
}

bool IsBlank(char c) { return c == ' '; }

// Bytes of the UTF-8 character that starts at `at`.
std::size_t CharLength(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

// One paragraph (no line ends) into lines.
void WrapParagraph(std::string_view text, int width, const FlowItem& item,
                   const TextMeasure& measure, std::vector<std::string>& lines) {
  std::size_t pos = 0;
  do {
    // The longest run of whole words from `pos` that fits.
    std::size_t fits = pos;
    std::size_t end = pos;
    while (end < text.size()) {
      std::size_t next = end;
      while (next < text.size() && IsBlank(text[next])) ++next;
      while (next < text.size() && !IsBlank(text[next])) ++next;
      if (measure.Width(item, text.substr(pos, next - pos)) > width) break;
      fits = end = next;
    }
    if (fits == pos && pos < text.size()) {
      // Not even the first word fits: as many of its characters as do, one
      // at least.
      fits = pos + CharLength(text, pos);
      while (fits < text.size() && !IsBlank(text[fits])) {
        const std::size_t more = fits + CharLength(text, fits);
        if (measure.Width(item, text.substr(pos, more - pos)) > width) break;
        fits = more;
      }
    }
    lines.emplace_back(text.substr(pos, fits - pos));
    pos = fits;
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
  } while (pos < text.size());
}

// Where the room for item i's text ends: the area's right edge, or the left
// edge of a control beside it that shows something.
int RightLimit(const std::vector<FlowItem>& items, std::size_t i, int right) {
  const Rect& me = items[i].bounds;
  for (std::size_t j = 0; j < items.size(); ++j) {
    const FlowItem& other = items[j];
    if (j == i || !other.visible || (other.kind == Kind::Label && other.text.empty())) continue;
    const Rect& it = other.bounds;
    const bool beside = it.top < me.top + me.height && me.top < it.top + it.height;
    if (beside && it.left > me.left) right = std::min(right, it.left);
  }
  return right;
}

int Widest(const std::vector<std::string>& lines, const FlowItem& item,
           const TextMeasure& measure) {
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, measure.Width(item, line));
  return widest;
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int width, const FlowItem& item,
                                  const TextMeasure& measure) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    std::string_view paragraph =
        text.substr(start, end == std::string_view::npos ? end : end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    WrapParagraph(paragraph, width, item, measure, lines);
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

FlowResult Flow(const std::vector<FlowItem>& items, const TextMeasure& measure,
                const FlowArea& area) {
  FlowResult result;
  result.places.resize(items.size());
  std::vector<int> growth(items.size(), 0);

  for (std::size_t i = 0; i < items.size(); ++i) {
    const FlowItem& item = items[i];
    FlowPlace& place = result.places[i];
    place.bounds = item.bounds;
    if (!item.visible) continue;
    const Rect& design = item.bounds;
    if (item.kind == Kind::Button) {
      // A caption never wraps: the button widens, within its room.
      const int need = measure.TextIndent(item) + measure.Width(item, item.text);
      const int room = RightLimit(items, i, area.right) - design.left;
      place.bounds.width = std::max(design.width, std::min(need, room));
      place.lines = {item.text};
      continue;
    }
    if (!Wraps(item.kind)) continue;
    const int indent = item.kind == Kind::Label ? 0 : measure.TextIndent(item);
    const int lineHeight = measure.LineHeight(item);
    // A check box's or radio button's own width was made for its text, so
    // a text within it never wraps, whatever stands beside it.
    const int ownRoom = item.kind == Kind::Label ? 0 : design.width - indent;
    const int room =
        std::max({RightLimit(items, i, area.right) - design.left - indent, ownRoom, 1});
    place.lines = WrapText(item.text, room, item, measure);
    const int extraLines = static_cast<int>(place.lines.size()) - 1;
    growth[i] = extraLines * lineHeight;
    if (item.kind == Kind::Label) {
      // A label is as large as its text.
      place.bounds.width = extraLines > 0 ? room : Widest(place.lines, item, measure);
      place.bounds.height = (extraLines + 1) * lineHeight;
    } else {
      place.bounds.width =
          extraLines > 0 ? indent + room
                         : std::max(design.width, indent + Widest(place.lines, item, measure));
      place.bounds.height = design.height + growth[i];
    }
  }

  // Each control moves down by what every control starting above it grew
  // and moved; the foot stays.
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return items[a].bounds.top < items[b].bounds.top;
  });
  std::vector<int> shift(items.size(), 0);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k];
    const int top = items[i].bounds.top;
    if (top >= area.foot) continue;
    for (std::size_t m = 0; m < k && items[order[m]].bounds.top < top; ++m)
      shift[i] = std::max(shift[i], shift[order[m]] + growth[order[m]]);
  }

  int bottomBefore = INT_MIN, bottomAfter = INT_MIN;
  for (std::size_t i = 0; i < items.size(); ++i) {
    Rect& at = result.places[i].bounds;
    at.top += shift[i];
    if (items[i].kind == Kind::Memo && area.foot != INT_MAX && shift[i] > 0) {
      // A memo scrolls: it keeps its bottom and shows fewer lines.
      at.height = std::max(items[i].bounds.height - shift[i], measure.LineHeight(items[i]));
    }
    bottomBefore = std::max(bottomBefore, items[i].bounds.top + items[i].bounds.height);
    bottomAfter = std::max(bottomAfter, at.top + at.height);
  }
  result.grown = items.empty() ? 0 : std::max(0, bottomAfter - bottomBefore);
  return result;
}

}  // namespace widgets
