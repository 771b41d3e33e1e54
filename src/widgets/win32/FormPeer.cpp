// Forms: dialog-framed top-level windows at the dpi of their screen, painted
// by the model's canvas handler.
#include <algorithm>

#include "widgets/Contrast.h"
#include "widgets/win32/Peers.h"

namespace widgets::win32 {

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace {

// The form's canvas over a device context.
class DcCanvas : public Canvas {
 public:
  explicit DcCanvas(HDC dc) : dc_(dc), original_(dc, GetStockObject(BLACK_PEN)) {}
  DcCanvas(const DcCanvas&) = delete;
  DcCanvas& operator=(const DcCanvas&) = delete;

  // The form paints only its strip; in a high-contrast scheme its greys
  // run between the system's window and face colours.
  void SetPenColor(std::uint32_t bgr) override {
    if (highContrast_)
      bgr = StripColour(bgr, {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNFACE),
                              GetSysColor(COLOR_HOTLIGHT)});
    ScopedPen pen(CreatePen(PS_SOLID, 1, static_cast<COLORREF>(bgr & 0x00FFFFFFu)));
    SelectObject(dc_, pen.get());
    pen_ = std::move(pen);  // the pen before is no longer selected
  }
  void MoveTo(int x, int y) override { MoveToEx(dc_, x, y, nullptr); }
  void LineTo(int x, int y) override { ::LineTo(dc_, x, y); }

 private:
  HDC dc_;
  bool highContrast_ = HighContrast();
  ScopedPen pen_;  // deleted after the original is selected again
  ScopedSelectObject original_;
};

}  // namespace

void FormPeer::Create(HWND owner) {
  auto& form = static_cast<Form&>(control_);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_DLGMODALFRAME;
  // The screen, and so the dpi, is known once the window is on it: made
  // where the system's dpi puts it, then laid out for its own.
  form.SetDpi(WindowDpi(nullptr));
  RECT frame{0, 0, form.clientWidth, form.clientHeight};
  AdjustFrameForDpi(frame, style, exStyle, form.dpi());
  window_ =
      CreateWindowExW(exStyle, kFormClass, Wide(form.caption()).c_str(), style, form.outerLeft,
                      form.outerTop, frame.right - frame.left, frame.bottom - frame.top, owner,
                      nullptr, state_.instance, CreateParam());
  if (!window_) return;
  state_.byWindow[window_] = this;
  form.SetDpi(WindowDpi(window_));
  // A picture given before the window existed was made at the design's
  // scale; the screen's is known only now.
  for (const auto& c : form.controls())
    if (NativePeer* peer = state_.PeerOf(*c)) peer->Changed(*c, Property::Picture);
  Place(nullptr);
  // The system menu keeps moving and closing only.
  HMENU menu = GetSystemMenu(window_, FALSE);
  for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
    DeleteMenu(menu, command, MF_BYCOMMAND);
  if (!form.enabled()) EnableWindow(window_, FALSE);
}

// Sizes the window to its client area at the form's dpi and places it: at
// the rectangle Windows suggests, or else at the design place moved onto
// the work area of its monitor.
void FormPeer::Place(const RECT* suggested) {
  auto& form = static_cast<Form&>(control_);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
  const int clientHeight = form.clientHeight + grown_;
  RECT frame{0, 0, form.clientWidth, clientHeight};
  AdjustFrameForDpi(frame, style, exStyle, form.dpi());
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  const int left = suggested ? suggested->left : form.outerLeft;
  const int top = suggested ? suggested->top : form.outerTop;
  SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // Should the frame come out other than predicted, fix the client size.
  RECT client;
  GetClientRect(window_, &client);
  if (client.right != form.clientWidth || client.bottom != clientHeight) {
    width += form.clientWidth - client.right;
    height += clientHeight - client.bottom;
    SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (suggested) return;
  KeepOnScreen();
}

// Moved, never shrunk, as far as needed to lie on the work area of its
// monitor.
void FormPeer::KeepOnScreen() {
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

bool FormPeer::FlowsChildren() const {
  const auto& children = control_.children();
  return std::none_of(children.begin(), children.end(),
                      [](const Control* c) { return c->kind() == Kind::Notebook; });
}

void FormPeer::Grow(int grown) {
  if (grown == grown_) return;
  grown_ = grown;
  if (!window_) return;
  auto& form = static_cast<Form&>(control_);
  RECT frame{0, 0, form.clientWidth, form.clientHeight + grown_};
  AdjustFrameForDpi(frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)),
                    static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)), form.dpi());
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  KeepOnScreen();
}

void FormPeer::ChangeDpi(int dpi, const RECT& suggested) {
  auto& form = static_cast<Form&>(control_);
  form.SetDpi(dpi);
  {
    Mirroring mirroring(state_);
    // The texts measured anew in the fonts of this dpi, then every window
    // placed.
    std::vector<Control*> containers{&control_};
    for (std::size_t i = 0; i < containers.size(); ++i) {
      Control* c = containers[i];
      if (NativePeer* peer = state_.PeerOf(*c); peer && peer->FlowsChildren()) Reflow(state_, *c);
      containers.insert(containers.end(), c->children().begin(), c->children().end());
    }
    std::vector<Control*> pending(control_.children().begin(), control_.children().end());
    while (!pending.empty()) {
      Control* c = pending.back();
      pending.pop_back();
      if (NativePeer* peer = state_.PeerOf(*c)) peer->ApplyLayout();
      pending.insert(pending.end(), c->children().begin(), c->children().end());
    }
  }
  Place(&suggested);
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void FormPeer::Paint(HDC dc) {
  {
    DcCanvas canvas(dc);
    auto& form = static_cast<Form&>(control_);
    Guarded([&] { form.Paint(canvas); });
  }
  ContainerPeer::Paint(dc);
}

bool FormPeer::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_SETFOCUS:
      // The focus fell on the form itself (a control with it was hidden).
      RestoreFocus();
      return true;
    case WM_CLOSE: {
      auto& form = static_cast<Form&>(control_);
      Guarded([&] { form.Close(); });
      return true;
    }
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
      // The colour scheme may have changed: the strip and the link anew.
      RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      return false;
    case WM_DPICHANGED:
      if (lParam) ChangeDpi(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return true;
    case WM_ACTIVATE:
      // What a dialog does: remember the focus on leaving, restore it on return.
      if (LOWORD(wParam) == WA_INACTIVE) {
        SaveFocus();
      } else {
        RestoreFocus();
      }
      return true;
    case WM_COMMAND:
      // Enter, which the dialog manager sends as IDOK without a control:
      // the focused push button is pressed. No button is the default.
      if (LOWORD(wParam) == IDOK && !lParam) {
        PressFocusedButton();
        return true;
      }
      return ContainerPeer::OnMessage(message, wParam, lParam, result);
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
      return ContainerPeer::OnMessage(message, wParam, lParam, result);
  }
}

}  // namespace widgets::win32
