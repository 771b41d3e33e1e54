// What every peer shares: making its window at its place on the keyboard
// path, the model's changes, the user's actions and its place and font.
#include <algorithm>
#include <iterator>
#include <tuple>

#include "widgets/win32/Peer.h"

namespace widgets::win32 {

namespace {

// The order of creation is the order Tab follows: the order a player reads
// in, rows from the top, each from the left, as designed; controls that take
// no focus come first.
std::vector<Control*> KeyboardOrder(const Control& parent) {
  std::vector<Control*> children = parent.children();
  auto key = [](const Control* c) {
    return std::make_tuple(c->tabOrder >= 0, c->designBounds.top, c->designBounds.left);
  };
  std::stable_sort(children.begin(), children.end(),
                   [&](const Control* a, const Control* b) { return key(a) < key(b); });
  return children;
}

}  // namespace

sys::WideString WindowTextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  sys::WideString text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

NativePeer& BackendState::Adopt(Control& control) {
  peers.push_back(MakePeer(*this, control));
  NativePeer& peer = *peers.back();
  byControl[&control] = &peer;
  control.peer = &peer;
  for (Control* child : control.children()) Adopt(*child);
  return peer;
}

void NativePeer::Materialize() {
  if (!window_) MakeWindow();
  if (!window_) return;
  // The children's places first, so that each window is made where it goes.
  if (FlowsChildren()) Reflow(state_, control_);
  for (Control* child : KeyboardOrder(control_)) {
    NativePeer* peer = state_.PeerOf(*child);
    if (peer && !peer->window()) peer->Materialize();
  }
  UpdateRadioTabStops(state_, control_);
}

void NativePeer::MakeWindow() {
  if (!Class().name || !ShouldShow()) return;
  Control* parent = control_.parent();
  NativePeer* parentPeer = parent ? state_.PeerOf(*parent) : nullptr;
  if (!parentPeer || !parentPeer->window()) return;
  // Its place on the keyboard path: after the sibling with a window that
  // comes before it, and before those that come after it, should they have
  // been shown first.
  const std::vector<Control*> order = KeyboardOrder(*parent);
  const auto self = std::find(order.begin(), order.end(), &control_);
  auto peerOf = [this](const Control* c) { return state_.PeerOf(*c); };
  auto windowOf = [&](const Control* c) {
    const NativePeer* peer = peerOf(c);
    return peer ? peer->window() : nullptr;
  };
  HWND before = nullptr;
  bool beforeJoins = false;
  for (auto it = order.begin(); it != self; ++it) {
    if (HWND sibling = windowOf(*it)) {
      before = sibling;
      beforeJoins = peerOf(*it)->JoinsGroup();
    }
  }
  const bool laterMade = self != order.end() && std::any_of(std::next(self), order.end(), windowOf);
  Create(parentPeer->window(), laterMade ? (before ? before : HWND_TOP) : nullptr,
         !before || !JoinsGroup() || !beforeJoins);
}

void NativePeer::Create(HWND parent, HWND insertAfter, bool groupStart) {
  const WindowClass native = Class();
  DWORD style = WS_CHILD | native.style;
  if (ShouldShow()) style |= WS_VISIBLE;
  if (!control_.enabled()) style |= WS_DISABLED;
  if (native.focusable && control_.tabStop) style |= WS_TABSTOP;
  if (groupStart) style |= WS_GROUP;

  const sys::WideString text = native.captioned ? Wide(control_.text()) : sys::WideString();
  const Rect at = Placement();
  id_ = state_.nextId++;
  window_ = CreateWindowExW(
      native.exStyle, native.name, text.c_str(), style, at.left, at.top, at.width, at.height,
      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), state_.instance, CreateParam());
  if (!window_) return;
  state_.byWindow[window_] = this;
  // A new window goes to the end of the keyboard path.
  if (insertAfter)
    SetWindowPos(window_, insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), FALSE);
  if (flowedLines_ > 1) FlowedLines(flowedLines_);
  Fit();
  Created();
}

void NativePeer::Changed(Control&, Property what) {
  if (state_.closing) return;
  Mirroring mirroring(state_);
  switch (what) {
    case Property::Text:
      SyncText();
      ReflowParent();
      break;
    case Property::Enabled:
      SyncEnabled();
      break;
    case Property::Visible:
      SyncVisible();
      ReflowParent();
      break;
    case Property::Checked:
      SyncChecked();
      break;
    case Property::Items:
      SyncItems();
      break;
    case Property::ItemIndex:
      SyncItemIndex();
      break;
    case Property::ActivePage:
      SyncActivePage();
      break;
    case Property::Picture:
      SyncPicture();
      break;
    case Property::Lines:
      SyncLines();
      break;
    case Property::Focus:
      SyncFocus();
      break;
    case Property::Position:
      SyncPosition();
      break;
  }
}

void NativePeer::SyncText() {
  if (window_ && Class().captioned) SyncWindowText();
}

void NativePeer::SyncWindowText() {
  if (!window_) return;
  const sys::WideString text = Wide(control_.text());
  if (WindowTextOf(window_) != text) SetWindowTextW(window_, text.c_str());
}

void NativePeer::SyncEnabled() {
  if (!window_) return;
  const bool hadFocus = ContainsFocus(window_);
  EnableWindow(window_, control_.enabled() ? TRUE : FALSE);
  if (hadFocus && !control_.enabled()) FocusFirst();
}

void NativePeer::SyncVisible() {
  if (!window_) {
    Materialize();  // shown for the first time
    return;
  }
  const bool show = ShouldShow();
  if (show == ((GetWindowLongPtrW(window_, GWL_STYLE) & WS_VISIBLE) != 0)) return;
  const bool hadFocus = ContainsFocus(window_);
  ShowWindow(window_, show ? SW_SHOWNA : SW_HIDE);
  if (hadFocus && !show) FocusFirst();
}

void NativePeer::Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    if (Form* form = control_.form()) form->app().ShowException(error);
  } catch (...) {
  }
}

void NativePeer::Command(UINT code) {
  if (state_.mirroring || state_.closing) return;
  OnCommand(code);
}

// A changed text or a control shown or hidden: what follows on its page or
// dialog may move.
void NativePeer::ReflowParent() {
  Control* parent = control_.parent();
  NativePeer* peer = parent ? state_.PeerOf(*parent) : nullptr;
  if (peer && peer->FlowsChildren()) Reflow(state_, *parent);
}

HWND NativePeer::ParentWindow() const {
  for (Control* p = control_.parent(); p; p = p->parent())
    if (NativePeer* peer = state_.PeerOf(*p))
      if (peer->window()) return peer->window();
  return nullptr;
}

int NativePeer::Scale(int designValue) const {
  Form* form = control_.form();
  return form ? form->Scale(designValue) : designValue;
}

HFONT NativePeer::ControlFont() const {
  Form* form = control_.form();
  return state_.FontFor(control_.font, form ? form->dpi() : kDesignDpi);
}

// Measured on a memory DC of the screen's kind: the same pixels as on the
// control's own, without fetching one for every control.
SIZE NativePeer::TextSize(const std::string& text) const {
  sys::WideString wide = Wide(text);
  if (wide.empty()) wide = L" ";
  HDC dc = state_.measuring.Screen();
  RECT size{0, 0, 0, 0};
  ScopedSelectObject font(dc, ControlFont());
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &size, DT_CALCRECT | DT_EXPANDTABS);
  return {size.right, size.bottom};
}

void NativePeer::ApplyLayout() {
  if (!window_) return;
  const Rect at = Placement();
  SetWindowPos(window_, nullptr, at.left, at.top, at.width, at.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), TRUE);
  Fit();
}

}  // namespace widgets::win32
