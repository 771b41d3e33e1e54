#include "widgets/win32/Win32Backend.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"
#include "widgets/win32/Internal.h"

namespace widgets {
namespace win32 {

std::wstring Wide(std::string_view utf8) {
  const std::u16string text = sys::Utf8ToUtf16(utf8);
  return std::wstring(text.begin(), text.end());
}

std::string Narrow(std::wstring_view wide) {
  return sys::Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

std::wstring WindowTextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

HFONT CreateComponentFont(const Font& font, const wchar_t* face) {
  return CreateFontW(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                     font.underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

namespace {

// Functions of newer Windows versions are looked up, never imported: the
// program must start on Windows XP.
template <class Function>
Function UserFunction(const char* name) {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  FARPROC found = user ? GetProcAddress(user, name) : nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kDesignDpi;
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

namespace {

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

constexpr wchar_t kFormClass[] = L"QuorrelForm";
constexpr wchar_t kPanelClass[] = L"QuorrelPanel";

// The page of a notebook sits this far inside it; the band above holds the
// tabs of the original design, which this program never shows.
constexpr int kPageLeft = 4;
constexpr int kPageTop = 24;
constexpr int kFolderRowHeight = 16;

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

bool ContainsFocus(HWND window) {
  HWND focus = GetFocus();
  return window && focus && (focus == window || IsChild(window, focus));
}

// The first control that Tab would reach inside `container`, looking into
// visible, enabled control parents (the notebook and its shown page).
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

void SetStyleBit(HWND window, LONG_PTR bit, bool on) {
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  const LONG_PTR wanted = on ? (style | bit) : (style & ~bit);
  if (wanted != style) SetWindowLongPtrW(window, GWL_STYLE, wanted);
}

// The form's canvas over a device context.
class DcCanvas : public Canvas {
 public:
  explicit DcCanvas(HDC dc) : dc_(dc), original_(SelectObject(dc, GetStockObject(BLACK_PEN))) {}
  ~DcCanvas() override {
    SelectObject(dc_, original_);
    if (pen_) DeleteObject(pen_);
  }
  DcCanvas(const DcCanvas&) = delete;
  DcCanvas& operator=(const DcCanvas&) = delete;

  void SetPenColor(std::uint32_t bgr) override {
    HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(bgr & 0x00FFFFFFu));
    SelectObject(dc_, pen);
    if (pen_) DeleteObject(pen_);
    pen_ = pen;
  }
  void MoveTo(int x, int y) override { MoveToEx(dc_, x, y, nullptr); }
  void LineTo(int x, int y) override { ::LineTo(dc_, x, y); }

 private:
  HDC dc_;
  HGDIOBJ original_;
  HPEN pen_ = nullptr;
};

}  // namespace

class NativePeer;

struct BackendState {
  HINSTANCE instance = nullptr;
  std::vector<std::unique_ptr<NativePeer>> peers;
  std::unordered_map<HWND, NativePeer*> byWindow;
  std::unordered_map<const Control*, NativePeer*> byControl;
  std::vector<NativePeer*> forms;
  std::map<std::tuple<int, bool, bool, bool>, HFONT> fonts;
  int scalableFace = -1;  // whether kScalableFace exists; -1 not yet asked
  // Above 0 while the model is being copied into the windows: the
  // notifications this raises are not user actions.
  int mirroring = 0;
  bool closing = false;
  int nextId = 1000;  // clear of IDOK, IDCANCEL and the other dialog ids
  bool comReady = false;

  ~BackendState();
  // The font of a control at `dpi`; font.height is already scaled.
  HFONT FontFor(const Font& font, int dpi);
  NativePeer* PeerOf(HWND window) const {
    auto it = byWindow.find(window);
    return it == byWindow.end() ? nullptr : it->second;
  }
  NativePeer* PeerOf(const Control& control) const {
    auto it = byControl.find(&control);
    return it == byControl.end() ? nullptr : it->second;
  }
  NativePeer& Adopt(Control& control);
  void BuildChildren(NativePeer& parent);
};

namespace {

class Mirroring {
 public:
  explicit Mirroring(BackendState& state) : state_(state) { ++state_.mirroring; }
  ~Mirroring() { --state_.mirroring; }
  Mirroring(const Mirroring&) = delete;
  Mirroring& operator=(const Mirroring&) = delete;

 private:
  BackendState& state_;
};

LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK FolderListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace

// The native side of one control. Images have no window of their own: the
// parent draws them.
class NativePeer : public Peer {
 public:
  NativePeer(BackendState& state, Control& control) : state_(state), control_(control) {}
  ~NativePeer() override {
    if (picture_) DeleteObject(picture_);
  }

  BackendState& state() { return state_; }
  Control& control() { return control_; }
  HWND window() const { return window_; }
  int id() const { return id_; }

  void CreateForm(HWND owner);
  void Create(HWND parent, bool groupStart);
  void UpdateRadioTabStops();
  // The form moved to a screen of another dpi: everything laid out again,
  // the window at `suggested`.
  void ChangeDpi(int dpi, const RECT& suggested);

  void Changed(Control& control, Property what) override;
  void Command(UINT code);
  bool Colors(HDC dc, HBRUSH& brush) const;
  void DrawItem(const DRAWITEMSTRUCT& item) const;
  void DrawPicture(HDC dc) const;
  bool HandleContainerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void OpenChosenFolder();
  void RestoreFocus();

  WNDPROC baseProc = nullptr;

 private:
  bool ShouldShow() const;
  void Paint(HDC dc);
  void FocusFirst();
  void Guarded(const std::function<void()>& action);

  void ApplyText();
  void ApplyEnabled();
  void ApplyVisible();
  void ApplyChecked();
  void ApplyItems();
  void ApplyActivePage();
  void ApplyPicture();
  void ApplyLines();
  void ApplyFocus();
  void SyncCombo();
  void SyncEditText();
  void FitLabel();
  void FitDropDown();
  void InvalidatePicture();
  HWND ParentWindow() const;
  int Scale(int designValue) const;
  HFONT ControlFont() const;
  Rect Placement() const;
  void ApplyLayout();
  void PlaceForm(const RECT* suggested);

  BackendState& state_;
  Control& control_;
  HWND window_ = nullptr;
  int id_ = 0;
  HWND savedFocus_ = nullptr;
  std::vector<std::string> shownItems_;  // the rows the native box holds
  HBITMAP picture_ = nullptr;
  int pictureWidth_ = 0, pictureHeight_ = 0;  // as shown, at the form's dpi
};

BackendState::~BackendState() {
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

NativePeer& BackendState::Adopt(Control& control) {
  peers.push_back(std::make_unique<NativePeer>(*this, control));
  NativePeer& peer = *peers.back();
  byControl[&control] = &peer;
  control.peer = &peer;
  return peer;
}

// Children are made in keyboard order, since the order of creation is the
// order Tab follows; controls that take no focus come first, as designed.
void BackendState::BuildChildren(NativePeer& parent) {
  std::vector<Control*> children = parent.control().children();
  auto key = [](const Control* c) { return c->tabOrder < 0 ? -1 : c->tabOrder; };
  std::stable_sort(children.begin(), children.end(),
                   [&](const Control* a, const Control* b) { return key(a) < key(b); });
  HWND parentWindow = parent.window();
  bool first = true;
  bool previousRadio = false;
  for (Control* child : children) {
    NativePeer& peer = Adopt(*child);
    const bool radio = child->kind() == Kind::RadioButton;
    // Each run of radio buttons is a group of its own for the arrow keys.
    peer.Create(parentWindow, first || !radio || !previousRadio);
    if (peer.window()) {
      first = false;
      previousRadio = radio;
    }
    BuildChildren(peer);
  }
  parent.UpdateRadioTabStops();
}

void NativePeer::CreateForm(HWND owner) {
  auto& form = static_cast<Form&>(control_);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_DLGMODALFRAME;
  // The screen, and so the dpi, is known once the window is on it: made
  // where the system's dpi puts it, then laid out for its own.
  form.SetDpi(WindowDpi(nullptr));
  RECT frame{0, 0, form.clientWidth, form.clientHeight};
  AdjustFrameForDpi(frame, style, exStyle, form.dpi());
  window_ = CreateWindowExW(exStyle, kFormClass, Wide(form.caption()).c_str(), style,
                            form.outerLeft, form.outerTop, frame.right - frame.left,
                            frame.bottom - frame.top, owner, nullptr, state_.instance, this);
  if (!window_) return;
  state_.byWindow[window_] = this;
  form.SetDpi(WindowDpi(window_));
  PlaceForm(nullptr);
  // The system menu keeps moving and closing only.
  HMENU menu = GetSystemMenu(window_, FALSE);
  for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
    DeleteMenu(menu, command, MF_BYCOMMAND);
  if (!form.enabled()) EnableWindow(window_, FALSE);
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
// below the band of tabs.
Rect NativePeer::Placement() const {
  if (control_.kind() == Kind::Page && control_.parent()) {
    const Rect& book = control_.parent()->bounds;
    const int side = Scale(kPageLeft), top = Scale(kPageTop);
    return {side, top, book.width - 2 * side, book.height - top - side};
  }
  return control_.bounds;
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
  switch (control_.kind()) {
    case Kind::Label:
      FitLabel();
      break;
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

bool NativePeer::ShouldShow() const {
  if (!control_.visible()) return false;
  if (control_.kind() == Kind::Page && control_.parent())
    return static_cast<const Notebook*>(control_.parent())->ActivePageControl() == &control_;
  return true;
}

HWND NativePeer::ParentWindow() const {
  for (Control* p = control_.parent(); p; p = p->parent())
    if (NativePeer* peer = state_.PeerOf(*p))
      if (peer->window()) return peer->window();
  return nullptr;
}

void NativePeer::Create(HWND parent, bool groupStart) {
  Control& c = control_;
  DWORD style = WS_CHILD;
  DWORD exStyle = 0;
  const wchar_t* windowClass = nullptr;
  const Rect at = Placement();
  bool focusable = true;
  bool panel = false;
  switch (c.kind()) {
    case Kind::Label:
      windowClass = L"STATIC";
      style |= SS_LEFTNOWORDWRAP | SS_NOTIFY;  // SS_NOTIFY: clicks and the hand cursor
      focusable = false;
      break;
    case Kind::Button:
      windowClass = L"BUTTON";
      style |= BS_PUSHBUTTON;
      break;
    case Kind::RadioButton:
      windowClass = L"BUTTON";
      style |= BS_RADIOBUTTON;  // not automatic: the model decides the checks
      break;
    case Kind::CheckBox:
      windowClass = L"BUTTON";
      style |= BS_CHECKBOX;
      break;
    case Kind::Edit:
      windowClass = L"EDIT";
      style |= ES_LEFT | ES_AUTOHSCROLL;
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    case Kind::ComboBox:
      windowClass = L"COMBOBOX";
      style |= CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL;
      break;
    case Kind::DriveComboBox:
      windowClass = L"COMBOBOX";
      style |= CBS_DROPDOWNLIST | WS_VSCROLL;
      break;
    case Kind::Memo: {
      const auto& memo = static_cast<const Memo&>(c);
      windowClass = L"EDIT";
      // No horizontal scrolling: the lines wrap at the right edge.
      style |= ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL;
      if (memo.readOnly) style |= ES_READONLY;
      if (memo.verticalScrollBar) style |= WS_VSCROLL;
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    }
    case Kind::ListBox:
    case Kind::FileListBox:
      windowClass = L"LISTBOX";
      style |= LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    case Kind::DirectoryListBox:
      windowClass = L"LISTBOX";
      style |= LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
      exStyle |= WS_EX_CLIENTEDGE;
      break;
    case Kind::Notebook:
    case Kind::Page:
      windowClass = kPanelClass;
      style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
      exStyle |= WS_EX_CONTROLPARENT;  // Tab walks into it
      focusable = false;
      panel = true;
      break;
    case Kind::Image:
    case Kind::Form:
      return;
  }
  if (ShouldShow()) style |= WS_VISIBLE;
  if (!c.enabled()) style |= WS_DISABLED;
  if (focusable && c.tabStop) style |= WS_TABSTOP;
  if (groupStart) style |= WS_GROUP;

  std::wstring text;
  switch (c.kind()) {
    case Kind::Label:
    case Kind::Button:
    case Kind::RadioButton:
    case Kind::CheckBox:
    case Kind::Edit:
      text = Wide(c.text());
      break;
    default:
      break;
  }
  id_ = state_.nextId++;
  window_ = CreateWindowExW(exStyle, windowClass, text.c_str(), style, at.left, at.top, at.width,
                            at.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
                            state_.instance, panel ? this : nullptr);
  if (!window_) return;
  state_.byWindow[window_] = this;
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), FALSE);

  switch (c.kind()) {
    case Kind::Label:
      FitLabel();
      break;
    case Kind::RadioButton:
    case Kind::CheckBox:
      ApplyChecked();
      break;
    case Kind::ComboBox:
    case Kind::DriveComboBox:
      FitDropDown();
      ApplyItems();
      SyncCombo();
      break;
    case Kind::Memo:
      ApplyLines();
      break;
    case Kind::DirectoryListBox:
      SendMessageW(window_, LB_SETITEMHEIGHT, 0, Scale(kFolderRowHeight));
      SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      baseProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FolderListProc)));
      ApplyItems();
      break;
    case Kind::ListBox:
    case Kind::FileListBox:
      ApplyItems();
      break;
    default:
      break;
  }
}

// Only the checked radio button of a group is a tab stop (Tab enters the
// group at its choice, the arrows move within it); with none checked, the
// first one is.
void NativePeer::UpdateRadioTabStops() {
  bool anyChecked = false;
  for (Control* child : control_.children())
    if (child->kind() == Kind::RadioButton && static_cast<RadioButton*>(child)->checked())
      anyChecked = true;
  bool first = true;
  for (Control* child : control_.children()) {
    if (child->kind() != Kind::RadioButton) continue;
    NativePeer* peer = state_.PeerOf(*child);
    if (!peer || !peer->window()) continue;
    const bool checked = static_cast<RadioButton*>(child)->checked();
    SetStyleBit(peer->window(), WS_TABSTOP, child->tabStop && (checked || (!anyChecked && first)));
    first = false;
  }
}

void NativePeer::FitLabel() {
  std::wstring text = Wide(control_.text());
  if (text.empty()) text = L" ";
  RECT size{0, 0, 0, 0};
  HDC dc = GetDC(window_);
  HGDIOBJ old = SelectObject(dc, ControlFont());
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &size, DT_CALCRECT | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
  SetWindowPos(window_, nullptr, 0, 0, size.right, size.bottom,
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

void NativePeer::Changed(Control&, Property what) {
  if (state_.closing) return;
  Mirroring mirroring(state_);
  switch (what) {
    case Property::Text:
      ApplyText();
      break;
    case Property::Enabled:
      ApplyEnabled();
      break;
    case Property::Visible:
      ApplyVisible();
      break;
    case Property::Checked:
      ApplyChecked();
      break;
    case Property::Items:
      ApplyItems();
      break;
    case Property::ItemIndex:
      if (control_.kind() == Kind::DirectoryListBox) {
        if (window_)
          SendMessageW(window_, LB_SETCURSEL,
                       static_cast<WPARAM>(static_cast<DirectoryListBox&>(control_).itemIndex()),
                       0);
      } else {
        SyncCombo();
      }
      break;
    case Property::ActivePage:
      ApplyActivePage();
      break;
    case Property::Picture:
      ApplyPicture();
      break;
    case Property::Lines:
      ApplyLines();
      break;
    case Property::Focus:
      ApplyFocus();
      break;
  }
}

void NativePeer::ApplyText() {
  if (!window_) return;
  switch (control_.kind()) {
    case Kind::Form:
    case Kind::Label:
    case Kind::Button:
    case Kind::RadioButton:
    case Kind::CheckBox:
    case Kind::Edit:
      SyncEditText();
      if (control_.kind() == Kind::Label) FitLabel();
      break;
    case Kind::ComboBox:
    case Kind::DriveComboBox:
      SyncCombo();
      break;
    default:
      break;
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
  const bool hadFocus = ContainsFocus(window_);
  EnableWindow(window_, control_.enabled() ? TRUE : FALSE);
  if (hadFocus && !control_.enabled()) FocusFirst();
}

void NativePeer::ApplyVisible() {
  if (control_.kind() == Kind::Image) {
    InvalidatePicture();
    return;
  }
  if (control_.kind() == Kind::Form || !window_) return;  // forms: ShowForm and HideForm
  const bool show = ShouldShow();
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
      const bool samePrefix =
          items.size() >= shownItems_.size() &&
          std::equal(shownItems_.begin(), shownItems_.end(), items.begin(),
                     [](const std::string& a, const std::string& b) { return a == b; });
      if (items.size() == shownItems_.size()) {
        for (std::size_t i = 0; i < items.size(); ++i) {
          if (items[i] == shownItems_[i]) continue;
          SendMessageW(window_, CB_DELETESTRING, i, 0);
          SendMessageW(window_, CB_INSERTSTRING, i,
                       reinterpret_cast<LPARAM>(Wide(items[i]).c_str()));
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
      SyncCombo();
      break;
    }
    case Kind::ListBox:
    case Kind::FileListBox: {
      SendMessageW(window_, LB_RESETCONTENT, 0, 0);
      for (const auto& item : static_cast<ListBox&>(control_).items())
        SendMessageW(window_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
      break;
    }
    case Kind::DirectoryListBox: {
      auto& list = static_cast<DirectoryListBox&>(control_);
      SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
      SendMessageW(window_, LB_RESETCONTENT, 0, 0);
      for (const auto& row : list.rows()) {
        const LRESULT at = SendMessageW(window_, LB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(Wide(row.label).c_str()));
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
    if (shown != wanted || WindowTextOf(window_) != text)
      SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(wanted), 0);
    return;
  }
  if (control_.kind() == Kind::DriveComboBox) {
    if (shown != -1) SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return;
  }
  if (WindowTextOf(window_) == text) return;
  if (shown != -1) SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetWindowTextW(window_, text.c_str());
}

void NativePeer::ApplyActivePage() {
  if (!window_) return;
  const bool hadFocus = ContainsFocus(window_);
  HWND shownPage = nullptr;
  // Show the new page before hiding the old one, so nothing flashes through.
  for (Control* page : control_.children()) {
    NativePeer* peer = state_.PeerOf(*page);
    if (!peer || !peer->window() || !peer->ShouldShow()) continue;
    ShowWindow(peer->window(), SW_SHOWNA);
    shownPage = peer->window();
  }
  for (Control* page : control_.children()) {
    NativePeer* peer = state_.PeerOf(*page);
    if (peer && peer->window() && !peer->ShouldShow()) ShowWindow(peer->window(), SW_HIDE);
  }
  if (!hadFocus) return;
  if (HWND first = shownPage ? FirstTabItem(shownPage) : nullptr) {
    SetFocus(first);
  } else {
    FocusFirst();
  }
}

void NativePeer::ApplyPicture() {
  if (control_.kind() != Kind::Image) return;
  if (picture_) DeleteObject(picture_);
  picture_ = nullptr;
  pictureWidth_ = pictureHeight_ = 0;
  const Bitmap* bitmap = static_cast<Image&>(control_).picture();
  if (bitmap) {
    // At the form's scale, and only the part the box shows.
    Form* form = control_.form();
    const Bitmap shown = ScaleBitmap(*bitmap, form ? form->dpi() : kDesignDpi,
                                     control_.bounds.width, control_.bounds.height);
    if (shown.width > 0 && shown.height > 0) {
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = shown.width;
      info.bmiHeader.biHeight = -shown.height;  // rows top-down, as the model keeps them
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      void* bits = nullptr;
      picture_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
      // 0x00RRGGBB in memory is blue, green, red, 0: the DIB's own layout.
      if (picture_ && bits) {
        std::memcpy(bits, shown.pixels.data(), shown.pixels.size() * sizeof(std::uint32_t));
        pictureWidth_ = shown.width;
        pictureHeight_ = shown.height;
      }
    }
  }
  InvalidatePicture();
}

void NativePeer::InvalidatePicture() {
  HWND parent = ParentWindow();
  if (!parent) return;
  const Rect& b = control_.bounds;
  RECT area{b.left, b.top, b.left + b.width, b.top + b.height};
  InvalidateRect(parent, &area, TRUE);
}

void NativePeer::DrawPicture(HDC dc) const {
  if (!picture_ || !control_.visible()) return;
  // From the top-left corner, already scaled and cut at the box's edges.
  const Rect& b = control_.bounds;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, picture_);
  BitBlt(dc, b.left, b.top, pictureWidth_, pictureHeight_, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void NativePeer::ApplyLines() {
  if (!window_ || control_.kind() != Kind::Memo) return;
  const auto& memo = static_cast<Memo&>(control_);
  const auto& lines = memo.lines();
  std::wstring all;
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

void NativePeer::ApplyFocus() {
  if (!window_ || control_.kind() == Kind::Form) return;
  if (!IsWindowVisible(window_) || !IsWindowEnabled(window_)) return;
  HWND root = GetAncestor(window_, GA_ROOT);
  if (GetActiveWindow() == root) {
    SetFocus(window_);
  } else if (NativePeer* form = state_.PeerOf(root)) {
    form->savedFocus_ = window_;  // taken up when the form is activated
  }
}

void NativePeer::FocusFirst() {
  HWND root = window_ ? GetAncestor(window_, GA_ROOT) : nullptr;
  if (!root || GetActiveWindow() != root) return;
  HWND first = FirstTabItem(root);
  SetFocus(first ? first : root);
}

void NativePeer::RestoreFocus() {
  HWND target = savedFocus_;
  if (!target || !IsChild(window_, target) || !IsWindowVisible(target) || !IsWindowEnabled(target))
    target = FirstTabItem(window_);
  SetFocus(target ? target : window_);
}

void NativePeer::Guarded(const std::function<void()>& action) {
  // Nothing may unwind through the window procedure.
  try {
    action();
  } catch (const std::exception& error) {
    if (Form* form = control_.form()) form->app().ShowException(error);
  } catch (...) {
  }
}

void NativePeer::Command(UINT code) {
  if (state_.mirroring || state_.closing) return;
  switch (control_.kind()) {
    case Kind::Button:
    case Kind::CheckBox:
    case Kind::RadioButton:
      if (code == BN_CLICKED) Guarded([&] { control_.UserClick(); });
      break;
    case Kind::Label:
      if (code == STN_CLICKED) Guarded([&] { control_.UserClick(); });
      break;
    case Kind::Edit:
      if (code == EN_CHANGE) {
        const std::string typed = Narrow(WindowTextOf(window_));
        Guarded([&] { static_cast<Edit&>(control_).UserType(typed); });
        Mirroring mirroring(state_);
        SyncEditText();  // the model may have refused or changed the text
      }
      break;
    case Kind::ComboBox:
    case Kind::DriveComboBox: {
      auto& box = static_cast<ComboBox&>(control_);
      if (code == CBN_SELCHANGE) {
        const int chosen = static_cast<int>(SendMessageW(window_, CB_GETCURSEL, 0, 0));
        Guarded([&] { box.UserSelect(chosen); });
      } else if (code == CBN_EDITCHANGE && control_.kind() == Kind::ComboBox) {
        const std::string typed = Narrow(WindowTextOf(window_));
        Guarded([&] { box.UserType(typed); });
      } else {
        break;
      }
      Mirroring mirroring(state_);
      SyncCombo();
      break;
    }
    case Kind::DirectoryListBox: {
      auto& list = static_cast<DirectoryListBox&>(control_);
      const int row = static_cast<int>(SendMessageW(window_, LB_GETCURSEL, 0, 0));
      if (code == LBN_SELCHANGE) Guarded([&] { list.UserSelect(row); });
      if (code == LBN_DBLCLK) Guarded([&] { list.UserOpen(row); });
      break;
    }
    default:
      break;
  }
}

void NativePeer::OpenChosenFolder() {
  if (state_.mirroring || state_.closing) return;
  const int row = static_cast<int>(SendMessageW(window_, LB_GETCURSEL, 0, 0));
  Guarded([&] { static_cast<DirectoryListBox&>(control_).UserOpen(row); });
}

bool NativePeer::Colors(HDC dc, HBRUSH& brush) const {
  switch (control_.kind()) {
    case Kind::Label:
    case Kind::Button:
    case Kind::RadioButton:
    case Kind::CheckBox: {
      const std::uint32_t color = control_.font.color;
      SetTextColor(dc, color == kWindowText ? GetSysColor(COLOR_WINDOWTEXT)
                                            : static_cast<COLORREF>(color & 0x00FFFFFFu));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      brush = GetSysColorBrush(COLOR_BTNFACE);
      return true;
    }
    case Kind::Edit:
    case Kind::Memo:
      // Read-only and disabled edit boxes keep the window colour.
      SetTextColor(dc, GetSysColor(control_.enabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      brush = GetSysColorBrush(COLOR_WINDOW);
      return true;
    default:
      return false;
  }
}

// A row of the folder list: indented by its level, behind a small folder.
void NativePeer::DrawItem(const DRAWITEMSTRUCT& item) const {
  if (item.itemID == static_cast<UINT>(-1)) return;
  HDC dc = item.hDC;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

  const int level = static_cast<int>(SendMessageW(window_, LB_GETITEMDATA, item.itemID, 0));
  const LRESULT length = SendMessageW(window_, LB_GETTEXTLEN, item.itemID, 0);
  std::wstring label(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
  SendMessageW(window_, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(label.data()));
  label.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));

  const int rowHeight = item.rcItem.bottom - item.rcItem.top;
  int x = item.rcItem.left + Scale(2) + std::max(level, 0) * Scale(8);
  const int top = item.rcItem.top + (rowHeight - Scale(11)) / 2;
  HBRUSH paper = CreateSolidBrush(RGB(255, 224, 120));
  HBRUSH edge = CreateSolidBrush(RGB(128, 96, 0));
  const RECT flap{x, top, x + Scale(6), top + Scale(3)};
  const RECT body{x, top + Scale(2), x + Scale(14), top + Scale(11)};
  FillRect(dc, &flap, paper);
  FrameRect(dc, &flap, edge);
  FillRect(dc, &body, paper);
  FrameRect(dc, &body, edge);
  DeleteObject(paper);
  DeleteObject(edge);
  x += Scale(18);

  RECT text{x, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
}

void NativePeer::Paint(HDC dc) {
  if (control_.kind() == Kind::Notebook) {
    // The page area's raised frame; its band of tabs stays empty.
    RECT frame;
    GetClientRect(window_, &frame);
    frame.top = Scale(kPageTop) - Scale(kPageLeft);
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    return;
  }
  if (control_.kind() == Kind::Form) {
    DcCanvas canvas(dc);
    auto& form = static_cast<Form&>(control_);
    Guarded([&] { form.Paint(canvas); });
  }
  // Images lie on their parent's face, above its own painting.
  for (Control* child : control_.children())
    if (child->kind() == Kind::Image)
      if (NativePeer* peer = state_.PeerOf(*child)) peer->DrawPicture(dc);
}

bool NativePeer::HandleContainerMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_COMMAND: {
      // Without a control, or with a dialog id such as the IDOK and IDCANCEL
      // that Enter and Esc send: nothing to press.
      NativePeer* child = lParam ? state_.PeerOf(reinterpret_cast<HWND>(lParam)) : nullptr;
      if (child && child->id() == LOWORD(wParam)) child->Command(HIWORD(wParam));
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      NativePeer* child = state_.PeerOf(reinterpret_cast<HWND>(lParam));
      HBRUSH brush = nullptr;
      if (!child || !child->Colors(reinterpret_cast<HDC>(wParam), brush)) return false;
      result = reinterpret_cast<LRESULT>(brush);
      return true;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      NativePeer* child = state_.PeerOf(item->hwndItem);
      if (!child || child->control().kind() != Kind::DirectoryListBox) return false;
      child->DrawItem(*item);
      result = TRUE;
      return true;
    }
    case WM_SETCURSOR: {
      NativePeer* child = state_.PeerOf(reinterpret_cast<HWND>(wParam));
      if (!child || !child->control().handCursor || LOWORD(lParam) != HTCLIENT) return false;
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      result = TRUE;
      return true;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      Paint(dc);
      EndPaint(window_, &paint);
      return true;
    }
    case WM_PRINTCLIENT: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT all;
      GetClientRect(window_, &all);
      FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
      Paint(dc);
      return true;
    }
    case WM_SETFOCUS:
      // The focus fell on a container (a control with it was hidden):
      // hand it on to a control.
      if (control_.kind() == Kind::Form) {
        RestoreFocus();
      } else if (HWND first = FirstTabItem(GetAncestor(window_, GA_ROOT))) {
        SetFocus(first);
      }
      return true;
    default:
      break;
  }
  if (control_.kind() != Kind::Form) return false;
  switch (message) {
    case WM_CLOSE: {
      auto& form = static_cast<Form&>(control_);
      Guarded([&] { form.Close(); });
      return true;
    }
    case WM_DPICHANGED:
      if (lParam) ChangeDpi(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return true;
    case WM_ACTIVATE:
      // What a dialog does: remember the focus on leaving, restore it on return.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window_, focus)) savedFocus_ = focus;
      } else {
        RestoreFocus();
      }
      return true;
    case WM_NEXTDLGCTL: {
      HWND focus = GetFocus();
      HWND target =
          LOWORD(lParam)
              ? reinterpret_cast<HWND>(wParam)
              : GetNextDlgTabItem(window_, IsChild(window_, focus) ? focus : nullptr, wParam != 0);
      if (target) {
        if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
          SendMessageW(target, EM_SETSEL, 0, -1);
        SetFocus(target);
      }
      return true;
    }
    default:
      return false;
  }
}

namespace {

LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    if (!(create->style & WS_CHILD)) {
      // Caption and frame follow the dpi as well where Windows does not do
      // so by itself (per-monitor awareness before version 2).
      using EnableScalingFn = BOOL(WINAPI*)(HWND);
      static const auto enableScaling = UserFunction<EnableScalingFn>("EnableNonClientDpiScaling");
      if (enableScaling) enableScaling(window);
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
  auto* peer = reinterpret_cast<NativePeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (peer && !peer->state().closing && peer->window() == window) {
    LRESULT result = 0;
    if (peer->HandleContainerMessage(message, wParam, lParam, result)) return result;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The folder list opens the chosen row on Enter as on a double-click; in a
// dialog the list would otherwise never see Enter.
LRESULT CALLBACK FolderListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* peer = reinterpret_cast<NativePeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!peer || !peer->baseProc) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_GETDLGCODE && lParam) {
    const auto* pending = reinterpret_cast<const MSG*>(lParam);
    if (pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN)
      return CallWindowProcW(peer->baseProc, window, message, wParam, lParam) | DLGC_WANTALLKEYS;
  }
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    peer->OpenChosenFolder();
    return 0;
  }
  return CallWindowProcW(peer->baseProc, window, message, wParam, lParam);
}

void RegisterClasses(HINSTANCE instance) {
  for (const wchar_t* name : {kFormClass, kPanelClass}) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(instance, name, &existing)) continue;
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof(cls);
    cls.lpfnWndProc = ContainerProc;
    cls.hInstance = instance;
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    cls.lpszClassName = name;
    RegisterClassExW(&cls);
  }
}

// ShellExecuteW may hand the request to shell extensions, which want COM on
// the calling thread. ole32 comes from the system folder by its full path.
void PrepareCom(bool& ready) {
  if (ready) return;
  ready = true;
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH - 12) return;
  const std::wstring path = std::wstring(folder, length) + L"\\ole32.dll";
  HMODULE ole = LoadLibraryW(path.c_str());
  if (!ole) return;
  using CoInitializeExFn = HRESULT(WINAPI*)(LPVOID, DWORD);
  FARPROC found = GetProcAddress(ole, "CoInitializeEx");
  if (!found) return;
  auto init = reinterpret_cast<CoInitializeExFn>(reinterpret_cast<void (*)()>(found));
  constexpr DWORD kApartmentThreaded = 0x2, kDisableOle1Dde = 0x4;
  init(nullptr, kApartmentThreaded | kDisableOle1Dde);
}

}  // namespace
}  // namespace win32

using win32::BackendState;
using win32::NativePeer;

Win32Backend::Win32Backend() : state_(std::make_unique<BackendState>()) {
  state_->instance = GetModuleHandleW(nullptr);
  InitCommonControls();
  win32::RegisterClasses(state_->instance);
}

Win32Backend::~Win32Backend() {
  state_->closing = true;
  // Owned dialogs go with their owner; the main form is the first.
  for (auto it = state_->forms.rbegin(); it != state_->forms.rend(); ++it)
    if (IsWindow((*it)->window())) DestroyWindow((*it)->window());
}

void Win32Backend::Realize(Form& form) {
  if (state_->PeerOf(form)) return;
  win32::Mirroring mirroring(*state_);
  HWND owner = nullptr;
  if (Form* main = form.app().mainForm(); main && main != &form)
    if (NativePeer* mainPeer = state_->PeerOf(*main)) owner = mainPeer->window();
  NativePeer& peer = state_->Adopt(form);
  state_->forms.push_back(&peer);
  peer.CreateForm(owner);
  if (peer.window()) state_->BuildChildren(peer);
}

void Win32Backend::ShowForm(Form& form) {
  NativePeer* peer = state_->PeerOf(form);
  if (!peer || !peer->window()) return;
  ShowWindow(peer->window(), SW_SHOW);
  SetForegroundWindow(peer->window());
  UpdateWindow(peer->window());
}

void Win32Backend::HideForm(Form& form) {
  NativePeer* peer = state_->PeerOf(form);
  if (!peer || !peer->window()) return;
  ShowWindow(peer->window(), SW_HIDE);
  // Wakes the loop, which ends once the application is terminated.
  PostMessageW(nullptr, WM_NULL, 0, 0);
}

void Win32Backend::ProcessMessage(MSG& msg) {
  if (msg.hwnd) {
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    NativePeer* peer = root ? state_->PeerOf(root) : nullptr;
    if (peer && peer->control().kind() == Kind::Form && IsDialogMessageW(root, &msg)) return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void Win32Backend::RunLoop(Application& app) {
  MSG msg;
  while (!app.terminated()) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    ProcessMessage(msg);
  }
}

Answer Win32Backend::ShowMessage(const MessageRequest& request) {
  // Owned by the active form, or else the main form; every other form is
  // disabled while the box is up.
  HWND owner = nullptr;
  HWND active = GetActiveWindow();
  if (NativePeer* peer = active ? state_->PeerOf(active) : nullptr;
      peer && peer->control().kind() == Kind::Form && IsWindowVisible(active))
    owner = active;
  if (!owner && !state_->forms.empty() && IsWindowVisible(state_->forms.front()->window()))
    owner = state_->forms.front()->window();
  std::vector<HWND> disabled;
  for (NativePeer* form : state_->forms) {
    HWND window = form->window();
    if (window && window != owner && IsWindowVisible(window) && IsWindowEnabled(window)) {
      EnableWindow(window, FALSE);
      disabled.push_back(window);
    }
  }
  const int dpi = win32::WindowDpi(owner);
  Font font;
  font.height = ScaleForDpi(font.height, dpi);
  const Answer answer =
      win32::RunMessageBox(state_->instance, owner, request, state_->FontFor(font, dpi), dpi);
  for (HWND window : disabled) EnableWindow(window, TRUE);
  return answer;
}

void Win32Backend::OpenWithShell(const std::string& target) {
  win32::PrepareCom(state_->comReady);
  HWND owner = state_->forms.empty() ? nullptr : state_->forms.front()->window();
  ShellExecuteW(owner, L"open", win32::Wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::unique_ptr<Bitmap> Win32Backend::ReadBitmap(const sys::FileSystem& fs,
                                                 const std::string& path) {
  // A missing or unreadable file reports its I/O error, as the reader would.
  std::string probe;
  if (const unsigned code = fs.ReadAll(path, probe)) throw sys::InOutError(code);
  HBITMAP loaded = static_cast<HBITMAP>(LoadImageW(nullptr, win32::Wide(path).c_str(), IMAGE_BITMAP,
                                                   0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  BITMAP info{};
  if (!loaded || !GetObjectW(loaded, sizeof info, &info) || info.bmWidth <= 0 ||
      info.bmHeight == 0) {
    if (loaded) DeleteObject(loaded);
    throw sys::Error("Bitmap ist ungültig");
  }
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->width = info.bmWidth;
  bitmap->height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  bitmap->pixels.resize(static_cast<std::size_t>(bitmap->width) *
                        static_cast<std::size_t>(bitmap->height));
  BITMAPINFO want{};
  want.bmiHeader.biSize = sizeof want.bmiHeader;
  want.bmiHeader.biWidth = bitmap->width;
  want.bmiHeader.biHeight = -bitmap->height;  // top-down rows
  want.bmiHeader.biPlanes = 1;
  want.bmiHeader.biBitCount = 32;
  want.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, loaded, 0, static_cast<UINT>(bitmap->height),
                             bitmap->pixels.data(), &want, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(loaded);
  if (rows != bitmap->height) throw sys::Error("Bitmap ist ungültig");
  for (auto& p : bitmap->pixels) p &= 0x00FFFFFFu;  // BGRA in memory is 0x00RRGGBB
  return bitmap;
}

HWND Win32Backend::WindowOf(const Control& control) const {
  NativePeer* peer = state_->PeerOf(control);
  return peer ? peer->window() : nullptr;
}

}  // namespace widgets
