// setup.ini and readme.txt in every encoding authors save them in: the same
// text gives the same lines, fields, names and read-me lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "CodePage.h"
#include "FakeFileSystem.h"
#include "PackageFixtures.h"
#include "package/Package.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"
#include "sys/TextFile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using test_support::FakeFileSystem;
using test_support::kPackage;
using test_support::Raw;
using Lines = std::vector<std::string>;

using test_support::CodePage;

// Builds UTF-16 bytes with a leading byte-order mark (FE FF for big endian, FF FE for little) and
// then each code unit split into its high and low byte in that order. For example, "a" (unit
// 0x0061) in little endian gives FF FE 61 00.
std::string Utf16(const std::string& utf8, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : sys::Utf8ToUtf16(utf8)) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// UTF-8 text in an 8-bit code page, through the inverse of its table.
std::string EightBit(const std::string& utf8, std::string (*decode)(std::string_view)) {
  // Decodes each of the 256 single bytes and maps the result back to that byte. Where two bytes
  // decode to the same text, the higher byte overwrites the lower one.
  std::map<std::u16string, char> table;
  for (unsigned b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    table[sys::Utf8ToUtf16(decode(byte))] = byte[0];
  }
  std::string bytes;
  // Looks up one UTF-16 unit at a time, so a character is found only if some single byte decodes
  // to exactly that one unit.
  for (const char16_t unit : sys::Utf8ToUtf16(utf8)) {
    const auto found = table.find(std::u16string(1, unit));
    // On a miss, the test records a failure that does not stop it and gets an empty string, so the
    // check still runs on empty input.
    if (found == table.end()) {
      ADD_FAILURE() << "not in the code page: " << utf8;
      return {};
    }
    bytes += found->second;
  }
  return bytes;
}

// A named way to turn the UTF-8 sample text into file bytes.
struct Encoding {
  const char* what;
  unsigned codePage;  // for the 8-bit ones
  std::string (*encode)(const std::string& utf8);
};

// The four Unicode forms have code page 0 and run for every sample. The 8-bit ones run only for
// the sample whose codePage matches.
const Encoding kEncodings[] = {
    {"UTF-16 LE", 0, [](const std::string& t) { return Utf16(t, false); }},
    {"UTF-16 BE", 0, [](const std::string& t) { return Utf16(t, true); }},
    {"UTF-8 with mark", 0, [](const std::string& t) { return "\xEF\xBB\xBF" + t; }},
    {"UTF-8", 0, [](const std::string& t) { return t; }},
    {"1250", 1250, [](const std::string& t) { return EightBit(t, sys::Cp1250ToUtf8); }},
    {"1252", 1252, [](const std::string& t) { return EightBit(t, sys::Cp1252ToUtf8); }},
};

// What one package says, and what the wizard must make of it.
struct Sample {
  // Label used in the scoped trace.
  const char* what;
  unsigned codePage;  // the 8-bit code page that can write it
  // Raw setup.ini text in UTF-8, before encoding.
  std::string setup;
  // Lines that ReadSetupFile must return for setup.
  Lines lines;
  package::InfoFields info;
  // Raw readme.txt text in UTF-8.
  std::string readme;
  // Expected ReadReadme result for each language passed in, including ones with no section in the
  // file.
  std::map<std::string, Lines> readmeLines;
};

std::vector<Sample> Samples() {
  // Mixed line ends, an empty line, blanks that stay, and a NUL after which
  // nothing counts.
  const std::string czechSetup =
      "Škoda Příliš žluťoučký, Kůň Ďábel, kůň@example.cz\r\n"
      "škoda.4ds\n\r"
      " škoda_karoserie.tga \r"
      "kola\\ráfek.tga\r\n" +
      Raw("\0ignored.tga\r\n");
  // Holds 1030 copies of "ř", a two-byte UTF-8 character. The expected cesky list keeps only its
  // first 1023 through sys::CharSubstr.
  const std::string longValue = [] {
    std::string s;
    for (int i = 0; i < 1030; ++i) s += "ř";
    return s;
  }();
  // The cesky keys appear as 2, 1, 3 but are expected back as 1, 2, 3. Value 1 is expected without
  // its outer blanks and double quotes. The later "[Česky]" section's 4=ignored is not expected at
  // all.
  const std::string czechReadme =
      "[deutsch]\r\n1=Erste Zeile\r\n[cesky]\r\n2=druhý řádek\r\n"
      "1=  \"Příliš žluťoučký kůň\"  \r\n3=" +
      longValue + "\r\n[Česky]\r\n4=ignored\r\n";
  const std::string westernSetup =
      "Café Noir, Jürgen Öhm, jö@example.de\r\ncafé.4ds\r\nextra.4ds\r\nmaps\\Stoßfänger.tga";
  // Uses bare "\n" line ends. The single-quoted French value is expected unquoted, and "€" is a
  // character 1252 can hold.
  const std::string westernReadme =
      "[deutsch]\n1=Viel Spaß, Grüße\n[francais]\n1='Voilà'\n2=€ 5\n[english]\n";
  return {
      {"czech",
       1250,
       czechSetup,
       {"Škoda Příliš žluťoučký, Kůň Ďábel, kůň@example.cz", "škoda.4ds", "",
        " škoda_karoserie.tga ", "kola\\ráfek.tga"},
       {"Škoda Příliš žluťoučký", "Kůň Ďábel", "kůň@example.cz"},
       czechReadme,
       {{"deutsch", {"Erste Zeile"}},
        {"cesky", {"Příliš žluťoučký kůň", "druhý řádek", sys::CharSubstr(longValue, 0, 1023)}},
        {"english", {}}}},
      {"western",
       1252,
       westernSetup,
       {"Café Noir, Jürgen Öhm, jö@example.de", "café.4ds", "extra.4ds", "maps\\Stoßfänger.tga"},
       {"Café Noir", "Jürgen Öhm", "jö@example.de"},
       westernReadme,
       {{"deutsch", {"Viel Spaß, Grüße"}}, {"francais", {"Voilà", "€ 5"}}, {"english", {}}}},
  };
}

// Runs `check` for every sample in every encoding that can hold it, with the
// code page of an 8-bit one chosen.
template <class Check>
void ForEachSampleAndEncoding(Check check) {
  for (const Sample& sample : Samples()) {
    for (const Encoding& encoding : kEncodings) {
      // Skips 8-bit encodings whose code page differs from the sample's. Unicode encodings (code
      // page 0) always pass.
      if (encoding.codePage != 0 && encoding.codePage != sample.codePage) continue;
      SCOPED_TRACE(std::string(sample.what) + " in " + encoding.what);
      // Built for every encoding, 0 included, and kept alive across the call to check.
      const CodePage codePage(encoding.codePage);
      check(sample, encoding);
    }
  }
}

TEST(PackageEncodings, SetupLinesFieldsAndNames) {
  ForEachSampleAndEncoding([](const Sample& sample, const Encoding& encoding) {
    FakeFileSystem fs;
    fs.AddFile(kPackage + "setup.ini", encoding.encode(sample.setup));
    const package::SetupFile setup = package::ReadSetupFile(fs, kPackage);
    EXPECT_TRUE(setup.namesSafe);
    EXPECT_EQ(setup.lines, sample.lines);
    // Stops this check before lines[0] is read when nothing was parsed.
    ASSERT_FALSE(setup.lines.empty());
    const package::InfoFields info = package::ParseInfoLine(setup.lines[0]);
    EXPECT_EQ(info.carName, sample.info.carName);
    EXPECT_EQ(info.author, sample.info.author);
    EXPECT_EQ(info.email, sample.info.email);
    // Texture lines are expected to be every setup line from index 3 on. The min keeps the begin
    // iterator inside the vector when there are fewer than three lines.
    EXPECT_EQ(package::TextureLines(setup),
              Lines(sample.lines.begin() + std::min<std::size_t>(3, sample.lines.size()),
                    sample.lines.end()));
  });
}

TEST(PackageEncodings, ReadmeSectionsAndValues) {
  ForEachSampleAndEncoding([](const Sample& sample, const Encoding& encoding) {
    FakeFileSystem fs;
    fs.AddFile(kPackage + "readme.txt", encoding.encode(sample.readme));
    for (const auto& [language, lines] : sample.readmeLines) {
      SCOPED_TRACE(language);
      // Reset for each language so a true from an earlier call cannot satisfy the check.
      bool found = false;
      EXPECT_EQ(package::ReadReadme(fs, kPackage, language, found), lines);
      EXPECT_TRUE(found);
    }
  });
}

// Where decoding goes wrong or the file holds no text, the readers still
// give what they can.
TEST(PackageEncodings, DamagedOrEmptyFiles) {
  // Each case feeds raw bytes to SplitSetupLines. A stray trailing byte or an unpaired surrogate
  // is expected as U+FFFD (EF BF BD), and a zero code unit is expected to end the text.
  const struct {
    const char* what;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"only a UTF-16 mark", "\xFF\xFE", {}},
      {"only a UTF-8 mark", "\xEF\xBB\xBF", {}},
      {"mark and line end", Raw("\xFE\xFF\0\n"), {""}},
      {"odd byte count", Raw("\xFF\xFE\x61\0\r\0\n\0\x62"), {"a", "\xEF\xBF\xBD"}},
      {"lone surrogate", Raw("\xFF\xFE\x61\0\x00\xD8\r\0\n\0"), {"a\xEF\xBF\xBD"}},
      {"NUL code unit ends the text", Raw("\xFF\xFE\x61\0\0\0\x62\0"), {"a"}},
      // Invalid UTF-8 falls back to the code page, whole.
      {"UTF-8 and one 1252 byte", "Škoda\r\nStoßf\xE4nger", {"Å\xC2\xA0koda", "StoÃŸfänger"}},
  };
  // The last case falls back to 1252, so that code page is held for the whole loop.
  const CodePage western(1252);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(package::SplitSetupLines(c.bytes), c.lines);
  }

  FakeFileSystem fs;
  // The value is a lone low surrogate (DC00), expected back as one U+FFFD.
  fs.AddFile(kPackage + "readme.txt", Raw("\xFF\xFE[\0x\0]\0\n\0\x31\0=\0\x00\xDC"));
  bool found = false;
  EXPECT_EQ(package::ReadReadme(fs, kPackage, "x", found), Lines{"\xEF\xBF\xBD"});
  // Replaces the readme with a bare mark. found is not reset, so the later EXPECT_TRUE also sees
  // the first call's result.
  fs.AddFile(kPackage + "readme.txt", "\xFF\xFE");
  EXPECT_EQ(package::ReadReadme(fs, kPackage, "x", found), Lines{});
  EXPECT_TRUE(found);
}

// A name from setup.ini finds the file on disk whose name is that text,
// whatever encoding setup.ini was saved in.
TEST(PackageEncodings, NamesFindFilesOnDisk) {
  namespace fs = std::filesystem;
#ifdef _WIN32
  // The process id makes the temp folder name unique per running process.
  const unsigned long pid = GetCurrentProcessId();
#else
  const unsigned long pid = static_cast<unsigned long>(::getpid());
#endif
  const fs::path folder = fs::temp_directory_path() / ("quorrel-enc-" + std::to_string(pid));
  // Clears a folder left behind by an earlier run, for example one where an ASSERT returned before
  // cleanup.
  fs::remove_all(folder);
  fs::create_directories(folder / "maps" / fs::u8path("kola"));
  fs::create_directories(folder / "models");
  // u8path reads the names as UTF-8 on every platform.
  for (const char* name : {"maps/škoda_karoserie.tga", "maps/kola/ráfek.tga", "models/škoda.4ds"})
    std::ofstream(folder / fs::u8path(name)) << "x";
#ifdef _WIN32
  std::string package = folder.u8string() + "\\";
#else
  // Writes the path in drive-and-backslash form, e.g. "/tmp/quorrel-enc-7/" becomes
  // "C:\tmp\quorrel-enc-7\".
  std::string package = "C:" + folder.string() + "/";
  std::replace(package.begin(), package.end(), '/', '\\');
#endif
  const std::string text =
      "Škoda, Kůň, k@example.cz\r\nškoda.4ds\r\n\r\nškoda_karoserie.tga\r\n"
      "kola\\ráfek.tga\r\n";
  sys::FileSystem& system = sys::SystemFileSystem();
  for (const Encoding& encoding : kEncodings) {
    // EightBit would fail on "ř", which 1252 cannot hold.
    if (encoding.codePage == 1252) continue;  // has no "ř"
    SCOPED_TRACE(encoding.what);
    const CodePage codePage(encoding.codePage);
    // Binary mode writes the encoded bytes unchanged, and trunc replaces the previous encoding's
    // file.
    std::ofstream(folder / "setup.ini", std::ios::binary | std::ios::trunc)
        << encoding.encode(text);
    const package::SetupFile setup = package::ReadSetupFile(system, package);
    ASSERT_EQ(setup.lines.size(), 5u);
    EXPECT_TRUE(system.IsFile(package + "models\\" + setup.lines[1]));
    for (const std::string& texture : package::TextureLines(setup)) {
      if (!texture.empty()) {
        EXPECT_TRUE(system.IsFile(package + "maps\\" + texture)) << texture;
      }
    }
  }
  fs::remove_all(folder);
}

}  // namespace
