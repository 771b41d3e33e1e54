#include "sys/TextFile.h"

#include "sys/Text.h"

namespace sys {

// The platform's part: its own ANSI code page, and decoding with a code page.
unsigned SystemAnsiCodePage();
std::string DecodeCodePage(std::string_view bytes, unsigned codePage);

namespace {

const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

unsigned chosenCodePage = 0;  // 0: the system's

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.compare(0, mark.size(), mark) == 0;
}

// Length of the well-formed UTF-8 sequence at `i`, or 0 when there is none.
std::size_t SequenceAt(std::string_view s, std::size_t i) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return 1;
  std::size_t length = 0;
  // The second byte's range is narrower after a few leads: that is what
  // rules out overlong forms, surrogates and code points past U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (s.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[i + k]);
    if (c < low || c > high) return 0;
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

// Valid UTF-8 kept as it is; every byte that starts no valid sequence
// becomes U+FFFD.
std::string RepairUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t length = SequenceAt(s, i);
    if (length == 0) {
      out += kReplacement;
      ++i;
    } else {
      out.append(s.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string DecodeUtf16(std::string_view body, bool bigEndian) {
  std::u16string units;
  units.reserve(body.size() / 2);
  for (std::size_t i = 0; i + 1 < body.size(); i += 2) {
    const unsigned first = static_cast<unsigned char>(body[i]);
    const unsigned second = static_cast<unsigned char>(body[i + 1]);
    units += static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
  }
  std::string text = Utf16ToUtf8(units);  // lone surrogates become U+FFFD
  // Half a code unit is no character, but dropping it would hide the damage.
  if (body.size() % 2 != 0) text += kReplacement;
  return text;
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = SequenceAt(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

TextEncoding DetectTextEncoding(std::string_view bytes) {
  if (StartsWith(bytes, "\xFF\xFE")) return TextEncoding::Utf16Le;
  if (StartsWith(bytes, "\xFE\xFF")) return TextEncoding::Utf16Be;
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return TextEncoding::Utf8Mark;
  // Plain ASCII is the same in every encoding; 8-bit text almost never
  // happens to form valid multi-byte sequences.
  bool multiByte = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = SequenceAt(bytes, i);
    if (length == 0) return TextEncoding::Ansi;
    multiByte = multiByte || length > 1;
    i += length;
  }
  return multiByte ? TextEncoding::Utf8 : TextEncoding::Ansi;
}

std::string DecodeTextFile(std::string_view bytes) {
  switch (DetectTextEncoding(bytes)) {
    case TextEncoding::Utf16Le:
      return DecodeUtf16(bytes.substr(2), false);
    case TextEncoding::Utf16Be:
      return DecodeUtf16(bytes.substr(2), true);
    case TextEncoding::Utf8Mark:
      return RepairUtf8(bytes.substr(3));
    case TextEncoding::Utf8:
      return std::string(bytes);
    case TextEncoding::Ansi:
      break;
  }
  return AnsiToUtf8(bytes);
}

unsigned AnsiCodePage() { return chosenCodePage != 0 ? chosenCodePage : SystemAnsiCodePage(); }

void SetAnsiCodePage(unsigned codePage) { chosenCodePage = codePage; }

std::string AnsiToUtf8(std::string_view bytes) { return DecodeCodePage(bytes, AnsiCodePage()); }

}  // namespace sys
