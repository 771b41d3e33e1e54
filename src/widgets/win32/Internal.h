// Pieces the Win32 back-end's source files share.
#pragma once

#include <windows.h>

#include <string>

#include "sys/DynamicFn.h"
#include "sys/WinText.h"
#include "widgets/Application.h"

namespace widgets::win32 {

using sys::DynamicFn;
using sys::Narrow;
using sys::Wide;

// The dpi a window is shown at; without a window (or before Windows 10), the
// system's.
int WindowDpi(HWND window);

// AdjustWindowRectEx for a window at `dpi`, where Windows can tell.
void AdjustFrameForDpi(RECT& frame, DWORD style, DWORD exStyle, int dpi);

// A modal message box owned by `owner` (may be null), centred on the screen,
// laid out for `dpi` with `font`.
Answer RunMessageBox(HINSTANCE instance, HWND owner, const MessageRequest& request, HFONT font,
                     int dpi);

}  // namespace widgets::win32
