#include "widgets/win32/Peers.h"
// After windows.h (through Peers.h), whose types it uses.
#include <commctrl.h>

namespace widgets::win32 {

WindowClass ProgressBarPeer::Class() const {
  // Common Controls registers the class on request.
  static const bool registered = [] {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_PROGRESS_CLASS;
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)registered;
  WindowClass c;
  c.name = PROGRESS_CLASSW;
  c.style = WS_CHILD;
  return c;
}

void ProgressBarPeer::SyncPosition() {
  if (!window_) return;
  const auto& bar = static_cast<const ProgressBar&>(control_);
  SendMessageW(window_, PBM_SETRANGE32, 0, bar.max());
  SendMessageW(window_, PBM_SETPOS, static_cast<WPARAM>(bar.position()), 0);
}

}  // namespace widgets::win32
