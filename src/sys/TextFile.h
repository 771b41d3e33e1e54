// Decoding the text files of a package: authors save them as UTF-16, UTF-8
// or in their system's 8-bit code page, and the program wants UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace sys {

// How a text file's bytes are written, as DecodeTextFile decides it.
enum class TextEncoding {
  Utf16Le,   // starts with the mark FF FE
  Utf16Be,   // starts with the mark FE FF
  Utf8Mark,  // starts with the mark EF BB BF
  Utf8,      // no mark; valid UTF-8 with at least one multi-byte character
  Ansi,      // anything else: the system's ANSI code page
};
TextEncoding DetectTextEncoding(std::string_view bytes);

// The file's text as UTF-8, without the byte-order mark. Never fails: a lone
// surrogate, a stray last byte of UTF-16 and a broken sequence after a UTF-8
// mark become U+FFFD, so the result is always valid UTF-8. NULs stay; what
// they mean is the reader's business.
std::string DecodeTextFile(std::string_view bytes);

// The ANSI code page that 8-bit text is decoded with: GetACP() on Windows,
// 1252 elsewhere, unless SetAnsiCodePage chose another.
unsigned AnsiCodePage();
// For tests: decode 8-bit text as this code page from now on; 0 goes back to
// the system's. Without Windows only 1250 and 1252 are known, any other
// number decodes as 1252.
void SetAnsiCodePage(unsigned codePage);

// 8-bit text in AnsiCodePage() to UTF-8; every byte value maps as Windows
// maps it.
std::string AnsiToUtf8(std::string_view bytes);

}  // namespace sys
