// Keeping a control's native window in step with its model.
#include <algorithm>

#include "widgets/win32/Peer.h"

namespace widgets::win32 {

// Sizes the buffer one past the reported length for the terminator, then trims to the count
// actually copied. A failed read gives -1 or 0, which the clamp turns into an empty string. For
// "OK" the buffer holds 3, 2 are copied, and the result has size 2.
std::wstring WindowTextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

// A page shows only while its parent notebook names it as the active page, on top of its own
// visible flag. The cast relies on every parented Page having a Notebook parent.
bool NativePeer::ShouldShow() const {
  if (!control_.visible()) return false;
  if (control_.kind() == Kind::Page && control_.parent())
    return static_cast<const Notebook*>(control_.parent())->ActivePageControl() == &control_;
  return true;
}

// Walks up past ancestors that have no peer or no window yet, and returns the nearest window
// found. It returns null when no ancestor has one.
HWND NativePeer::ParentWindow() const {
  for (Control* p = control_.parent(); p; p = p->parent())
    if (NativePeer* peer = state_.PeerOf(*p))
      if (peer->window()) return peer->window();
  return nullptr;
}

namespace {

// Which part of the window each change of the model concerns.
struct Mirror {
  Property what;
  void (NativePeer::*apply)();
};

}  // namespace

void NativePeer::Changed(Control&, Property what) {
  // Each property maps to the one apply method that mirrors it. A property with no row here
  // changes nothing in the native window.
  static constexpr Mirror kMirrors[] = {
      {Property::Text, &NativePeer::ApplyText},
      {Property::Enabled, &NativePeer::ApplyEnabled},
      {Property::Visible, &NativePeer::ApplyVisible},
      {Property::Checked, &NativePeer::ApplyChecked},
      {Property::Items, &NativePeer::ApplyItems},
      {Property::ItemIndex, &NativePeer::ApplyItemIndex},
      {Property::ActivePage, &NativePeer::ApplyActivePage},
      {Property::Picture, &NativePeer::ApplyPicture},
      {Property::Lines, &NativePeer::ApplyLines},
      {Property::Focus, &NativePeer::ApplyFocus},
  };
  // Once the state is closing, model changes no longer reach windows that may already be gone.
  if (state_.closing) return;
  // This scoped guard over the shared state stays alive until every apply call below has returned.
  Mirroring mirroring(state_);
  for (const Mirror& mirror : kMirrors)
    if (mirror.what == what) (this->*mirror.apply)();
}

void NativePeer::ApplyText() {
  if (!window_) return;
  // Forms and captioned kinds mirror the text into the window text. Other kinds go to SyncCombo,
  // which returns at once for anything but the two combo kinds.
  if (control_.kind() == Kind::Form || HasWindowText(control_.kind())) {
    SyncEditText();
    if (control_.kind() == Kind::Label) FitLabel();
  } else {
    SyncCombo();
  }
}

// Writes the model's text only when the window shows another, so that the
// user's own typing is never written back (which would move the caret).
void NativePeer::SyncEditText() {
  const std::wstring text = Wide(control_.text());
  if (WindowTextOf(window_) != text) SetWindowTextW(window_, text.c_str());
}

void NativePeer::ApplyEnabled() {
  if (!window_) return;
  // Focus is checked before disabling. If the window held focus and is now disabled, FocusFirst
  // moves focus to another control so the keyboard does not lose it.
  const bool hadFocus = ContainsFocus(window_);
  EnableWindow(window_, control_.enabled() ? TRUE : FALSE);
  if (hadFocus && !control_.enabled()) FocusFirst();
}

void NativePeer::ApplyVisible() {
  // Images have no window. Their parent repaints the box, and DrawPicture skips invisible images.
  if (control_.kind() == Kind::Image) {
    InvalidatePicture();
    return;
  }
  if (control_.kind() == Kind::Form) return;  // forms: ShowForm and HideForm
  if (!window_) {
    // Materialize does nothing while ShouldShow is false, so a hide before first show leaves no
    // window.
    Materialize();  // shown for the first time
    return;
  }
  const bool show = ShouldShow();
  // When the style bit already matches, nothing happens, which avoids a redundant show and a stray
  // focus move. SW_SHOWNA shows the window without activating it.
  if (show == ((GetWindowLongPtrW(window_, GWL_STYLE) & WS_VISIBLE) != 0)) return;
  const bool hadFocus = ContainsFocus(window_);
  ShowWindow(window_, show ? SW_SHOWNA : SW_HIDE);
  if (hadFocus && !show) FocusFirst();
}

void NativePeer::ApplyChecked() {
  if (!window_) return;
  bool checked = false;
  if (control_.kind() == Kind::RadioButton)
    checked = static_cast<RadioButton&>(control_).checked();
  else if (control_.kind() == Kind::CheckBox)
    checked = static_cast<CheckBox&>(control_).checked();
  else
    return;
  // The button styles are not automatic, so the check is always set from the model. After a radio
  // changes, its parent's peer redoes its radio tab stops.
  SendMessageW(window_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (control_.kind() == Kind::RadioButton && control_.parent())
    if (NativePeer* parent = state_.PeerOf(*control_.parent())) parent->UpdateRadioTabStops();
}

void NativePeer::ApplyItems() {
  if (!window_) return;
  switch (control_.kind()) {
    case Kind::ComboBox:
    case Kind::DriveComboBox: {
      // Rows are often replaced one at a time (a language switch rewrites
      // them all), so only the rows that differ are touched.
      const auto& items = static_cast<ComboBox&>(control_).items();
      // samePrefix means the window's rows are an unchanged front part of the new list, so only
      // the tail needs appending.
      const bool samePrefix =
          items.size() >= shownItems_.size() &&
          std::equal(shownItems_.begin(), shownItems_.end(), items.begin(),
                     [](const std::string& a, const std::string& b) { return a == b; });
      // Example: the window shows {A,B} and the model holds {A,C}. Only row 1 is deleted and
      // reinserted. Each Wide temporary lives until the end of its SendMessageW call, so the
      // pointer stays valid.
      if (items.size() == shownItems_.size()) {
        for (std::size_t i = 0; i < items.size(); ++i) {
          if (items[i] == shownItems_[i]) continue;
          SendMessageW(window_, CB_DELETESTRING, i, 0);
          SendMessageW(window_, CB_INSERTSTRING, i,
                       reinterpret_cast<LPARAM>(Wide(items[i]).c_str()));
        }
      } else if (samePrefix) {
        // Example: {A,B} becomes {A,B,C}, so only C is added.
        for (std::size_t i = shownItems_.size(); i < items.size(); ++i)
          SendMessageW(window_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(items[i]).c_str()));
      } else {
        // Any other change, such as a shorter list, rebuilds everything. About 32 bytes per row
        // are reserved first.
        SendMessageW(window_, CB_RESETCONTENT, 0, 0);
        SendMessageW(window_, CB_INITSTORAGE, items.size(), static_cast<LPARAM>(items.size() * 32));
        for (const auto& item : items)
          SendMessageW(window_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
      }
      // shownItems_ must always equal the window's rows, or the next diff compares against the
      // wrong list. Deleting rows can drop the selection, so SyncCombo runs afterwards.
      shownItems_ = items;
      SyncCombo();
      break;
    }
    case Kind::ListBox:
    case Kind::FileListBox: {
      // Plain list boxes are always rebuilt whole, and no selection is restored here.
      SendMessageW(window_, LB_RESETCONTENT, 0, 0);
      for (const auto& item : static_cast<ListBox&>(control_).items())
        SendMessageW(window_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
      break;
    }
    case Kind::DirectoryListBox: {
      auto& list = static_cast<DirectoryListBox&>(control_);
      // Redraw stays off while the list is rebuilt. WM_SETREDRAW TRUE does not repaint by itself,
      // so the list is invalidated at the end.
      SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
      SendMessageW(window_, LB_RESETCONTENT, 0, 0);
      for (const auto& row : list.rows()) {
        const LRESULT at = SendMessageW(window_, LB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(Wide(row.label).c_str()));
        // A negative index is a failed add, so there is no row to tag. The stored level is what
        // DrawItem indents by.
        if (at >= 0)
          SendMessageW(window_, LB_SETITEMDATA, static_cast<WPARAM>(at),
                       static_cast<LPARAM>(row.level));
      }
      SendMessageW(window_, LB_SETCURSEL, static_cast<WPARAM>(list.itemIndex()), 0);
      SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
      InvalidateRect(window_, nullptr, TRUE);
      break;
    }
    default:
      break;
  }
}

void NativePeer::ApplyItemIndex() {
  // Combo kinds go to SyncCombo. Every other kind except the directory list falls through
  // SyncCombo's kind check unchanged.
  if (control_.kind() != Kind::DirectoryListBox) {
    SyncCombo();
    return;
  }
  if (window_)
    SendMessageW(window_, LB_SETCURSEL,
                 static_cast<WPARAM>(static_cast<DirectoryListBox&>(control_).itemIndex()), 0);
}

// Brings the native box's chosen row and text in line with the model. A
// chosen row brings its text along; with no row chosen the model's text
// shows. Text the user has just typed equals the model's and stays as it is.
void NativePeer::SyncCombo() {
  if (!window_) return;
  if (control_.kind() != Kind::ComboBox && control_.kind() != Kind::DriveComboBox) return;
  auto& box = static_cast<ComboBox&>(control_);
  const int wanted = box.itemIndex();
  const int shown = static_cast<int>(SendMessageW(window_, CB_GETCURSEL, 0, 0));
  const std::wstring text = Wide(box.text());
  if (wanted >= 0) {
    // Choosing a row also sets the edit text to that row, so it is resent when either the row or
    // the text is off.
    if (shown != wanted || WindowTextOf(window_) != text)
      SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(wanted), 0);
    return;
  }
  if (control_.kind() == Kind::DriveComboBox) {
    // A drop-down list has no free text, so only the selection is cleared.
    if (shown != -1) SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return;
  }
  // When the text already matches, typing in progress is left untouched, including its caret.
  if (WindowTextOf(window_) == text) return;
  // Clearing the selection blanks the edit text, so it must come before the text is written, or
  // the write would be erased.
  if (shown != -1) SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetWindowTextW(window_, text.c_str());
}

void NativePeer::ApplyActivePage() {
  if (!window_) return;
  // Focus is checked before any page is hidden, since hiding the old page takes focus out of the
  // notebook.
  const bool hadFocus = ContainsFocus(window_);
  HWND shownPage = nullptr;
  // Show the new page before hiding the old one, so nothing flashes through.
  for (Control* page : control_.children()) {
    NativePeer* peer = state_.PeerOf(*page);
    if (!peer || !peer->ShouldShow()) continue;
    // A page becomes active before it ever had a window, so its window is made here on demand.
    if (!peer->window()) peer->Materialize();
    if (!peer->window()) continue;
    ShowWindow(peer->window(), SW_SHOWNA);
    shownPage = peer->window();
  }
  for (Control* page : control_.children()) {
    NativePeer* peer = state_.PeerOf(*page);
    if (peer && peer->window() && !peer->ShouldShow()) ShowWindow(peer->window(), SW_HIDE);
  }
  if (!hadFocus) return;
  // Focus goes to the first tab item of the newly shown page, or to FocusFirst when no page or
  // item exists.
  if (HWND first = shownPage ? FirstTabItem(shownPage) : nullptr) {
    SetFocus(first);
  } else {
    FocusFirst();
  }
}

void NativePeer::ApplyLines() {
  if (!window_ || control_.kind() != Kind::Memo) return;
  const auto& memo = static_cast<Memo&>(control_);
  const auto& lines = memo.lines();
  std::wstring all;
  std::size_t caret = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A multiline edit box needs CRLF between lines. Example: lines {"ab","cd"} with caretLine 1
    // give "ab\r\ncd" and a caret of 6. A caretLine past the end leaves the caret at 0.
    if (i > 0) all += L"\r\n";
    all += Wide(lines[i]);
    if (i == memo.caretLine) caret = all.size();
  }
  if (WindowTextOf(window_) != all) SetWindowTextW(window_, all.c_str());
  // The caret at the end of the line last written, scrolled into view.
  SendMessageW(window_, EM_SETSEL, caret, static_cast<LPARAM>(caret));
  SendMessageW(window_, EM_SCROLLCARET, 0, 0);
}

}  // namespace widgets::win32
