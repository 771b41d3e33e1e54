#include <algorithm>

#include "package/Package.h"
#include "sys/Text.h"

namespace package {
namespace {

// Blanks and control characters of any kind, not only ASCII ones.
bool IsBlankOrControl(char16_t c) {
  return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0x1680 || (c >= 0x2000 && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202F) || c == 0x205F || c == 0x3000 || c == 0xFEFF ||
         c == 0xFFFD;  // what an invalid sequence decodes to
}

}  // namespace

std::string MailtoAddress(const std::string& email) {
  if (std::count(email.begin(), email.end(), '@') != 1) return {};
  for (const char16_t c : sys::Utf8ToUtf16(email))
    if (IsBlankOrControl(c)) return {};
  std::string address = "mailto:";
  for (const char ch : email) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '?':
      case '&':
      case '%':
      case '"':
      case '<':
      case '>':
        return {};
      default:
        break;
    }
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '@';
    if (plain) {
      address += ch;
    } else {
      // By hand: a printf would bring its floating-point formatting along.
      const char* const hex = "0123456789ABCDEF";
      address += '%';
      address += hex[(c >> 4) & 0xF];
      address += hex[c & 0xF];
    }
  }
  return address;
}

}  // namespace package
