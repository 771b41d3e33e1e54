// Labels, buttons, check boxes and radio buttons: texts on the face colour
// whose clicks go to the model.
#include "widgets/win32/Peers.h"

namespace widgets::win32 {

namespace {

// The design's font colour on the dialog's face; in a high-contrast scheme
// the link takes the system's colour for links.
bool FaceColors(const Control& control, HDC dc, HBRUSH& brush) {
  const std::uint32_t color = control.font.color;
  SetTextColor(dc, color == kWindowText ? GetSysColor(COLOR_WINDOWTEXT)
                   : HighContrast()     ? GetSysColor(COLOR_HOTLIGHT)
                                        : static_cast<COLORREF>(color & 0x00FFFFFFu));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  brush = GetSysColorBrush(COLOR_BTNFACE);
  return true;
}

void SetStyleBits(HWND window, LONG_PTR mask, LONG_PTR bits) {
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  const LONG_PTR wanted = (style & ~mask) | bits;
  if (wanted != style) SetWindowLongPtrW(window, GWL_STYLE, wanted);
}

void SetCheck(HWND window, bool checked) {
  if (window) SendMessageW(window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace

// SS_NOTIFY: clicks and the hand cursor.
WindowClass LabelPeer::Class() const {
  return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOTIFY, 0, false, true};
}

void LabelPeer::OnCommand(UINT code) {
  if (code == STN_CLICKED) Guarded([&] { control_.UserClick(); });
}

bool LabelPeer::Colors(HDC dc, HBRUSH& brush) const { return FaceColors(control_, dc, brush); }

Rect LabelPeer::Placement() const {
  if (flowed_) {
    // An empty label keeps the height of a line, as Windows sizes one.
    Rect at = flowedBounds_;
    if (at.width == 0) at.width = TextSize(" ").cx;
    return at;
  }
  Rect at = control_.bounds;
  const SIZE text = TextSize(control_.text());
  at.width = text.cx;
  at.height = text.cy;
  return at;
}

// One line never wraps, whatever the rounding of its width; more lines wrap
// at the label's width as the flow broke them.
void LabelPeer::FlowedLines(std::size_t lines) {
  SetStyleBits(window_, SS_TYPEMASK, lines > 1 ? SS_LEFT : SS_LEFTNOWORDWRAP);
}

WindowClass ButtonPeer::Class() const { return {L"BUTTON", BS_PUSHBUTTON, 0, true, true}; }

void ButtonPeer::OnCommand(UINT code) {
  if (code == BN_CLICKED) Guarded([&] { control_.UserClick(); });
}

bool ButtonPeer::Colors(HDC dc, HBRUSH& brush) const { return FaceColors(control_, dc, brush); }

void ButtonPeer::FlowedLines(std::size_t lines) {
  SetStyleBits(window_, BS_MULTILINE, lines > 1 ? BS_MULTILINE : 0);
}

WindowClass CheckBoxPeer::Class() const { return {L"BUTTON", BS_CHECKBOX, 0, true, true}; }

void CheckBoxPeer::SyncChecked() { SetCheck(window_, static_cast<CheckBox&>(control_).checked()); }

WindowClass RadioButtonPeer::Class() const { return {L"BUTTON", BS_RADIOBUTTON, 0, true, true}; }

void RadioButtonPeer::SyncChecked() {
  if (!window_) return;
  SetCheck(window_, static_cast<RadioButton&>(control_).checked());
  if (control_.parent()) UpdateRadioTabStops(state_, *control_.parent());
}

}  // namespace widgets::win32
