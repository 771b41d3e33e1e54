// Pieces the Win32 back-end's source files share.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "widgets/Application.h"

namespace widgets::win32 {

std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
std::wstring WindowTextOf(HWND window);

// The components' font: "MS Sans Serif" (the font mapper picks a similar one
// where it is missing) at the given pixel height. The caller deletes it.
HFONT CreateComponentFont(const Font& font);

// A modal message box owned by `owner` (may be null), centred on the screen.
Answer RunMessageBox(HINSTANCE instance, HWND owner, const MessageRequest& request, HFONT font);

}  // namespace widgets::win32
