/*
 * Checks IniFile and ReadReadme against texts built in memory: how sections and keys are matched,
 * how values are trimmed, unquoted, decoded and cut, and which cut values are reported. The
 * read-me tests put readme.txt under kPackage in a FakeFileSystem and check the lines and the
 * found flag. Each table-driven test names its row with SCOPED_TRACE.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeFileSystem.h"
#include "PackageFixtures.h"
#include "package/Package.h"
#include "sys/Errors.h"
#include "sys/Text.h"

using package::IniFile;
using test_support::FakeFileSystem;
using Lines = std::vector<std::string>;

using test_support::kPackage;
using test_support::Raw;

TEST(IniFile, FindsSectionsAndKeys) {
  const struct {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    const char* value;  // nullptr: not found
  } cases[] = {
      {"plain", "[english]\r\n1=Hello\r\n", "english", "1", "Hello"},
      {"section case", "[English]\r\n1=Hello", "english", "1", "Hello"},
      {"lookup case", "[english]\r\nKey=Hello", "ENGLISH", "kEY", "Hello"},
      {"latin-1 case",
       "[FRAN\xC7"
       "AIS]\r\n\xC9t\xC9=x",
       "français", "été", "x"},
      {"blanks in heading", "  [ \tenglish  ] \r\n1=Hello", "english", "1", "Hello"},
      {"blanks around key", "[english]\r\n \t1 \t=Hello", "english", "1", "Hello"},
      {"LF ends", "[deutsch]\n1=a\n[english]\n1=b\n", "english", "1", "b"},
      {"CR ends", "[deutsch]\r1=a\r[english]\r1=b\r", "english", "1", "b"},
      {"key in other section", "[deutsch]\r\n1=Hallo\r\n[english]\r\n2=x", "english", "1", nullptr},
      {"missing section", "[deutsch]\r\n1=Hallo", "english", "1", nullptr},
      {"key before any section", "1=Hello\r\n[english]\r\n", "english", "1", nullptr},
      {"leading zero", "[english]\r\n01=Hello", "english", "1", nullptr},
      {"other number", "[english]\r\n11=Hello", "english", "1", nullptr},
      {"comment line", "[english]\r\n;1=Hello", "english", "1", nullptr},
      {"line without =", "[english]\r\n1\r\n1=Hello", "english", "1", "Hello"},
      {"first key wins", "[english]\r\n1=first\r\n1=second", "english", "1", "first"},
      {"first key wins, any case", "[english]\r\nKey=first\r\nKEY=second", "english", "key",
       "first"},
      {"first section wins", "[english]\r\n1=first\r\n[ENGLISH]\r\n1=second", "english", "1",
       "first"},
      {"repeated section not merged", "[english]\r\n1=first\r\n[english]\r\n2=second", "english",
       "2", nullptr},
      {"value after first =", "[english]\r\n1==a=b", "english", "1", "=a=b"},
      {"empty value", "[english]\r\n1=", "english", "1", ""},
      {"1252 text",
       "[english]\r\n1=\x80 5, Stra\xDF"
       "e",
       "english", "1", "€ 5, Straße"},
      {"NUL ends a value", Raw("[english]\r\n1=ab\0cd"), "english", "1", "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const IniFile ini(c.text);
    // An empty value that is found reads as "", which stays apart from the fallback of a missing
    // key.
    EXPECT_EQ(ini.Read(c.section, c.key, "<none>"), c.value ? c.value : "<none>");
  }
}

// Outer blanks are trimmed first, then one pair of matching quotes, both double or both single,
// comes off. What is inside is kept as is: "  \" Hello \"  " gives " Hello ". A lone, mixed or
// inner quote leaves the value as written.
TEST(IniFile, TrimsAndUnquotesValues) {
  const struct {
    const char* raw;
    const char* value;
  } cases[] = {
      {"  Hello world \t", "Hello world"},
      {"\"Hello\"", "Hello"},
      {"'Hello'", "Hello"},
      {"  \" Hello \"  ", " Hello "},
      {"\"\"", ""},
      {"\"\"Hello\"\"", "\"Hello\""},
      {"\"Hello'", "\"Hello'"},
      {"'Hello\"", "'Hello\""},
      {"\"", "\""},
      {"\"Hello", "\"Hello"},
      {"Hello\"", "Hello\""},
      {"a \"b\"", "a \"b\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    const IniFile ini(std::string("[s]\r\nk=") + c.raw + "\r\n");
    EXPECT_EQ(ini.Read("s", "k"), c.value);
  }
}

// The cut counts decoded characters, not bytes: 1030 bytes of 0xE9 become 1023 characters, 2046
// bytes of UTF-8. The quoted row gives the same result, so the quotes come off before the cut.
TEST(IniFile, CutsValuesToTheirFirst1023Characters) {
  // 0xE9 is "é", two bytes in UTF-8: the cut must count characters.
  const std::string longText(1030, '\xE9');
  const std::string cut = sys::Cp1252ToUtf8(std::string(1023, '\xE9'));
  const struct {
    const char* what;
    std::string raw;
    std::string value;
  } cases[] = {
      {"exactly 1023", std::string(1023, '\xE9'), cut},
      {"longer", longText, cut},
      {"quoted", "\"" + longText + "\"", cut},
      {"short", "\xE9t\xE9", "été"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string value = IniFile("[s]\r\nk=" + c.raw).Read("s", "k");
    EXPECT_EQ(value, c.value);
    EXPECT_LE(sys::CharCount(value), IniFile::kMaxValueChars);
  }
}

TEST(IniFile, TellsWhichSectionsExistAndWhichValuesWereCut) {
  const std::string exact(1023, '\xE9');
  const std::string longer(1024, '\xE9');
  // The quoted A holds exactly 1023 characters and is not cut. B under [English] is the one
  // reported: "b" repeats it in another case, "k" stands before any heading, and C sits in a
  // repeated section. [empty] still counts as a section although it has no keys.
  const IniFile ini("k=" + longer + "\r\n[English]\r\nA=\"" + exact + "\"\r\nB=" + longer +
                    "\r\nb=" + longer + "\r\n[empty]\r\n[english]\r\nC=" + longer + "\r\n");
  EXPECT_TRUE(ini.HasSection("english"));
  EXPECT_TRUE(ini.HasSection("EMPTY"));
  EXPECT_FALSE(ini.HasSection("deutsch"));
  // Only values that are read count: not the key before any heading, not a
  // repeated key or section.
  ASSERT_EQ(ini.CutValues().size(), 1u);
  // The report spells section and key in lower case, although the file writes "English" and "B".
  EXPECT_EQ(ini.CutValues()[0].section, "english");
  EXPECT_EQ(ini.CutValues()[0].key, "b");
}

// A returned fallback loses its trailing blanks but keeps its leading ones. With no fallback
// given, an absent key reads as "".
TEST(IniFile, FallbackLosesTrailingBlanksLikeWindows) {
  const IniFile ini("[s]\r\n");
  EXPECT_EQ(ini.Read("s", "k", " fallback  "), " fallback");
  EXPECT_EQ(ini.Read("s", "k"), "");
}

// Only keys that are plain decimal numbers 1 to 100 give lines, sorted by number. "0", "01", "101"
// and "+3" are skipped, and " 7 " is trimmed to 7. Values empty after trimming and unquoting leave
// no gap. An empty language reads [deutsch].
TEST(ReadReadme, LinesInKeyOrderWithoutGaps) {
  const struct {
    const char* what;
    std::string text;
    const char* language;
    Lines lines;
  } cases[] = {
      {"keys 1, 2, 5",
       "[english]\r\n1=one\r\n2=two\r\n5=five\r\n",
       "english",
       {"one", "two", "five"}},
      {"written 5, 1, 2",
       "[english]\r\n5=five\r\n1=one\r\n2=two\r\n",
       "english",
       {"one", "two", "five"}},
      {"section in other case", "[English]\r\n1=one\r\n", "english", {"one"}},
      {"empty values skipped",
       "[english]\r\n1=one\r\n2=  \r\n3=\"\"\r\n4=four",
       "english",
       {"one", "four"}},
      {"only keys 1 to 100 as plain numbers",
       "[english]\r\n0=zero\r\n01=lead\r\n100=last\r\n101=over\r\n+3=plus\r\n "
       "7 =seven",
       "english",
       {"seven", "last"}},
      {"other language only", "[deutsch]\r\n1=eins\r\n", "english", {}},
      {"empty language reads deutsch",
       "[english]\r\n1=one\r\n[deutsch]\r\n1=eins\r\n",
       "",
       {"eins"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileSystem fs;
    fs.AddFile(kPackage + "readme.txt", c.text);
    bool found = false;
    EXPECT_EQ(package::ReadReadme(fs, kPackage, c.language, found), c.lines);
    EXPECT_TRUE(found);
  }
}

TEST(ReadReadme, MissingOrUnreadableFile) {
  FakeFileSystem fs;
  // found starts true so the test sees ReadReadme clear it.
  bool found = true;
  EXPECT_TRUE(package::ReadReadme(fs, kPackage, "english", found).empty());
  EXPECT_FALSE(found);

  fs.AddFolder(kPackage + "readme.txt");
  EXPECT_TRUE(package::ReadReadme(fs, kPackage, "english", found).empty());
  EXPECT_FALSE(found);

  // A fresh fake, so the folder named readme.txt from above is not in the way. An unreadable
  // read-me gives no lines without throwing, yet counts as found.
  FakeFileSystem locked;
  locked.AddFile(kPackage + "readme.txt", "[english]\r\n1=one\r\n");
  locked.FailRead(kPackage + "readme.txt", sys::kErrorAccessDenied);
  EXPECT_NO_THROW(EXPECT_TRUE(package::ReadReadme(locked, kPackage, "english", found).empty()));
  EXPECT_TRUE(found);
}
