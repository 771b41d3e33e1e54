/*
 * Checks how a package is read: the folder from the executable path, line splitting and 1252
 * decoding, the info line, name checks, reading setup.ini with its size limit and name check,
 * texture lines, optional content and mail addresses. File tests place files under kPackage in a
 * FakeFileSystem, which can make a read fail with a chosen code. Failures arrive as sys::Error
 * with a German message naming the full path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeFileSystem.h"
#include "PackageFixtures.h"
#include "package/Package.h"
#include "sys/Errors.h"

using package::InfoFields;
using test_support::FakeFileSystem;
using Lines = std::vector<std::string>;

using test_support::kPackage;
using test_support::Raw;

// The folder keeps everything up to and including the last backslash or colon. So "C:quorrel.exe"
// gives "C:", and a bare name gives "".
TEST(LocatePackage, CutsAfterLastBackslashOrColon) {
  const struct {
    const char* exe;
    const char* folder;
  } cases[] = {
      {"C:\\Mods\\Roadster\\quorrel.exe", "C:\\Mods\\Roadster\\"},
      {"C:\\Mods\\Road.ster\\setup", "C:\\Mods\\Road.ster\\"},
      {"\\\\server\\share\\pkg\\quorrel.exe", "\\\\server\\share\\pkg\\"},
      {"C:quorrel.exe", "C:"},
      {"quorrel.exe", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe);
    EXPECT_EQ(package::LocatePackage(c.exe), c.folder);
  }
}

// Each CR LF, LF or CR ends one line. A line end at the very end opens no further line. Everything
// after a NUL byte is dropped, even in mid-line.
TEST(SplitSetupLines, LineEnds) {
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\nc", {"a", "b", "c"}},
      {"a\nb\nc", {"a", "b", "c"}},
      {"a\rb\rc", {"a", "b", "c"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      // A final line end opens no line; a second one closes an empty line.
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n\n", {"a", "b", ""}},
      {"a\r\nb\r\n\r\n", {"a", "b", ""}},
      {"\r\n", {""}},
      // LF CR is two line ends, CR LF one.
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},
      // Blanks and empty lines stay as they are.
      {" a \t\r\n\r\n tex.tga ", {" a \t", "", " tex.tga "}},
      // NUL ends the text.
      {Raw("a\r\nb\0c\r\nd"), {"a", "b"}},
      {Raw("a\r\n\0b"), {"a"}},
      {Raw("\0a"), {}},
  };
  for (const auto& c : cases) {
    // PrintToString escapes control bytes, so the trace shows which row failed.
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(package::SplitSetupLines(c.bytes), c.lines);
  }
}

// Bytes are decoded from code page 1252 to UTF-8. A byte that 1252 leaves undefined becomes the
// code point of the same number, and two bytes of a byte-order mark are not taken as one.
TEST(SplitSetupLines, DecodesCodePage1252) {
  const struct {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"\x80 \xE9\x9F\r\nStra\xDF"
       "e",
       {"€ éŸ", "Straße"}},
      {"\x81", {"\xC2\x81"}},  // undefined in 1252, kept as the same code
      // Half a UTF-8 mark is no mark and no UTF-8: 1252 text.
      {"\xEF\xBBRoadster", {"ï»Roadster"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(package::SplitSetupLines(c.bytes), c.lines);
  }
}

TEST(SplitSetupLines, KeepsLongLinesWhole) {
  const std::string longLine(10000, 'x');
  // A 10000-character line comes back whole: line length has no limit.
  EXPECT_EQ(package::SplitSetupLines("a\r\n" + longLine + "\r\nb"), (Lines{"a", longLine, "b"}));
}

// The rows fix the field positions exactly, also for lines with fewer than two commas. One
// character after each comma is dropped, blank or not, as "Roadster,Maker" shows. Positions count
// characters, so a two-byte letter after a comma goes whole.
TEST(ParseInfoLine, TakesNameAuthorAndMailOffTheFront) {
  const struct {
    const char* line;
    InfoFields fields;
  } cases[] = {
      {"Roadster, Maker, maker-mail", {"Roadster", "Maker", "maker-mail"}},
      {"Roadster,Maker,maker-mail", {"Roadster", "aker", "aker-mail"}},
      {"Roadster , Maker", {"Roadster ", "", "aker"}},
      {"Roadster", {"", "", "adster"}},
      {"A, B, c@d, e", {"A", "B", "c@d, e"}},
      {",, x", {"", "", "x"}},
      {"Roadster,", {"Roadster", "", ""}},
      {"R", {"", "", ""}},
      {"", {"", "", ""}},
      // The dropped separator and the positions are characters, not bytes.
      {"Škoda,éAutor,ümail", {"Škoda", "Autor", "mail"}},
      {"Café Noir, Jürgen Öhm, jö@example.de", {"Café Noir", "Jürgen Öhm", "jö@example.de"}},
      {"Ärger", {"", "", "ger"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const InfoFields fields = package::ParseInfoLine(c.line);
    EXPECT_EQ(fields.carName, c.fields.carName);
    EXPECT_EQ(fields.author, c.fields.author);
    EXPECT_EQ(fields.email, c.fields.email);
  }
}

// FaultOf gives the first fault found, and IsSafeName is true exactly for kNone. A leading slash,
// backslash or UNC prefix is kAbsolute, and any colon is kDrive. A ".." component is kDots, even
// padded with dots or blanks as in "... ", while dots inside a name are fine. A device name as any
// component, before an extension or blanks, is kDevice: COM or LPT with a superscript one to three
// counts, but COM10, LPT0 and a fraction sign do not.
TEST(IsSafeName, RejectsNamesLeavingTheirFolderSayingWhy) {
  using F = package::NameFault;
  const struct {
    const char* name;
    F fault;
  } cases[] = {
      {"roadster.4ds", F::kNone},
      {"sub\\tex.tga", F::kNone},
      {"sub/tex.tga", F::kNone},
      {" tex.tga ", F::kNone},
      {"", F::kNone},
      {"..tex.tga", F::kNone},
      {"tex..tga", F::kNone},
      {".\\tex.tga", F::kNone},
      {"\\Windows\\tex.tga", F::kAbsolute},
      {"/tex.tga", F::kAbsolute},
      {"\\\\server\\share\\tex.tga", F::kAbsolute},
      {"C:\\Windows\\tex.tga", F::kDrive},
      {"C:tex.tga", F::kDrive},
      {"tex.tga:stream", F::kDrive},
      {"..", F::kDots},
      {"\\..\\x.tga", F::kAbsolute},  // the first fault tells
      {"..\\nul.tga", F::kDots},
      {"..\\..\\Mafia.exe", F::kDots},
      {"sub\\..\\..\\Mafia.exe", F::kDots},
      {"sub/../../Mafia.exe", F::kDots},
      {"sub\\..", F::kDots},
      {"... \\Mafia.exe", F::kDots},
      {".. \\Mafia.exe", F::kDots},
      {"console.tga", F::kNone},
      {"com10.tga", F::kNone},
      {"NUL", F::kDevice},
      {"nul.tga", F::kDevice},
      {"sub\\COM1.tga", F::kDevice},
      {"COM\xC2\xB9.tga", F::kDevice},  // superscript one
      {"lpt\xC2\xB2", F::kDevice},
      {"Com\xC2\xB3.wav", F::kDevice},
      {"com\xC2\xB9\xC2\xB9.tga", F::kNone},
      {"com\xC2\xBC.tga", F::kNone},  // a quarter is no port
      {"lpt0.tga", F::kNone},
      {"Lpt9 .tga", F::kDevice},
      {"conout$", F::kDevice},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(package::FaultOf(c.name), c.fault);
    EXPECT_EQ(package::IsSafeName(c.name), c.fault == F::kNone);
  }
}

// Only whole names count, with letter case ignored where the rows show it: Thumbs.db, desktop.ini,
// .DS_Store, __MACOSX and anything starting with "._". A single leading dot or underscore is not
// enough.
TEST(IsJunkName, FilesSystemsAndArchiversLeave) {
  for (const char* junk : {"Thumbs.db", "thumbs.db", "desktop.ini", "Desktop.INI", ".DS_Store",
                           "._red.tga", "__MACOSX"}) {
    EXPECT_TRUE(package::IsJunkName(junk)) << junk;
  }
  for (const char* car :
       {"red.tga", "thumbs.db.tga", "my desktop.ini", ".draft.4ds", "_red.tga", "MACOSX"}) {
    EXPECT_FALSE(package::IsJunkName(car)) << car;
  }
}

// A missing setup.ini and a folder of that name both give exists false with no lines, and neither
// throws.
TEST(ReadSetupFile, MissingFileOrFolderIsNotThere) {
  FakeFileSystem fs;
  package::SetupFile setup = package::ReadSetupFile(fs, kPackage);
  EXPECT_FALSE(setup.exists);
  EXPECT_TRUE(setup.lines.empty());

  fs.AddFolder(kPackage + "setup.ini");
  setup = package::ReadSetupFile(fs, kPackage);
  EXPECT_FALSE(setup.exists);
}

// The failed read throws; the message names the full path and gives no reason here.
TEST(ReadSetupFile, UnreadableFileThrowsWithItsPath) {
  FakeFileSystem fs;
  fs.AddFile(kPackage + "setup.ini", "Roadster, Maker, mail\r\nroadster.4ds\r\n");
  fs.FailRead(kPackage + "setup.ini", sys::kErrorSharingViolation);
  try {
    package::ReadSetupFile(fs, kPackage);
    FAIL() << "no error";
  } catch (const sys::Error& e) {
    EXPECT_STREQ(e.what(), "Datei C:\\Mods\\Roadster\\setup.ini kann nicht geöffnet werden");
  }
}

// Package texts are read only up to a limit; a larger one is refused with
// the reason, the read-me quietly below it and loudly above.
TEST(PackageText, FilesOverTheLimitAreRefusedWithTheReason) {
  const std::string setup = "Roadster, Maker, mail\r\nroadster.4ds\r\n";
  const std::string readme = "[deutsch]\r\n1=Hallo\r\n";
  const std::size_t limit = static_cast<std::size_t>(package::kMaxTextFileBytes);
  // At exactly kMaxTextFileBytes both files read normally. One byte more and both throw with the
  // size as the reason, while a read-me that is only unreadable does not throw.
  for (const std::size_t size : {limit, limit + 1}) {
    SCOPED_TRACE(size);
    const bool tooLarge = size > limit;
    FakeFileSystem fs;
    // The blanks after the last CR LF form a third line, hence the three lines expected.
    fs.AddFile(kPackage + "setup.ini", setup + std::string(size - setup.size(), ' '));
    fs.AddFile(kPackage + "readme.txt", readme + std::string(size - readme.size(), ' '));
    bool found = false;
    try {
      EXPECT_EQ(package::ReadSetupFile(fs, kPackage).lines.size(), 3u);
      EXPECT_FALSE(tooLarge);
    } catch (const sys::Error& e) {
      EXPECT_TRUE(tooLarge);
      EXPECT_STREQ(
          e.what(),
          "Datei C:\\Mods\\Roadster\\setup.ini kann nicht geöffnet werden: größer als 4 MB");
    }
    try {
      EXPECT_EQ(package::ReadReadme(fs, kPackage, "deutsch", found),
                std::vector<std::string>{"Hallo"});
      EXPECT_FALSE(tooLarge);
    } catch (const sys::Error& e) {
      EXPECT_TRUE(tooLarge);
      EXPECT_STREQ(
          e.what(),
          "Datei C:\\Mods\\Roadster\\readme.txt kann nicht geöffnet werden: größer als 4 MB");
    }
  }
}

TEST(ReadSetupFile, ReadsLinesAndFindsTheFileWhateverItsCase) {
  FakeFileSystem fs;
  // Found although spelt SETUP.INI. With LF line ends, the final LF opens no line, and the empty
  // third line is kept.
  fs.AddFile(kPackage + "SETUP.INI", "Roadster, Maker, mail\nroadster.4ds\n\ntex.tga\n");
  const package::SetupFile setup = package::ReadSetupFile(fs, kPackage);
  EXPECT_TRUE(setup.exists);
  EXPECT_TRUE(setup.namesSafe);
  EXPECT_EQ(setup.lines, (Lines{"Roadster, Maker, mail", "roadster.4ds", "", "tex.tga"}));
}

TEST(ReadSetupFile, NamesMustStayInsideTheirFolders) {
  const auto textures = [](int count, const std::string& last) {
    std::string text;
    for (int i = 1; i < count; ++i) text += "t" + std::to_string(i) + ".tga\r\n";
    return text + last + "\r\n";
  };
  const std::string head = "Roadster, Maker, mail\r\nroadster.4ds\r\n";
  using F = package::NameFault;
  const struct {
    const char* what;
    std::string text;
    std::size_t refusedLine;  // 0: every name is safe
    F fault;
  } cases[] = {
      {"model and texture", head + "extra.4ds\r\ntex.tga\r\n", 0, F::kNone},
      {"two lines", head, 0, F::kNone},
      {"empty texture line", head + "\r\n\r\n\r\ntex.tga", 0, F::kNone},
      {"empty file", "", 0, F::kNone},
      {"one line", "Roadster, Maker, mail", 0, F::kNone},
      {"empty line 2", "Roadster, Maker, mail\r\n\r\nextra.4ds\r\ntex.tga\r\n", 0, F::kNone},
      {"line 1 is no name", "..\\..\\Roadster\r\nroadster.4ds\r\n", 0, F::kNone},
      {"model outside models", "Roadster\r\n..\\..\\Mafia.exe\r\n", 2, F::kDots},
      {"extra model with a drive", head + "C:\\x.4ds\r\n", 3, F::kDrive},
      {"texture with a root", head + "\r\n\\Windows\\x.tga\r\n", 4, F::kAbsolute},
      {"texture climbing out", head + "\r\nsub\\..\\..\\x.tga\r\n", 4, F::kDots},
      {"the first of two", head + "\r\nt.tga\r\nnul.tga\r\n\\x.tga\r\n", 5, F::kDevice},
      {"unsafe texture 100 (line 103)", head + "\r\n" + textures(100, "..\\x.tga"), 103, F::kDots},
      {"unsafe line 104 is never used", head + "\r\n" + textures(101, "..\\x.tga"), 0, F::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileSystem fs;
    fs.AddFile(kPackage + "setup.ini", c.text);
    const package::SetupFile setup = package::ReadSetupFile(fs, kPackage);
    EXPECT_EQ(setup.namesSafe, c.refusedLine == 0);
    EXPECT_EQ(setup.refusedLine, c.refusedLine);
    EXPECT_EQ(setup.refusedFault, c.fault);
  }
}

TEST(TextureLines, LinesFourToOneHundredAndThree) {
  package::SetupFile setup;
  setup.lines = {"info", "model"};
  EXPECT_TRUE(package::TextureLines(setup).empty());
  setup.lines.push_back("");
  EXPECT_TRUE(package::TextureLines(setup).empty());
  setup.lines.push_back("a.tga");
  setup.lines.push_back("");
  EXPECT_EQ(package::TextureLines(setup), (Lines{"a.tga", ""}));

  // resize(3) keeps the info, model and empty third line, so each pushed k lands on line k.
  setup.lines.resize(3);
  for (int k = 4; k <= 150; ++k) setup.lines.push_back(std::to_string(k));
  const Lines names = package::TextureLines(setup);
  ASSERT_EQ(names.size(), package::kMaxTextureNames);
  EXPECT_EQ(names.front(), "4");
  EXPECT_EQ(names.back(), "103");
}

// Files count and folders of the same name do not; letter case is ignored. engine.wav and
// on.wav.bak give no sounds, and vehicles needs tables\vehicles.bin as a file.
TEST(DetectOptionalContent, SoundsNeedOneOfTheFiveWavsVehiclesTheBin) {
  const struct {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    bool sounds;
    bool vehicles;
  } cases[] = {
      {"empty package", {}, {}, false, false},
      {"vehicles.bin without sounds", {"tables\\vehicles.bin"}, {}, false, true},
      {"sounds with other files only",
       {"sounds\\engine.wav", "sounds\\on.wav.bak"},
       {},
       false,
       false},
      {"empty sounds folder", {}, {"sounds"}, false, false},
      {"horn only", {"sounds\\horn.wav"}, {}, true, false},
      {"any letter case", {"Sounds\\OFF.WAV", "TABLES\\Vehicles.Bin"}, {}, true, true},
      {"wav names that are folders", {}, {"sounds\\on.wav", "tables\\vehicles.bin"}, false, false},
      {"both", {"sounds\\0.wav", "sounds\\1.wav", "tables\\vehicles.bin"}, {}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileSystem fs;
    for (const std::string& f : c.files) fs.AddFile(kPackage + f);
    for (const std::string& f : c.folders) fs.AddFolder(kPackage + f);
    const package::OptionalContent content = package::DetectOptionalContent(fs, kPackage);
    EXPECT_EQ(content.sounds, c.sounds);
    EXPECT_EQ(content.vehicles, c.vehicles);
  }
}

// Only a plain address reaches the mail program, percent-encoded.
TEST(MailtoAddress, OnlyPlainAddressesAreOpened) {
  // Accepted addresses have exactly one @ and no blank, control character, quote, angle bracket,
  // percent sign, ? or &. Letters, digits and . - _ ~ stay as they are. Other bytes such as ' +
  // and UTF-8 bytes become upper-case %XX.
  const struct {
    const char* email;
    const char* address;  // "" for nothing opened
  } cases[] = {
      {"maker@example.invalid", "mailto:maker@example.invalid"},
      {"first.last-1_x~y@mail.example", "mailto:first.last-1_x~y@mail.example"},
      {"o'neil+cars@example.invalid", "mailto:o%27neil%2Bcars@example.invalid"},
      {"pav\xC4\x9Bl@example.cz", "mailto:pav%C4%9Bl@example.cz"},
      {"maker@example.invalid?subject=x", ""},
      {"maker@example.invalid&body=x", ""},
      {"a@b@c", ""},
      {"no-at-sign", ""},
      {"", ""},
      {"maker @example.invalid", ""},
      {"maker@example.invalid\t", ""},
      {"maker\xC2\xA0@example.invalid", ""},  // no-break space
      {"maker\xC2\x85@example.invalid", ""},  // a control character beyond ASCII
      {"\"maker\"@example.invalid", ""},
      {"<maker@example.invalid>", ""},
      {"maker%40x@example.invalid", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(package::MailtoAddress(c.email), c.address) << c.email;
}
