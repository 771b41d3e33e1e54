// Texts that do not fit: a page's or dialog's controls laid out by the flow
// (widgets/Flow.h), with every text measured in the font its control draws
// it with, at the form's dpi.
#include <algorithm>
#include <climits>

#include "widgets/win32/Peers.h"

namespace widgets::win32 {

namespace {

// The design's pages keep this much room at their right edge (the buttons
// end there).
constexpr int kPageMargin = 6;

int SystemMetricForDpi(int index, int dpi) {
  static const DynamicFn<int(WINAPI*)(int, UINT)> forDpi(L"user32.dll", "GetSystemMetricsForDpi");
  if (forDpi) return forDpi(index, static_cast<UINT>(dpi));
  return MulDiv(GetSystemMetrics(index), dpi, WindowDpi(nullptr));
}

class FontMeasure : public TextMeasure {
 public:
  FontMeasure(BackendState& state, int dpi) : state_(state), dpi_(dpi) {}

  // As the control draws a line: tabs expanded, "&" marking a shortcut.
  int Width(const FlowItem& item, std::string_view text) const override {
    if (text.empty()) return 0;
    const sys::WideString wide = Wide(std::string(text));
    HDC dc = state_.measuring.Screen();
    ScopedSelectObject font(dc, Font(item));
    RECT size{0, 0, 0, 0};
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &size,
              DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    return size.right - size.left;
  }

  int LineHeight(const FlowItem& item) const override {
    HDC dc = state_.measuring.Screen();
    ScopedSelectObject font(dc, Font(item));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return metrics.tmHeight;
  }

  // A check box draws its mark (Windows' size, or Wine's 12 pixels at 96
  // dpi and one) and half a digit before its text; a pixel more is kept, so
  // that the control never wraps sooner than the flow. A push button's frame
  // takes a pixel or two on each side.
  int TextIndent(const FlowItem& item) const override {
    if (item.kind == Kind::Button) return ScaleForDpi(4, dpi_);
    HDC dc = state_.measuring.Screen();
    ScopedSelectObject font(dc, Font(item));
    int digit = 0;
    GetCharWidth32W(dc, L'0', L'0', &digit);
    const int mark = std::max(SystemMetricForDpi(SM_CXMENUCHECK, dpi_), 12 * dpi_ / 96 + 1);
    return mark + digit / 2 + 1;
  }

 private:
  HFONT Font(const FlowItem& item) const { return state_.FontFor(item.font, dpi_); }
  BackendState& state_;
  int dpi_;
};

}  // namespace

void Reflow(BackendState& state, Control& container) {
  NativePeer* containerPeer = state.PeerOf(container);
  Form* form = container.form();
  if (!containerPeer || !containerPeer->window() || !form) return;
  FormPeer* formPeer = state.FormOf(*form);
  if (!formPeer || !formPeer->window()) return;

  FlowArea area;
  if (&container == form) {
    area.right = form->clientWidth;
  } else {
    // The page's visible face ends at the window's client edge.
    POINT origin{0, 0};
    MapWindowPoints(containerPeer->window(), formPeer->window(), &origin, 1);
    area.right = form->clientWidth - origin.x - form->Scale(kPageMargin);
    // The row of buttons at the foot stays where it is, and so does the
    // progress line above it (a bar and the caption just over it): pushed
    // down, it would cover the buttons while it shows.
    int foot = INT_MIN;
    for (const Control* c : container.children())
      if (c->kind() == Kind::Button) foot = std::max(foot, c->bounds.top);
    for (const Control* bar : container.children()) {
      if (bar->kind() != Kind::ProgressBar) continue;
      foot = foot == INT_MIN ? bar->bounds.top : std::min(foot, bar->bounds.top);
      for (const Control* c : container.children()) {
        const int gap = bar->bounds.top - (c->bounds.top + c->bounds.height);
        if (c->kind() == Kind::Label && c->bounds.left == bar->bounds.left && gap >= 0 && gap <= 4)
          foot = std::min(foot, c->bounds.top);
      }
    }
    if (foot != INT_MIN) area.foot = foot;
  }

  std::vector<FlowItem> items;
  for (const Control* c : container.children()) {
    FlowItem item;
    item.kind = c->kind();
    item.bounds = c->bounds;
    item.font = c->font;
    item.text = c->text();
    item.visible = c->visible();
    items.push_back(std::move(item));
  }
  const FlowResult flow = Flow(items, FontMeasure(state, form->dpi()), area);
  const auto& children = container.children();
  for (std::size_t i = 0; i < children.size(); ++i)
    if (NativePeer* peer = state.PeerOf(*children[i])) peer->Flowed(flow.places[i]);
  if (&container == form) formPeer->Grow(flow.grown);
}

void NativePeer::Flowed(const FlowPlace& place) {
  const Rect& at = place.bounds;
  const bool moved = !flowed_ || at.left != flowedBounds_.left || at.top != flowedBounds_.top ||
                     at.width != flowedBounds_.width || at.height != flowedBounds_.height;
  const std::size_t lines = std::max<std::size_t>(1, place.lines.size());
  const bool relined = lines != flowedLines_;
  flowed_ = true;
  flowedBounds_ = at;
  flowedLines_ = lines;
  if (!window_) return;
  if (relined) FlowedLines(lines);
  if (moved) {
    const Rect now = Placement();
    SetWindowPos(window_, nullptr, now.left, now.top, now.width, now.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (moved || relined) InvalidateRect(window_, nullptr, TRUE);
}

}  // namespace widgets::win32
