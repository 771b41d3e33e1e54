// List boxes: the plain ones that only hold data, and the folder list of the
// folder dialog with its owner-drawn rows.
#include <algorithm>

#include "widgets/win32/Peers.h"
#include "widgets/win32/Scoped.h"

namespace widgets::win32 {

namespace {

// No integral height, so each list keeps exactly the height of its bounds instead of being cut to
// whole rows; a vertical scroll bar on both kinds.
constexpr DWORD kListStyle = LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
// In design pixels; Fit scales it to the form's dpi.
constexpr int kFolderRowHeight = 16;

}  // namespace

WindowClass ListBoxPeer::Class() const {
  // LBS_NOTIFY makes the list send the LBN_SELCHANGE and LBN_DBLCLK that OnCommand handles; the
  // horizontal bar appears through the extent SyncItems sets.
  return {L"LISTBOX", LBS_NOTIFY | WS_HSCROLL | kListStyle, WS_EX_CLIENTEDGE, true, false};
}

// Enter on a row opens it, as a double-click does.
LRESULT CALLBACK ListBoxPeer::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The peer pointer is stored by Created; messages before that, or after a failed subclassing, go
  // to DefWindowProcW.
  auto* peer = reinterpret_cast<ListBoxPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!peer || !peer->baseProc_) return DefWindowProcW(window, message, wParam, lParam);
  // The list claims Enter from the dialog manager only when the model has an OnClick handler;
  // otherwise Enter still reaches the form as IDOK.
  if (message == WM_GETDLGCODE && lParam) {
    const auto* pending = reinterpret_cast<const MSG*>(lParam);
    if (pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN &&
        static_cast<ListBox&>(peer->control_).OnClick)
      return CallWindowProcW(peer->baseProc_, window, message, wParam, lParam) | DLGC_WANTALLKEYS;
  }
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    auto& list = static_cast<ListBox&>(peer->control_);
    if (list.OnClick) {
      // LB_GETCURSEL gives -1 when no row is chosen; that value is handed to UserOpen as it is.
      const int row = static_cast<int>(SendMessageW(window, LB_GETCURSEL, 0, 0));
      peer->Guarded([&] { list.UserOpen(row); });
      return 0;
    }
  }
  return CallWindowProcW(peer->baseProc_, window, message, wParam, lParam);
}

void ListBoxPeer::Created() {
  // The pointer is stored before the procedure is replaced, so Proc finds its peer from the first
  // message it sees.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  baseProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
  SyncItems();
}

void ListBoxPeer::SyncItems() {
  if (!window_) return;
  // Redrawing is switched off while the rows are cleared and refilled, then switched on and the
  // whole list invalidated.
  SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(window_, LB_RESETCONTENT, 0, 0);
  // A row wider than the list scrolls sideways rather than being cut.
  const ScopedGetDC dc(window_);
  // The list's own font is selected so the measured widths match what the list draws.
  const ScopedSelectObject font(dc, reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0)));
  int widest = 0;
  for (const auto& item : static_cast<ListBox&>(control_).items()) {
    const sys::WideString row = Wide(item);
    SendMessageW(window_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    SIZE size{0, 0};
    if (GetTextExtentPoint32W(dc, row.c_str(), static_cast<int>(row.size()), &size))
      widest = std::max<int>(widest, size.cx);
  }
  // The extent is the widest row plus Scale(6) of slack; no horizontal bar shows while it fits the
  // list's width.
  SendMessageW(window_, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + Scale(6)), 0);
  // Clearing the list drops the selection, so the model's itemIndex is set again; an index of -1
  // leaves no row chosen.
  SendMessageW(window_, LB_SETCURSEL,
               static_cast<WPARAM>(static_cast<ListBox&>(control_).itemIndex()), 0);
  SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(window_, nullptr, TRUE);
}

void ListBoxPeer::SyncItemIndex() {
  if (window_)
    SendMessageW(window_, LB_SETCURSEL,
                 static_cast<WPARAM>(static_cast<ListBox&>(control_).itemIndex()), 0);
}

void ListBoxPeer::OnCommand(UINT code) {
  auto& list = static_cast<ListBox&>(control_);
  const int row = static_cast<int>(SendMessageW(window_, LB_GETCURSEL, 0, 0));
  // Both notifications read the current selection first; a double-click also sends a selection
  // change before it, so UserSelect runs first.
  if (code == LBN_SELCHANGE) Guarded([&] { list.UserSelect(row); });
  if (code == LBN_DBLCLK) Guarded([&] { list.UserOpen(row); });
}

WindowClass FolderListPeer::Class() const {
  // Owner-drawn with fixed row height, and LBS_HASSTRINGS so DrawItem can read each label back
  // with LB_GETTEXT.
  return {L"LISTBOX", LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | kListStyle,
          WS_EX_CLIENTEDGE, true, false};
}

// The folder list opens the chosen row on Enter as on a double-click; in a
// dialog the list would otherwise never see Enter.
LRESULT CALLBACK FolderListPeer::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* peer = reinterpret_cast<FolderListPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!peer || !peer->baseProc_) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_GETDLGCODE && lParam) {
    const auto* pending = reinterpret_cast<const MSG*>(lParam);
    // Unlike the plain list, Enter is claimed whatever the model's handlers are.
    if (pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN)
      return CallWindowProcW(peer->baseProc_, window, message, wParam, lParam) | DLGC_WANTALLKEYS;
  }
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    peer->OpenChosen();
    return 0;
  }
  return CallWindowProcW(peer->baseProc_, window, message, wParam, lParam);
}

void FolderListPeer::Created() {
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  baseProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
  SyncItems();
}

// With fixed owner-drawn rows, one height set at index 0 holds for every row.
void FolderListPeer::Fit() { SendMessageW(window_, LB_SETITEMHEIGHT, 0, Scale(kFolderRowHeight)); }

void FolderListPeer::SyncItems() {
  if (!window_) return;
  auto& list = static_cast<DirectoryListBox&>(control_);
  SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(window_, LB_RESETCONTENT, 0, 0);
  for (const auto& row : list.rows()) {
    const LRESULT at =
        SendMessageW(window_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(row.label).c_str()));
    // The row's level rides along as item data for DrawItem; a row LB_ADDSTRING failed to add gets
    // none.
    if (at >= 0)
      SendMessageW(window_, LB_SETITEMDATA, static_cast<WPARAM>(at),
                   static_cast<LPARAM>(row.level));
  }
  SendMessageW(window_, LB_SETCURSEL, static_cast<WPARAM>(list.itemIndex()), 0);
  SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(window_, nullptr, TRUE);
}

void FolderListPeer::SyncItemIndex() {
  if (window_)
    SendMessageW(window_, LB_SETCURSEL,
                 static_cast<WPARAM>(static_cast<DirectoryListBox&>(control_).itemIndex()), 0);
}

void FolderListPeer::OnCommand(UINT code) {
  auto& list = static_cast<DirectoryListBox&>(control_);
  const int row = static_cast<int>(SendMessageW(window_, LB_GETCURSEL, 0, 0));
  if (code == LBN_SELCHANGE) Guarded([&] { list.UserSelect(row); });
  if (code == LBN_DBLCLK) Guarded([&] { list.UserOpen(row); });
}

void FolderListPeer::OpenChosen() {
  // While the back end is mirroring the model into the windows or closing, Enter opens nothing.
  if (state_.mirroring || state_.closing) return;
  const int row = static_cast<int>(SendMessageW(window_, LB_GETCURSEL, 0, 0));
  Guarded([&] { static_cast<DirectoryListBox&>(control_).UserOpen(row); });
}

// A row: indented by its level, behind a small folder.
bool FolderListPeer::DrawItem(const DRAWITEMSTRUCT& item) const {
  // itemID is -1 when an empty list draws only its focus; nothing is drawn, yet the message counts
  // as handled.
  if (item.itemID == static_cast<UINT>(-1)) return true;
  HDC dc = item.hDC;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

  const int level = static_cast<int>(SendMessageW(window_, LB_GETITEMDATA, item.itemID, 0));
  const LRESULT length = SendMessageW(window_, LB_GETTEXTLEN, item.itemID, 0);
  // One more character than the length for the terminator LB_GETTEXT writes; an error length
  // (negative) is taken as 0, then the string is cut back to the text itself.
  sys::WideString label(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
  SendMessageW(window_, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(label.data()));
  label.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));

  const int rowHeight = item.rcItem.bottom - item.rcItem.top;
  // In design pixels, level 2 starts at 2 + 2 × 8 = 18 from the row's left edge; a negative level
  // is drawn as 0.
  int x = item.rcItem.left + Scale(2) + std::max(level, 0) * Scale(8);
  // The folder, 11 units tall, is centred in the row.
  const int top = item.rcItem.top + (rowHeight - Scale(11)) / 2;
  {
    // Both brushes are deleted at the end of this block, once the folder is drawn.
    const ScopedBrush paper(CreateSolidBrush(RGB(255, 224, 120)));
    const ScopedBrush edge(CreateSolidBrush(RGB(128, 96, 0)));
    const RECT flap{x, top, x + Scale(6), top + Scale(3)};
    // The body starts on the flap's last row, so flap and body overlap by one unit and read as one
    // shape.
    const RECT body{x, top + Scale(2), x + Scale(14), top + Scale(11)};
    FillRect(dc, &flap, paper.get());
    FrameRect(dc, &flap, edge.get());
    FillRect(dc, &body, paper.get());
    FrameRect(dc, &body, edge.get());
  }
  // The label starts 4 units past the 14-unit body.
  x += Scale(18);

  RECT text{x, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
  // Transparent so the selection or window fill drawn first shows behind the text.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // The focus rectangle spans the whole row, the folder included.
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
  return true;
}

}  // namespace widgets::win32
