// Keyboard focus and tab stops, as a dialog keeps them.
#include "widgets/win32/Peers.h"

namespace widgets::win32 {

namespace {

void SetStyleBit(HWND window, LONG_PTR bit, bool on) {
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  const LONG_PTR wanted = on ? (style | bit) : (style & ~bit);
  if (wanted != style) SetWindowLongPtrW(window, GWL_STYLE, wanted);
}

}  // namespace

bool ContainsFocus(HWND window) {
  HWND focus = GetFocus();
  return window && focus && (focus == window || IsChild(window, focus));
}

// Looks into visible, enabled control parents (the notebook and its shown
// page).
HWND FirstTabItem(HWND container) {
  for (HWND child = GetWindow(container, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    if (!(style & WS_VISIBLE) || (style & WS_DISABLED)) continue;
    if (GetWindowLongPtrW(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      if (HWND inner = FirstTabItem(child)) return inner;
      continue;
    }
    if (style & WS_TABSTOP) return child;
  }
  return nullptr;
}

// Tab enters a group of radio buttons at its choice, the arrows move within
// it; with none checked, the first one is the tab stop.
void UpdateRadioTabStops(BackendState& state, const Control& parent) {
  bool anyChecked = false;
  for (Control* child : parent.children())
    if (child->kind() == Kind::RadioButton && static_cast<RadioButton*>(child)->checked())
      anyChecked = true;
  bool first = true;
  for (Control* child : parent.children()) {
    if (child->kind() != Kind::RadioButton) continue;
    NativePeer* peer = state.PeerOf(*child);
    if (!peer || !peer->window()) continue;
    const bool checked = static_cast<RadioButton*>(child)->checked();
    SetStyleBit(peer->window(), WS_TABSTOP, child->tabStop && (checked || (!anyChecked && first)));
    first = false;
  }
}

void NativePeer::SyncFocus() {
  if (!window_) return;
  if (!IsWindowVisible(window_) || !IsWindowEnabled(window_)) return;
  HWND root = GetAncestor(window_, GA_ROOT);
  if (GetActiveWindow() == root) {
    SetFocus(window_);
  } else if (FormPeer* form = state_.FormOf(root)) {
    form->RememberFocus(window_);  // taken up when the form is activated
  }
}

void NativePeer::FocusFirst() {
  HWND root = window_ ? GetAncestor(window_, GA_ROOT) : nullptr;
  if (!root || GetActiveWindow() != root) return;
  HWND first = FirstTabItem(root);
  SetFocus(first ? first : root);
}

void FormPeer::RestoreFocus() {
  HWND target = savedFocus_;
  if (!target || !IsChild(window_, target) || !IsWindowVisible(target) || !IsWindowEnabled(target))
    target = FirstTabItem(window_);
  SetFocus(target ? target : window_);
}

// What a dialog does on losing the activation: remember the focus, for
// RestoreFocus on return.
void FormPeer::SaveFocus() {
  HWND focus = GetFocus();
  if (focus && IsChild(window_, focus)) savedFocus_ = focus;
}

void FormPeer::PressFocusedButton() {
  HWND focus = GetFocus();
  if (!focus || !IsChild(window_, focus) || !IsWindowEnabled(focus)) return;
  if (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_UNDEFPUSHBUTTON | DLGC_DEFPUSHBUTTON))
    SendMessageW(focus, BM_CLICK, 0, 0);
}

}  // namespace widgets::win32
