// Making a control's native window from its kind.
#include <algorithm>
#include <iterator>

#include "widgets/win32/Peer.h"

namespace widgets::win32 {

namespace {

// What the window of each kind is made of. Radio buttons and check boxes are
// not automatic: the model decides the checks.
struct NativeKind {
  Kind kind;
  const wchar_t* windowClass;  // nullptr: no window of its own
  DWORD style;
  DWORD exStyle;
  bool focusable;
  bool captioned;  // the window text is the control's text
};

constexpr DWORD kListStyle = LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
constexpr DWORD kPanelStyle = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;

constexpr NativeKind kNativeKinds[] = {
    {Kind::Form, nullptr, 0, 0, false, false},  // CreateForm
    // SS_NOTIFY: clicks and the hand cursor.
    {Kind::Label, L"STATIC", SS_LEFTNOWORDWRAP | SS_NOTIFY, 0, false, true},
    {Kind::Button, L"BUTTON", BS_PUSHBUTTON, 0, true, true},
    {Kind::RadioButton, L"BUTTON", BS_RADIOBUTTON, 0, true, true},
    {Kind::CheckBox, L"BUTTON", BS_CHECKBOX, 0, true, true},
    {Kind::Edit, L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, true, true},
    {Kind::ComboBox, L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 0, true, false},
    // No horizontal scrolling: the lines wrap at the right edge.
    {Kind::Memo, L"EDIT", ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL, WS_EX_CLIENTEDGE, true, false},
    {Kind::ListBox, L"LISTBOX", kListStyle, WS_EX_CLIENTEDGE, true, false},
    {Kind::FileListBox, L"LISTBOX", kListStyle, WS_EX_CLIENTEDGE, true, false},
    {Kind::Image, nullptr, 0, 0, false, false},  // drawn by its parent
    // Panels: Tab walks into them.
    {Kind::Notebook, kPanelClass, kPanelStyle, WS_EX_CONTROLPARENT, false, false},
    {Kind::Page, kPanelClass, kPanelStyle, WS_EX_CONTROLPARENT, false, false},
    {Kind::DirectoryListBox, L"LISTBOX",
     LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | kListStyle, WS_EX_CLIENTEDGE, true, false},
    {Kind::DriveComboBox, L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 0, true, false},
};

const NativeKind& NativeKindOf(Kind kind) { return kNativeKinds[static_cast<std::size_t>(kind)]; }

// The enum's order is the table's.
constexpr bool TableFollowsKinds() {
  for (std::size_t i = 0; i < std::size(kNativeKinds); ++i)
    if (static_cast<std::size_t>(kNativeKinds[i].kind) != i) return false;
  return true;
}
static_assert(TableFollowsKinds(), "kNativeKinds must list the kinds in their order");
static_assert(std::size(kNativeKinds) == static_cast<std::size_t>(Kind::DriveComboBox) + 1);

// The order of creation is the order Tab follows; controls that take no
// focus come first, as designed.
std::vector<Control*> KeyboardOrder(const Control& parent) {
  std::vector<Control*> children = parent.children();
  auto key = [](const Control* c) { return c->tabOrder < 0 ? -1 : c->tabOrder; };
  std::stable_sort(children.begin(), children.end(),
                   [&](const Control* a, const Control* b) { return key(a) < key(b); });
  return children;
}

}  // namespace

bool HasWindowText(Kind kind) { return NativeKindOf(kind).captioned; }

NativePeer& BackendState::Adopt(Control& control) {
  peers.push_back(std::make_unique<NativePeer>(*this, control));
  NativePeer& peer = *peers.back();
  byControl[&control] = &peer;
  control.peer = &peer;
  for (Control* child : control.children()) Adopt(*child);
  return peer;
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
  // A picture given before the window existed was made at the design's
  // scale; the screen's is known only now.
  for (const auto& c : form.controls())
    if (c->kind() == Kind::Image)
      if (NativePeer* peer = state_.PeerOf(*c)) peer->ApplyPicture();
  PlaceForm(nullptr);
  // The system menu keeps moving and closing only.
  HMENU menu = GetSystemMenu(window_, FALSE);
  for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
    DeleteMenu(menu, command, MF_BYCOMMAND);
  if (!form.enabled()) EnableWindow(window_, FALSE);
}

void NativePeer::Materialize() {
  if (!window_ && control_.kind() != Kind::Form) {
    if (!NativeKindOf(control_.kind()).windowClass || !ShouldShow()) return;
    Control* parent = control_.parent();
    NativePeer* parentPeer = parent ? state_.PeerOf(*parent) : nullptr;
    if (!parentPeer || !parentPeer->window()) return;
    // Its place on the keyboard path: after the sibling with a window that
    // comes before it, and before those that come after it, should they have
    // been shown first. Each run of radio buttons is a group of its own for
    // the arrow keys.
    const std::vector<Control*> order = KeyboardOrder(*parent);
    const auto self = std::find(order.begin(), order.end(), &control_);
    auto windowOf = [this](const Control* c) {
      const NativePeer* peer = state_.PeerOf(*c);
      return peer ? peer->window() : nullptr;
    };
    HWND before = nullptr;
    bool beforeRadio = false;
    for (auto it = order.begin(); it != self; ++it) {
      if (HWND sibling = windowOf(*it)) {
        before = sibling;
        beforeRadio = (*it)->kind() == Kind::RadioButton;
      }
    }
    const bool laterMade =
        self != order.end() && std::any_of(std::next(self), order.end(), windowOf);
    const bool radio = control_.kind() == Kind::RadioButton;
    Create(parentPeer->window(), laterMade ? (before ? before : HWND_TOP) : nullptr,
           !before || !radio || !beforeRadio);
    if (!window_) return;
    if (radio) parentPeer->UpdateRadioTabStops();
  }
  if (!window_) return;
  for (Control* child : KeyboardOrder(control_)) {
    NativePeer* peer = state_.PeerOf(*child);
    if (peer && !peer->window()) peer->Materialize();
  }
  UpdateRadioTabStops();
}

void NativePeer::Create(HWND parent, HWND insertAfter, bool groupStart) {
  Control& c = control_;
  const NativeKind& native = NativeKindOf(c.kind());
  DWORD style = WS_CHILD | native.style;
  if (c.kind() == Kind::Memo) {
    const auto& memo = static_cast<const Memo&>(c);
    if (memo.readOnly) style |= ES_READONLY;
    if (memo.verticalScrollBar) style |= WS_VSCROLL;
  }
  if (ShouldShow()) style |= WS_VISIBLE;
  if (!c.enabled()) style |= WS_DISABLED;
  if (native.focusable && c.tabStop) style |= WS_TABSTOP;
  if (groupStart) style |= WS_GROUP;

  const std::wstring text = native.captioned ? Wide(c.text()) : std::wstring();
  const bool panel = native.windowClass == kPanelClass;
  const Rect at = Placement();
  id_ = state_.nextId++;
  window_ = CreateWindowExW(native.exStyle, native.windowClass, text.c_str(), style, at.left,
                            at.top, at.width, at.height, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), state_.instance,
                            panel ? this : nullptr);
  if (!window_) return;
  state_.byWindow[window_] = this;
  // A new window goes to the end of the keyboard path.
  if (insertAfter)
    SetWindowPos(window_, insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont()), FALSE);
  if (c.kind() == Kind::DirectoryListBox) SubclassFolderList();
  Fit();
  // Each of these looks only at the kinds it concerns.
  ApplyChecked();
  ApplyItems();
  SyncCombo();
  ApplyLines();
}

}  // namespace widgets::win32
