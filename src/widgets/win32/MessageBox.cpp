// The modal message boxes. They are built here rather than taken from
// MessageBoxW because the button texts must be the German "&Ja" and "&Nein"
// whatever language the system has.
#include <algorithm>
#include <vector>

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

void BuildBox(HWND box, const BoxState& state) {
  const MessageRequest& request = *state.request;
  SetWindowTextW(box, Wide(request.caption).c_str());
  const int margin = state.Scale(kMargin);
  const int buttonWidth = state.Scale(kButtonWidth);
  const int buttonHeight = state.Scale(kButtonHeight);
  const int buttonGap = state.Scale(kButtonGap);
  const std::wstring text = Wide(request.text);

  // Measure the text as the static control will wrap it.
  RECT textRect{0, 0, state.Scale(kMaxTextWidth), 0};
  {
    const ScopedGetDC dc(box);
    const ScopedSelectObject font(dc, state.font);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  }
  const int textWidth = textRect.right - textRect.left;
  const int textHeight = textRect.bottom - textRect.top;

  const wchar_t* iconName = request.kind == BoxKind::Question ? IDI_WARNING
                            : request.kind == BoxKind::Error  ? IDI_ERROR
                                                              : nullptr;
  const int iconSize = iconName ? GetSystemMetrics(SM_CXICON) : 0;
  const int textLeft = margin + (iconName ? iconSize + margin : 0);
  const int contentHeight = std::max(textHeight, iconSize);
  const int textTop = margin + (contentHeight - textHeight) / 2;

  const bool question = request.kind == BoxKind::Question;
  const int buttons = question ? 2 : 1;
  const int buttonsWidth = buttons * buttonWidth + (buttons - 1) * buttonGap;
  const int clientWidth = std::max(textLeft + textWidth + margin, buttonsWidth + 2 * margin);
  const int buttonsTop = margin + contentHeight + margin + state.Scale(2);
  const int clientHeight = buttonsTop + buttonHeight + margin;

  if (iconName) {
    HWND icon = AddControl(box, state, L"STATIC", nullptr, SS_ICON, -1,
                           {margin, margin, margin + iconSize, margin + iconSize});
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, iconName)), 0);
  }
  AddControl(box, state, L"STATIC", text.c_str(), SS_LEFT | SS_NOPREFIX, -1,
             {textLeft, textTop, textLeft + textWidth, textTop + textHeight});

  int x = (clientWidth - buttonsWidth) / 2;
  HWND first = nullptr;
  auto addButton = [&](const wchar_t* caption, int id, DWORD style) {
    HWND button = AddControl(box, state, L"BUTTON", caption, style | WS_TABSTOP, id,
                             {x, buttonsTop, x + buttonWidth, buttonsTop + buttonHeight});
    x += buttonWidth + buttonGap;
    if (!first) first = button;
  };
  if (question) {
    addButton(L"&Ja", IDYES, BS_DEFPUSHBUTTON | WS_GROUP);
    addButton(L"&Nein", IDCANCEL, BS_PUSHBUTTON);  // Esc and the close box answer no
    SendMessageW(box, DM_SETDEFID, IDYES, 0);
  } else {
    addButton(L"OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP);
    SendMessageW(box, DM_SETDEFID, IDOK, 0);
  }

  RECT frame{0, 0, clientWidth, clientHeight};
  AdjustFrameForDpi(frame, static_cast<DWORD>(GetWindowLongPtrW(box, GWL_STYLE)),
                    static_cast<DWORD>(GetWindowLongPtrW(box, GWL_EXSTYLE)), state.dpi);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  SetWindowPos(box, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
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
