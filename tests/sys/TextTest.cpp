#include <gtest/gtest.h>

#include <string>

#include "sys/Text.h"

namespace {

// The listings rely on these to leave out names that would not come back
// the same from UTF-16 or UTF-8.
TEST(IsValidUtf8, RefusesWhatWouldBecomeAnotherText) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain.tga", true},
      {"\xC3\xA4pfel", true},      // ä
      {"\xE2\x82\xAC", true},      // €
      {"\xEF\xBF\xBD", true},      // U+FFFD itself
      {"\xF0\x9F\x9A\x97", true},  // U+1F697
      {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
      {"\xFF", false},             // no such byte
      {"\x80", false},             // continuation alone
      {"\xC3", false},             // cut short
      {"\xE2\x82", false},
      {"\xC3(", false},     // continuation missing
      {"\xC0\xAF", false},  // overlong "/"
      {"\xE0\x80\xAF", false},
      {"\xF0\x80\x80\xAF", false},
      {"\xED\xA0\x80", false},          // a surrogate, U+D800
      {"\xED\xBF\xBF", false},          // U+DFFF
      {"\xF4\x90\x80\x80", false},      // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", false},  // five-byte form
  };
  for (const Case& c : cases) EXPECT_EQ(sys::IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(IsValidUtf16, RefusesLoneSurrogates) {
  struct Case {
    std::u16string text;
    bool valid;
  };
  const Case cases[] = {
      {u"", true},
      {u"plain.tga", true},
      {u"\u00E4pfel", true},
      {u"\xD83D\xDE97", true},  // a pair
      {u"\xFFFD", true},
      {u"\xD800", false},
      {u"a\xD800.tga", false},
      {u"\xDC00", false},
      {u"\xDE97\xD83D", false},  // pair in the wrong order
      {u"\xD83D\xD83D\xDE97", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sys::IsValidUtf16(c.text), c.valid) << sys::Utf16ToUtf8(c.text);
  }
}

}  // namespace
