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

// Valid UTF-8 kept as it is; every byte that starts no valid sequence
// becomes U+FFFD.
std::string RepairUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t length = Utf8SequenceLength(s, i);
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

TextEncoding DetectTextEncoding(std::string_view bytes) {
  if (StartsWith(bytes, "\xFF\xFE")) return TextEncoding::Utf16Le;
  if (StartsWith(bytes, "\xFE\xFF")) return TextEncoding::Utf16Be;
  if (StartsWith(bytes, "\xEF\xBB\xBF")) return TextEncoding::Utf8Mark;
  // Plain ASCII is the same in every encoding; 8-bit text almost never
  // happens to form valid multi-byte sequences.
  bool multiByte = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = Utf8SequenceLength(bytes, i);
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
