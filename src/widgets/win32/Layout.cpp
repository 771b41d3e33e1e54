// Places, sizes and fonts at the dpi of the screen a form is on.
#include "widgets/win32/Peer.h"
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <algorithm>

namespace widgets::win32 {

namespace {

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

// The design's face; bitmap sizes of it exist for 96 dpi only, so at other
// scales its TrueType twin draws, where Windows has it.
constexpr wchar_t kDesignFace[] = L"MS Sans Serif";
constexpr wchar_t kScalableFace[] = L"Microsoft Sans Serif";

int CALLBACK FoundFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool HasFontFamily(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  EnumFontFamiliesExW(screen, &wanted, FoundFamily, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

}  // namespace

int WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto forWindow = UserFunction<GetDpiForWindowFn>("GetDpiForWindow");
  if (window && forWindow)
    if (const UINT dpi = forWindow(window)) return static_cast<int>(dpi);
  return SystemDpi();
}

void AdjustFrameForDpi(RECT& frame, DWORD style, DWORD exStyle, int dpi) {
  using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto forDpi = UserFunction<AdjustForDpiFn>("AdjustWindowRectExForDpi");
  RECT adjusted = frame;
  if (forDpi && forDpi(&adjusted, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
    frame = adjusted;
    return;
  }
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
}

HFONT CreateComponentFont(const Font& font, const wchar_t* face) {
  return CreateFontW(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                     font.underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

BackendState::~BackendState() {
  if (measuring) DeleteDC(measuring);
  for (auto& entry : fonts) DeleteObject(entry.second);
}

HFONT BackendState::FontFor(const Font& font, int dpi) {
  const bool designDpi = dpi == kDesignDpi;
  const auto key = std::make_tuple(font.height, font.bold, font.underline, designDpi);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  if (!designDpi && scalableFace < 0) scalableFace = HasFontFamily(kScalableFace) ? 1 : 0;
  HFONT made =
      CreateComponentFont(font, designDpi || scalableFace != 1 ? kDesignFace : kScalableFace);
  fonts.emplace(key, made);
  return made;
}

// Sizes the window to its client area at the form's dpi and places it: at
// the rectangle Windows suggests, or else at the design place moved onto
// the work area of its monitor.
void NativePeer::PlaceForm(const RECT* suggested) {
  auto& form = static_cast<Form&>(control_);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
  RECT frame{0, 0, form.clientWidth, form.clientHeight};
  AdjustFrameForDpi(frame, style, exStyle, form.dpi());
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  const int left = suggested ? suggested->left : form.outerLeft;
  const int top = suggested ? suggested->top : form.outerTop;
  SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // Should the frame come out other than predicted, fix the client size.
  RECT client;
  GetClientRect(window_, &client);
  if (client.right != form.clientWidth || client.bottom != form.clientHeight) {
    width += form.clientWidth - client.right;
    height += form.clientHeight - client.bottom;
    SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (suggested) return;
  RECT outer;
  GetWindowRect(window_, &outer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromRect(&outer, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  const RECT& work = monitor.rcWork;
  const Rect on =
      KeepOnWorkArea({outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top},
                     {work.left, work.top, work.right - work.left, work.bottom - work.top});
  if (on.left != outer.left || on.top != outer.top)
    SetWindowPos(window_, nullptr, on.left, on.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void NativePeer::ChangeDpi(int dpi, const RECT& suggested) {
  auto& form = static_cast<Form&>(control_);
  form.SetDpi(dpi);
  {
    Mirroring mirroring(state_);
    std::vector<Control*> pending(control_.children().begin(), control_.children().end());
    while (!pending.empty()) {
      Control* c = pending.back();
      pending.pop_back();
      if (NativePeer* peer = state_.PeerOf(*c)) peer->ApplyLayout();
      pending.insert(pending.end(), c->children().begin(), c->children().end());
    }
  }
  PlaceForm(&suggested);
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

int NativePeer::Scale(int designValue) const {
  Form* form = control_.form();
  return form ? form->Scale(designValue) : designValue;
}

HFONT NativePeer::ControlFont() const {
  Form* form = control_.form();
  return state_.FontFor(control_.font, form ? form->dpi() : kDesignDpi);
}

// Where the native window goes in its parent: a page fills its notebook
// below the band of tabs; a label is as large as its text.
Rect NativePeer::Placement() const {
  if (control_.kind() == Kind::Page && control_.parent()) {
    const Rect& book = control_.parent()->bounds;
    const int side = Scale(kPageLeft), top = Scale(kPageTop);
    return {side, top, book.width - 2 * side, book.height - top - side};
  }
  Rect at = control_.bounds;
  if (control_.kind() == Kind::Label) {
    const SIZE text = LabelSize();
    at.width = text.cx;
    at.height = text.cy;
  }
  return at;
}

// Measured on a memory DC of the screen's kind: the same pixels as on the
// label's own, without fetching one for every label.
SIZE NativePeer::LabelSize() const {
  std::wstring text = Wide(control_.text());
  if (text.empty()) text = L" ";
  if (!state_.measuring) state_.measuring = CreateCompatibleDC(nullptr);
  RECT size{0, 0, 0, 0};
  HGDIOBJ old = SelectObject(state_.measuring, ControlFont());
  DrawTextW(state_.measuring, text.c_str(), static_cast<int>(text.size()), &size,
            DT_CALCRECT | DT_EXPANDTABS);
  SelectObject(state_.measuring, old);
  return {size.right, size.bottom};
}

// Place, size and font again, after a change of dpi.
void NativePeer::ApplyLayout() {
  if (control_.kind() == Kind::Image) {
    ApplyPicture();
    return;
  }
  if (!window_ || control_.kind() == Kind::Form) return;
  const Rect at = Placement();
  SetWindowPos(window_, nullptr, at.left, at.top, at.width, at.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), TRUE);
  Fit();
}

// The sizes that follow from the font besides a label's (in Placement): a
// drop-down box's from its rows, the folder list's rows.
void NativePeer::Fit() {
  switch (control_.kind()) {
    case Kind::ComboBox:
    case Kind::DriveComboBox:
      FitDropDown();
      break;
    case Kind::DirectoryListBox:
      SendMessageW(window_, LB_SETITEMHEIGHT, 0, Scale(kFolderRowHeight));
      break;
    default:
      break;
  }
}

void NativePeer::FitLabel() {
  const SIZE size = LabelSize();
  SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A drop-down box's window height includes its list; the list shows
// dropDownCount rows.
void NativePeer::FitDropDown() {
  const int rows = std::max(1, static_cast<ComboBox&>(control_).dropDownCount);
  const int rowHeight = static_cast<int>(SendMessageW(window_, CB_GETITEMHEIGHT, 0, 0));
  RECT closed;
  GetWindowRect(window_, &closed);
  SetWindowPos(window_, nullptr, 0, 0, control_.bounds.width,
               closed.bottom - closed.top + rows * rowHeight + 2,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(window_, CB_SETMINVISIBLE, static_cast<WPARAM>(rows), 0);
}

}  // namespace widgets::win32
