// Decoding package text files: the byte-order marks, UTF-8 without a mark,
// and the ANSI code page with its test seam.
#include <gtest/gtest.h>

#include <string>

#include "CodePage.h"
#include "PackageFixtures.h"
#include "sys/Text.h"
#include "sys/TextFile.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using sys::TextEncoding;

using test_support::CodePage;
using test_support::Raw;

// Each case checks the detected encoding and the decoded text apart. DecodeTextFile is given only
// the bytes. Whatever the input, damaged or not, the result must be valid UTF-8. When a file holds
// even one sequence that is not well-formed UTF-8, the whole file goes to the code page, so each
// of its bytes decodes as one 1252 character. With two UTF-8 marks, only the first is removed.
TEST(DecodeTextFile, MarkOrContentDecides) {
  const struct {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
    std::string text;
  } cases[] = {
      {"empty", "", TextEncoding::Ansi, ""},
      {"ASCII", "[english]\r\n1=Hi", TextEncoding::Ansi, "[english]\r\n1=Hi"},
      {"UTF-16 LE", Raw("\xFF\xFE[\0a\0]\0\r\0\n\0\x59\x01"), TextEncoding::Utf16Le, "[a]\r\nř"},
      {"UTF-16 BE", Raw("\xFE\xFF\0[\0a\0]\0\r\0\n\x01\x59"), TextEncoding::Utf16Be, "[a]\r\nř"},
      {"UTF-16 pair", Raw("\xFF\xFE\x3D\xD8\x97\xDE"), TextEncoding::Utf16Le, "🚗"},
      {"UTF-8 mark", "\xEF\xBB\xBFP\xC5\x99\xC3\xADli\xC5\xA1", TextEncoding::Utf8Mark, "Příliš"},
      {"UTF-8 mark, ASCII after it", "\xEF\xBB\xBF[deutsch]", TextEncoding::Utf8Mark, "[deutsch]"},
      {"UTF-8 without mark", "P\xC5\x99\xC3\xADli\xC5\xA1", TextEncoding::Utf8, "Příliš"},
      {"UTF-8, four bytes", "\xF0\x9F\x9A\x97", TextEncoding::Utf8, "🚗"},
      // The mark itself is never text, not even when nothing follows it.
      {"only a UTF-16 LE mark", "\xFF\xFE", TextEncoding::Utf16Le, ""},
      {"only a UTF-16 BE mark", "\xFE\xFF", TextEncoding::Utf16Be, ""},
      {"only a UTF-8 mark", "\xEF\xBB\xBF", TextEncoding::Utf8Mark, ""},
      {"two UTF-8 marks", "\xEF\xBB\xBF\xEF\xBB\xBFx", TextEncoding::Utf8Mark, "\xEF\xBB\xBFx"},
      // NUL characters stay; the readers decide what they mean.
      {"UTF-16 NUL stays", Raw("\xFF\xFE\0\0a\0"), TextEncoding::Utf16Le, Raw("\0a")},
      // Damage shows as U+FFFD instead of vanishing.
      {"odd byte count", Raw("\xFF\xFE\x61\0\x62"), TextEncoding::Utf16Le, "a\xEF\xBF\xBD"},
      {"mark and one byte", "\xFE\xFF\x61", TextEncoding::Utf16Be, "\xEF\xBF\xBD"},
      {"lone high surrogate", Raw("\xFF\xFE\x3D\xD8\x61\0"), TextEncoding::Utf16Le,
       "\xEF\xBF\xBD"
       "a"},
      {"lone low surrogate", Raw("\xFE\xFF\xDE\x97"), TextEncoding::Utf16Be, "\xEF\xBF\xBD"},
      {"broken UTF-8 after a mark", "\xEF\xBB\xBF\xC5 \xED\xA0\x80", TextEncoding::Utf8Mark,
       "\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      // Not valid UTF-8: 8-bit text in the code page (1252 here).
      {"1252 letters",
       "Stra\xDF"
       "e \x80",
       TextEncoding::Ansi, "Straße €"},
      {"1252 that looks half like UTF-8", "\xC5\x99 \xE9", TextEncoding::Ansi, "Å™ é"},
      {"cut-off sequence", "ab\xC5", TextEncoding::Ansi, "abÅ"},
      {"overlong form", "\xC0\xAF", TextEncoding::Ansi, "À¯"},
      {"UTF-8 surrogate", "\xED\xA0\x80", TextEncoding::Ansi, "í\xC2\xA0€"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::Ansi, "ô\xC2\x90€€"},
  };
  // Holds the ANSI code page at 1252 while the loop runs, so the Ansi cases decode the same on any
  // machine.
  const CodePage western(1252);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Detection is checked separately from decoding, so a case can fail on the choice of encoding
    // alone.
    EXPECT_EQ(sys::DetectTextEncoding(c.bytes), c.encoding);
    const std::string text = sys::DecodeTextFile(c.bytes);
    EXPECT_EQ(text, c.text);
    // Broken parts turn into U+FFFD and 8-bit text goes through the code page, so no output may be
    // malformed.
    EXPECT_TRUE(sys::IsValidUtf8(text));
  }
}

// The same 8-bit bytes give different letters under 1250 and 1252; byte 0xF8, for one, decodes as
// ř in the first and ø in the second.
TEST(DecodeTextFile, EightBitTextFollowsTheCodePage) {
  // "příklad" as a Czech author's 8-bit editor saves it.
  const std::string czech = "p\xF8\xEDklad";
  {
    const CodePage central(1250);
    // AnsiCodePage reports the override for as long as the CodePage object lives.
    EXPECT_EQ(sys::AnsiCodePage(), 1250u);
    EXPECT_EQ(sys::DecodeTextFile(czech), "příklad");
    EXPECT_EQ(sys::DecodeTextFile("\x8A\x8D\x8E\x9A\x9D\x9E"), "ŠŤŽšťž");
    // Marks and UTF-8 do not depend on the code page.
    EXPECT_EQ(sys::DecodeTextFile("\xEF\xBB\xBF\xC3\xB8"), "ø");
  }
  {
    // A new scope with a new override: the 1250 one above has already ended.
    const CodePage western(1252);
    EXPECT_EQ(sys::DecodeTextFile(czech), "pøíklad");
  }
#ifdef _WIN32
  // With both overrides gone, the system's value returns: GetACP on Windows, 1252 elsewhere.
  EXPECT_EQ(sys::AnsiCodePage(), GetACP());
#else
  EXPECT_EQ(sys::AnsiCodePage(), 1252u);
#endif
}

// Valid cases sit on each side of the range edges: U+D7FF and U+E000 either side of the
// surrogates, and U+10FFFF as the top. An embedded NUL is valid.
TEST(IsUtf8, OnlyWellFormedSequences) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {Raw("a\0b"), true},
      {"\xC2\x80", true},
      {"\xDF\xBF", true},
      {"\xE0\xA0\x80", true},
      {"\xED\x9F\xBF", true},      // U+D7FF
      {"\xEE\x80\x80", true},      // U+E000
      {"\xF0\x90\x80\x80", true},  // U+10000
      {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
      {"\x80", false},
      {"\xC1\xBF", false},          // overlong
      {"\xE0\x9F\xBF", false},      // overlong
      {"\xF0\x8F\xBF\xBF", false},  // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xFF", false},
      {"\xE2\x82", false},  // cut off
      {"\xE2\x82 ", false},
  };
  for (const auto& c : cases) {
    // The bytes are printed escaped, since most of them are not readable text.
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(sys::IsValidUtf8(c.bytes), c.valid);
  }
}

// Every byte value is one character, the same one Windows gives.
TEST(CodePageTables, EveryByteIsOneCharacter) {
  const struct {
    unsigned codePage;
    std::string (*decode)(std::string_view);
    unsigned char byte;
    const char* text;
  } samples[] = {
      {1252, sys::Cp1252ToUtf8, 0x80, "€"},        {1252, sys::Cp1252ToUtf8, 0x81, "\xC2\x81"},
      {1252, sys::Cp1252ToUtf8, 0x9F, "Ÿ"},        {1252, sys::Cp1252ToUtf8, 0xF8, "ø"},
      {1250, sys::Cp1250ToUtf8, 0x80, "€"},        {1250, sys::Cp1250ToUtf8, 0x81, "\xC2\x81"},
      {1250, sys::Cp1250ToUtf8, 0x98, "\xC2\x98"}, {1250, sys::Cp1250ToUtf8, 0xA5, "Ą"},
      {1250, sys::Cp1250ToUtf8, 0xD9, "Ů"},        {1250, sys::Cp1250ToUtf8, 0xF8, "ř"},
      {1250, sys::Cp1250ToUtf8, 0xFF, "˙"},
  };
  for (const auto& s : samples) {
    SCOPED_TRACE(std::to_string(s.codePage) + " byte " + std::to_string(s.byte));
    // Each sample decodes one byte on its own through the table named in that row.
    EXPECT_EQ(s.decode(std::string(1, static_cast<char>(s.byte))), s.text);
  }
  // samples[0] and samples[4] stand for the 1252 and 1250 tables; each is swept over all 256 byte
  // values.
  for (const auto& table : {samples[0], samples[4]}) {
    for (unsigned b = 0; b < 256; ++b) {
      SCOPED_TRACE(std::to_string(table.codePage) + " byte " + std::to_string(b));
      const std::string byte(1, static_cast<char>(b));
      const std::string text = table.decode(byte);
      // Exactly one character per byte, including bytes such as 0x81 and 0x98, whose samples
      // decode as the two-byte form shown.
      EXPECT_EQ(sys::CharCount(text), 1u);
      EXPECT_TRUE(sys::IsValidUtf8(text));
      // Both tables keep bytes below 0x80 unchanged.
      if (b < 0x80) {
        EXPECT_EQ(text, byte);
      }
#ifdef _WIN32
      wchar_t wide = 0;
      // Windows' own conversion of the same byte is the reference the table must equal.
      ASSERT_EQ(MultiByteToWideChar(table.codePage, 0, byte.data(), 1, &wide, 1), 1);
      EXPECT_EQ(sys::Utf8ToUtf16(text), std::u16string(1, static_cast<char16_t>(wide)));
      // The override lasts one iteration, so AnsiToUtf8 uses this table's code page and must agree
      // with the direct table call.
      const CodePage chosen(table.codePage);
      EXPECT_EQ(sys::AnsiToUtf8(byte), text);
#endif
    }
  }
}

}  // namespace
