// Edit boxes and memos: text on the window colour, the player's typing
// passed on to the model.
#include "widgets/win32/Peers.h"

namespace widgets::win32 {

namespace {

// Read-only and disabled edit boxes keep the window colour.
bool WindowColors(const Control& control, HDC dc, HBRUSH& brush) {
  SetTextColor(dc, GetSysColor(control.enabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  brush = GetSysColorBrush(COLOR_WINDOW);
  return true;
}

}  // namespace

WindowClass EditPeer::Class() const {
  return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, true, true};
}

void EditPeer::OnCommand(UINT code) {
  if (code != EN_CHANGE) return;
  const std::string typed = Narrow(WindowTextOf(window_));
  Guarded([&] { static_cast<Edit&>(control_).UserType(typed); });
  Mirroring mirroring(state_);
  SyncWindowText();  // the model may have refused or changed the text
}

bool EditPeer::Colors(HDC dc, HBRUSH& brush) const { return WindowColors(control_, dc, brush); }

// No horizontal scrolling: the lines wrap at the right edge.
WindowClass MemoPeer::Class() const {
  const auto& memo = static_cast<const Memo&>(control_);
  DWORD style = ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL;
  if (memo.readOnly) style |= ES_READONLY;
  if (memo.verticalScrollBar) style |= WS_VSCROLL;
  return {L"EDIT", style, WS_EX_CLIENTEDGE, true, false};
}

bool MemoPeer::Colors(HDC dc, HBRUSH& brush) const { return WindowColors(control_, dc, brush); }

void MemoPeer::SyncLines() {
  if (!window_) return;
  const auto& memo = static_cast<Memo&>(control_);
  const auto& lines = memo.lines();
  sys::WideString all;
  std::size_t caret = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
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
