// Text helpers: the program keeps text as UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sys {

// Decode code page 1252 (Western) and 1250 (Central European) bytes to
// UTF-8. All 256 byte values map as Windows maps them: the few that the code
// page leaves undefined become the code point of the same number.
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Cp1250ToUtf8(std::string_view bytes);

// Number of characters (code points) in a UTF-8 string.
std::size_t CharCount(std::string_view utf8);

// Byte offset of character `index`, or utf8.size() when past the end.
std::size_t CharOffset(std::string_view utf8, std::size_t index);

// Up to `count` characters starting at character `first`.
std::string CharSubstr(std::string_view utf8, std::size_t first,
                       std::size_t count = std::string::npos);

// UTF-8 <-> UTF-16 for talking to the wide-character Windows API. Invalid
// sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// `s` without blanks (spaces and tabs) at either end.
std::string TrimBlanks(std::string_view s);

// Whether the text converts without any U+FFFD standing in for something
// else: no malformed, overlong or surrogate UTF-8 sequences, no UTF-16
// surrogate without its partner.
bool IsValidUtf8(std::string_view utf8);
// Length of the well-formed UTF-8 sequence at byte `i`, or 0 when none starts
// there (overlong forms, surrogates, code points past U+10FFFF and cut-off
// sequences are not well formed).
std::size_t Utf8SequenceLength(std::string_view utf8, std::size_t i);
bool IsValidUtf16(std::u16string_view utf16);

// ASCII-only case folding, enough for the names the wizard compares.
std::string AsciiLower(std::string_view s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace sys
