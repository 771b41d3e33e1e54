// The program's UTF-8 text to and from the UTF-16 of Windows' wide
// functions. Windows only.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace sys {

// Wide text for the system's calls. Traits of its own keep the C++ runtime's
// prebuilt wide string out of the program (all of its members, some 35 KiB):
// only the members used are compiled in.
struct WideTraits : std::char_traits<wchar_t> {};
using WideString = std::basic_string<wchar_t, WideTraits>;

WideString Wide(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
template <class T, std::enable_if_t<std::is_same_v<T, WideString>, int> = 0>
std::string Narrow(const T& wide) {
  return Narrow(std::wstring_view(wide.data(), wide.size()));
}

}  // namespace sys
