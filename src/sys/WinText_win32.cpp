/*
 * Converts between the program's UTF-8 and Windows' wide text by copying UTF-16 units through
 * Utf8ToUtf16 and Utf16ToUtf8.
 */
#include "sys/Text.h"
#include "sys/WinText.h"

namespace sys {

sys::WideString Wide(std::string_view utf8) {
  const std::u16string text = Utf8ToUtf16(utf8);
  return sys::WideString(text.begin(), text.end());
}

std::string Narrow(std::wstring_view wide) {
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

}  // namespace sys
