#include "sys/FileSystem.h"

#include "sys/Text.h"

namespace sys {
namespace {

// Simple lower-case mapping of the letters that occur in the names players
// use: ASCII, Latin-1, Latin Extended-A (all of code page 1252), basic Greek
// and Cyrillic.
char16_t Lower(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
  if (c == 0x178) return 0xFF;
  const bool even = (c & 1) == 0;
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    return even ? static_cast<char16_t>(c + 1) : c;
  }
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
    return even ? c : static_cast<char16_t>(c + 1);
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
  return c;
}

}  // namespace

std::string FoldCase(std::string_view name) {
  bool plain = true;
  for (char ch : name) {
    if (static_cast<unsigned char>(ch) >= 0x80) {
      plain = false;
      break;
    }
  }
  if (plain) return AsciiLower(name);
  std::u16string wide = Utf8ToUtf16(name);
  for (char16_t& c : wide) c = Lower(c);
  return Utf16ToUtf8(wide);
}

bool ListBoxLess(const std::string& a, const std::string& b) {
  const std::string fa = FoldCase(a);
  const std::string fb = FoldCase(b);
  if (fa != fb) return fa < fb;
  return a < b;
}

}  // namespace sys
