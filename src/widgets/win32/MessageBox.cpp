// The modal message boxes. They are built here rather than taken from
// MessageBoxW because the button texts must be the German "&Ja" and "&Nein"
// whatever language the system has.
#include <algorithm>
#include <vector>

#include "widgets/BoxLayout.h"
#include "widgets/Flow.h"
#include "widgets/win32/Internal.h"
#include "widgets/win32/Scoped.h"

namespace widgets::win32 {

namespace {

// Pixels at 96 dpi.
constexpr int kMargin = 12;
constexpr int kMaxTextWidth = 400;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

struct BoxState {
  const MessageRequest* request;
  HFONT font;
  HINSTANCE instance;
  int dpi;
  int Scale(int value) const { return ScaleForDpi(value, dpi); }
};

// Dialog results are kept clear of 0 and -1, which report a failure.
constexpr INT_PTR kResultYes = 100;
constexpr INT_PTR kResultNo = 101;
constexpr INT_PTR kResultOk = 102;

INT_PTR ResultFor(const MessageRequest& request, int command) {
  if (request.kind != BoxKind::Question) return kResultOk;
  return command == IDYES ? kResultYes : kResultNo;
}

HWND AddControl(HWND box, const BoxState& state, const wchar_t* cls, const wchar_t* text,
                DWORD style, int id, const RECT& at) {
  HWND control =
      CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, at.left, at.top,
                      at.right - at.left, at.bottom - at.top, box,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), state.instance, nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
  return control;
}

Rect RectOf(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

RECT ToRECT(const Rect& r) { return {r.left, r.top, r.left + r.width, r.top + r.height}; }

// Widths of the box's text on its device context, for WrapText.
class BoxMeasure : public TextMeasure {
 public:
  explicit BoxMeasure(HDC dc) : dc_(dc) {}
  int Width(const FlowItem&, std::string_view text) const override {
    const sys::WideString wide = Wide(std::string(text));
    RECT size{0, 0, 0, 0};
    DrawTextW(dc_, wide.c_str(), static_cast<int>(wide.size()), &size,
              DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
    return size.right - size.left;
  }
  int LineHeight(const FlowItem&) const override { return 0; }
  int TextIndent(const FlowItem&) const override { return 0; }

 private:
  HDC dc_;
};

// The text broken into lines no wider than `width`, with Windows' line
// ends, for an edit control that does not wrap by itself: every character
// stays in sight, a name longer than a line included.
sys::WideString BrokenForEdit(HDC dc, const std::string& text, int width) {
  sys::WideString out;
  for (const std::string& line : WrapText(text, width, FlowItem{}, BoxMeasure(dc)))
    out += (out.empty() ? L"" : L"\r\n") + Wide(line);
  return out;
}

void BuildBox(HWND box, const BoxState& state) {
  const MessageRequest& request = *state.request;
  SetWindowTextW(box, Wide(request.caption).c_str());
  const sys::WideString text = Wide(request.text);
  const wchar_t* iconName = request.kind == BoxKind::Question ? IDI_WARNING
                            : request.kind == BoxKind::Error  ? IDI_ERROR
                                                              : nullptr;
  const bool question = request.kind == BoxKind::Question;

  BoxMetrics metrics;
  metrics.margin = state.Scale(kMargin);
  metrics.iconSize = iconName ? GetSystemMetrics(SM_CXICON) : 0;
  metrics.buttons = question ? 2 : 1;
  metrics.buttonWidth = state.Scale(kButtonWidth);
  metrics.buttonHeight = state.Scale(kButtonHeight);
  metrics.buttonGap = state.Scale(kButtonGap);
  metrics.buttonSpace = state.Scale(2);
  metrics.maxTextWidth = state.Scale(kMaxTextWidth);
  metrics.scrollBarWidth = GetSystemMetrics(SM_CXVSCROLL);
  RECT frame{0, 0, 0, 0};
  AdjustFrameForDpi(frame, static_cast<DWORD>(GetWindowLongPtrW(box, GWL_STYLE)),
                    static_cast<DWORD>(GetWindowLongPtrW(box, GWL_EXSTYLE)), state.dpi);
  metrics.frameWidth = frame.right - frame.left;
  metrics.frameHeight = frame.bottom - frame.top;

  // Measured as the static control wraps it; the edit control that scrolls
  // wraps alike.
  const ScopedGetDC dc(box);
  const ScopedSelectObject font(dc, state.font);
  const auto measure = [&](int width) {
    RECT size{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &size,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX);
    return Size{size.right - size.left, size.bottom - size.top};
  };

  // On the monitor of the window it belongs to.
  HWND owner = GetWindow(box, GW_OWNER);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(owner ? owner : box, MONITOR_DEFAULTTOPRIMARY),
                       &monitor)) {
    monitor.rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    monitor.rcWork = monitor.rcMonitor;
  }
  const BoxLayout layout =
      LayOutBox(metrics, measure, RectOf(monitor.rcMonitor), RectOf(monitor.rcWork));

  if (iconName) {
    HWND icon = AddControl(box, state, L"STATIC", nullptr, SS_ICON, -1, ToRECT(layout.icon));
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, iconName)), 0);
  }
  if (layout.scrolls) {
    // Too long for the screen: every line stays there to read, scroll and
    // copy; a read-only edit shows on the face colour, as the static would.
    const int lineWidth = layout.text.width - metrics.scrollBarWidth - state.Scale(2);
    HWND edit = AddControl(box, state, L"EDIT", BrokenForEdit(dc, request.text, lineWidth).c_str(),
                           ES_MULTILINE | ES_AUTOHSCROLL | ES_READONLY | WS_VSCROLL | WS_TABSTOP,
                           -1, ToRECT(layout.text));
    SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  } else {
    AddControl(box, state, L"STATIC", text.c_str(), SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, -1,
               ToRECT(layout.text));
  }

  HWND first = nullptr;
  std::size_t next = 0;
  auto addButton = [&](const wchar_t* caption, int id, DWORD style) {
    HWND button = AddControl(box, state, L"BUTTON", caption, style | WS_TABSTOP, id,
                             ToRECT(layout.buttons[next++]));
    if (style & BS_DEFPUSHBUTTON) first = button;
  };
  if (question) {
    const bool no = request.defaultNo;
    addButton(L"&Ja", IDYES, (no ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON) | WS_GROUP);
    // Esc and the close box answer no.
    addButton(L"&Nein", IDCANCEL, no ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    SendMessageW(box, DM_SETDEFID, no ? IDCANCEL : IDYES, 0);
  } else {
    addButton(L"OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP);
    SendMessageW(box, DM_SETDEFID, IDOK, 0);
  }

  SetWindowPos(box, nullptr, layout.window.left, layout.window.top, layout.window.width,
               layout.window.height, SWP_NOZORDER | SWP_NOACTIVATE);
  SetFocus(first);
}

INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* state = reinterpret_cast<BoxState*>(lParam);
      SetWindowLongPtrW(box, DWLP_USER, lParam);
      BuildBox(box, *state);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDYES || id == IDOK || id == IDCANCEL || id == IDNO) {
        auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(box, DWLP_USER));
        EndDialog(box, ResultFor(*state->request, id));
        return TRUE;
      }
      return FALSE;
    }
    case WM_CLOSE: {
      auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(box, DWLP_USER));
      EndDialog(box, ResultFor(*state->request, IDCANCEL));
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

Answer RunMessageBox(HINSTANCE instance, HWND owner, const MessageRequest& request, HFONT font,
                     int dpi) {
  // An empty in-memory template: no menu, the standard dialog class, no
  // title; WM_INITDIALOG fills in the rest in pixels.
  std::vector<DWORD> storage(
      (sizeof(DLGTEMPLATE) + 3 * sizeof(WORD) + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
  auto* tpl = reinterpret_cast<DLGTEMPLATE*>(storage.data());
  tpl->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFOREGROUND;
  tpl->dwExtendedStyle = 0;
  tpl->cdit = 0;

  if (request.kind == BoxKind::Error) MessageBeep(MB_ICONHAND);
  BoxState state{&request, font, instance, dpi};
  const INT_PTR result =
      DialogBoxIndirectParamW(instance, tpl, owner, BoxProc, reinterpret_cast<LPARAM>(&state));
  if (request.kind != BoxKind::Question) return Answer::Ok;
  return result == kResultYes ? Answer::Yes : Answer::No;
}

}  // namespace widgets::win32
