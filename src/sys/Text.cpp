/*
 * Converts between 8-bit code pages, UTF-8 and UTF-16, and counts, cuts, checks and trims UTF-8
 * text. Two decoders work side by side. DecodeOne turns any bytes into code points, giving U+FFFD
 * for a bad lead, a cut-off sequence or a bad continuation, and always moves at least one byte.
 * Utf8SequenceLength accepts only well-formed sequences and backs the validity checks. Decode8Bit
 * and Utf16ToUtf8 build their output with AppendUtf8.
 */
#include "sys/Text.h"

namespace sys {
namespace {

// Code page 1252 characters 0x80..0x9F; the undefined ones map to themselves
// as Windows' own MultiByteToWideChar does.
const char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The code point's range chooses 1 to 4 bytes; U+00E9 gives 0xC3 0xA9, that is 0xC0 | 3 followed
// by 0x80 | 0x29.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one code point at `i`, advancing it; malformed input gives U+FFFD
// and consumes one byte so that decoding always makes progress.
char32_t DecodeOne(std::string_view s, std::size_t& i) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  int extra = 0;
  char32_t c = 0;
  if (b < 0x80) {
    ++i;
    return b;
  } else if ((b & 0xE0) == 0xC0) {
    extra = 1;
    c = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2;
    c = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3;
    c = b & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  // The whole sequence must fit. At i 0 of a 2-byte string, a lead that needs two more bytes fails
  // because 0 + 2 >= 2. s[i] itself must exist, so callers keep i < s.size().
  if (i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char cb = static_cast<unsigned char>(s[i + k]);
    if ((cb & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so a valid sequence that starts at the offending byte is
      // decoded next.
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (cb & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return c;
}

// Code page 1250 characters 0x80..0xFF, undefined ones mapped as above.
const char16_t kHigh1250[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

}  // namespace

namespace {

// 8-bit text through a code page: ASCII as it is, the upper half by `upper`.
template <class Upper>
std::string Decode8Bit(std::string_view bytes, Upper upper) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      AppendUtf8(out, upper(b));
    }
  }
  return out;
}

}  // namespace

// Only the bytes 0x80..0x9F are looked up, in the 32-entry table at index b - 0x80.
std::string Cp1252ToUtf8(std::string_view bytes) {
  // 0xA0 to 0xFF are the Latin-1 characters of the same number.
  return Decode8Bit(bytes,
                    [](unsigned char b) -> char32_t { return b < 0xA0 ? kHigh[b - 0x80] : b; });
}

std::string Cp1250ToUtf8(std::string_view bytes) {
  // Every byte from 0x80 up is looked up, at index 0..127.
  return Decode8Bit(bytes, [](unsigned char b) -> char32_t { return kHigh1250[b - 0x80]; });
}

std::size_t CharCount(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    // A malformed byte counts as one character, since DecodeOne gives it one U+FFFD.
    DecodeOne(utf8, i);
    ++n;
  }
  return n;
}

std::size_t CharOffset(std::string_view utf8, std::size_t index) {
  std::size_t i = 0;
  // The loop stops at the end of the text, so any index past it gives utf8.size(); index 0 gives
  // 0.
  for (std::size_t n = 0; n < index && i < utf8.size(); ++n) DecodeOne(utf8, i);
  return i;
}

std::string CharSubstr(std::string_view utf8, std::size_t first, std::size_t count) {
  const std::size_t begin = CharOffset(utf8, first);
  std::string_view rest = utf8.substr(begin);
  if (count == std::string::npos) return std::string(rest);
  // count is measured from the start of rest, so the second offset is taken within rest.
  return std::string(rest.substr(0, CharOffset(rest, count)));
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Each byte yields at most one code unit, so the UTF-8 length is an upper bound.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t c = DecodeOne(utf8, i);
    // Above U+FFFF the code point becomes a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which
    // gives 0xD83D and 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 | (c >> 10));
      out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // A high surrogate counts only when a low one follows right after it; the two units then make
    // one code point, and the low one is skipped.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return 1;
  std::size_t length = 0;
  // The second byte's range is narrower after a few leads: that is what
  // rules out overlong forms, surrogates and code points past U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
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
  // This catches a sequence cut off at the end; i < s.size() is required, so the subtraction
  // cannot wrap.
  if (s.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[i + k]);
    if (c < low || c > high) return 0;
    // Only the second byte has a narrowed range; the bytes after it accept any continuation byte.
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

bool IsValidUtf8(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = Utf8SequenceLength(utf8, i);
    // Empty text is valid, and a single bad sequence anywhere makes the whole text invalid.
    if (length == 0) return false;
    i += length;
  }
  return true;
}

bool IsValidUtf16(std::u16string_view utf16) {
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t c = utf16[i];
    // A low surrogate reached here has no high one before it, because pairs are skipped whole.
    if (c >= 0xDC00 && c < 0xE000) return false;
    if (c >= 0xD800 && c < 0xDC00) {
      if (i + 1 >= utf16.size() || utf16[i + 1] < 0xDC00 || utf16[i + 1] >= 0xE000) return false;
      ++i;
    }
  }
  return true;
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  // Bytes outside A..Z, including UTF-8 bytes, stay as they are.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
}

std::string TrimBlanks(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  // Only spaces and tabs count as blanks; text that is all blanks gives an empty string.
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(" \t");
  return std::string(s.substr(first, last - first + 1));
}

}  // namespace sys
