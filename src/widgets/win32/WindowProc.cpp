// The window procedures: forms, notebooks and pages (ContainerProc) hand
// their children's notifications to the children's peers; the folder list is
// subclassed for Enter.
#include "widgets/win32/Peer.h"

namespace widgets::win32 {

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace {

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

}  // namespace

void NativePeer::SubclassFolderList() {
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  baseProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FolderListProc)));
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
        SaveFocus();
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
    bool handled = false;
    // Whatever a handler throws stops here: nothing unwinds through Windows.
    peer->Guarded([&] { handled = peer->HandleContainerMessage(message, wParam, lParam, result); });
    if (handled) return result;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace widgets::win32
