// The program's UTF-8 text to and from the UTF-16 of Windows' wide
// functions. Windows only.
#pragma once

#include <string>
#include <string_view>

namespace sys {

std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

}  // namespace sys
