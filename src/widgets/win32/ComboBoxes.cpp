// The drop-down boxes: their rows, chosen row and text, the player's choices
// and typing, and the height of the list.
#include "widgets/win32/Peers.h"
// commctrl.h (CB_SETMINVISIBLE) needs windows.h first.
#include <commctrl.h>

#include <algorithm>

namespace widgets::win32 {

WindowClass ComboBoxPeer::Class() const {
  return {L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 0, true, false};
}

WindowClass DriveComboBoxPeer::Class() const {
  return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 0, true, false};
}

void ComboBoxPeer::Created() {
  SyncItems();
  SyncChoice();
}

// A drop-down box's window height includes its list; the list shows
// dropDownCount rows.
void ComboBoxPeer::Fit() {
  const int rows = std::max(1, static_cast<ComboBox&>(control_).dropDownCount);
  const int rowHeight = static_cast<int>(SendMessageW(window_, CB_GETITEMHEIGHT, 0, 0));
  RECT closed;
  GetWindowRect(window_, &closed);
  SetWindowPos(window_, nullptr, 0, 0, control_.bounds.width,
               closed.bottom - closed.top + rows * rowHeight + 2,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(window_, CB_SETMINVISIBLE, static_cast<WPARAM>(rows), 0);
}

void ComboBoxPeer::SyncItems() {
  if (!window_) return;
  // Rows are often replaced one at a time (a language switch rewrites them
  // all), so only the rows that differ are touched.
  const auto& items = static_cast<ComboBox&>(control_).items();
  const bool samePrefix = items.size() >= shownItems_.size() &&
                          std::equal(shownItems_.begin(), shownItems_.end(), items.begin());
  if (items.size() == shownItems_.size()) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i] == shownItems_[i]) continue;
      SendMessageW(window_, CB_DELETESTRING, i, 0);
      SendMessageW(window_, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(Wide(items[i]).c_str()));
    }
  } else if (samePrefix) {
    for (std::size_t i = shownItems_.size(); i < items.size(); ++i)
      SendMessageW(window_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(items[i]).c_str()));
  } else {
    SendMessageW(window_, CB_RESETCONTENT, 0, 0);
    SendMessageW(window_, CB_INITSTORAGE, items.size(), static_cast<LPARAM>(items.size() * 32));
    for (const auto& item : items)
      SendMessageW(window_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
  }
  shownItems_ = items;
  SyncChoice();
}

// Brings the native box's chosen row and text in line with the model. A
// chosen row brings its text along; with no row chosen the model's text
// shows. Text the user has just typed equals the model's and stays as it is.
void ComboBoxPeer::SyncChoice() {
  if (!window_) return;
  auto& box = static_cast<ComboBox&>(control_);
  const int wanted = box.itemIndex();
  const int shown = static_cast<int>(SendMessageW(window_, CB_GETCURSEL, 0, 0));
  const sys::WideString text = Wide(box.text());
  if (wanted >= 0) {
    if (shown != wanted || WindowTextOf(window_) != text)
      SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(wanted), 0);
    return;
  }
  if (!Editable()) {
    if (shown != -1) SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return;
  }
  if (WindowTextOf(window_) == text) return;
  if (shown != -1) SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetWindowTextW(window_, text.c_str());
}

void ComboBoxPeer::OnCommand(UINT code) {
  auto& box = static_cast<ComboBox&>(control_);
  if (code == CBN_SELCHANGE) {
    const int chosen = static_cast<int>(SendMessageW(window_, CB_GETCURSEL, 0, 0));
    Guarded([&] { box.UserSelect(chosen); });
  } else if (code == CBN_EDITCHANGE && Editable()) {
    const std::string typed = Narrow(WindowTextOf(window_));
    Guarded([&] { box.UserType(typed); });
  } else {
    return;
  }
  Mirroring mirroring(state_);
  SyncChoice();
}

}  // namespace widgets::win32
