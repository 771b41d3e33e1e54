// Containers: the window procedure of forms, notebooks and pages, which
// hands the children's notifications to the children's peers; the notebook
// and its pages.
#include "widgets/win32/Peers.h"

namespace widgets::win32 {

namespace {

// The page of a notebook sits this far inside it; the band above holds the
// tabs of the original design, which this program never shows.
constexpr int kPageLeft = 4;
constexpr int kPageTop = 24;

// Panels: Tab walks into them.
constexpr WindowClass kPanel{kPanelClass, WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT,
                             false, false};

}  // namespace

void* ContainerPeer::CreateParam() { return this; }

bool ContainerPeer::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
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
      if (!child || !child->DrawItem(*item)) return false;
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
      // The focus fell on a panel (a control with it was hidden): hand it on
      // to a control.
      if (HWND first = FirstTabItem(GetAncestor(window_, GA_ROOT))) SetFocus(first);
      return true;
    default:
      return false;
  }
}

void ContainerPeer::Paint(HDC dc) {
  for (Control* child : control_.children())
    if (NativePeer* peer = state_.PeerOf(*child)) peer->DrawOn(dc);
}

LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    if (!(create->style & WS_CHILD)) {
      // Caption and frame follow the dpi as well where Windows does not do
      // so by itself (per-monitor awareness before version 2).
      static const DynamicFn<BOOL(WINAPI*)(HWND)> enableScaling(L"user32.dll",
                                                                 "EnableNonClientDpiScaling");
      if (enableScaling) enableScaling(window);
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // The CreateParam of a ContainerPeer.
  auto* peer = static_cast<ContainerPeer*>(
      reinterpret_cast<void*>(GetWindowLongPtrW(window, GWLP_USERDATA)));
  if (peer && !peer->state().closing && peer->window() == window) {
    LRESULT result = 0;
    bool handled = false;
    // Whatever a handler throws stops here: nothing unwinds through Windows.
    peer->Guarded([&] { handled = peer->OnMessage(message, wParam, lParam, result); });
    if (handled) return result;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

WindowClass NotebookPeer::Class() const { return kPanel; }

void NotebookPeer::Paint(HDC dc) {
  RECT frame;
  GetClientRect(window_, &frame);
  frame.top = Scale(kPageTop) - Scale(kPageLeft);
  DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
}

void NotebookPeer::SyncActivePage() {
  if (!window_) return;
  const bool hadFocus = ContainsFocus(window_);
  HWND shownPage = nullptr;
  // Show the new page before hiding the old one, so nothing flashes through.
  for (Control* page : control_.children()) {
    NativePeer* peer = state_.PeerOf(*page);
    if (!peer || !peer->ShouldShow()) continue;
    if (!peer->window()) peer->Materialize();
    if (!peer->window()) continue;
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

WindowClass PagePeer::Class() const { return kPanel; }

bool PagePeer::ShouldShow() const {
  if (!control_.visible()) return false;
  return !control_.parent() ||
         static_cast<const Notebook*>(control_.parent())->ActivePageControl() == &control_;
}

Rect PagePeer::Placement() const {
  if (!control_.parent()) return control_.bounds;
  const Rect& book = control_.parent()->bounds;
  const int side = Scale(kPageLeft), top = Scale(kPageTop);
  return {side, top, book.width - 2 * side, book.height - top - side};
}

}  // namespace widgets::win32
