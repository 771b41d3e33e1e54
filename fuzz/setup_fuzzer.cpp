// setup.ini as the text decoder, the line splitter, the info-line parser and the name check see it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FakeFileSystem.h"
#include "FuzzCheck.h"
#include "PackageFixtures.h"
#include "package/Package.h"
#include "sys/TextFile.h"

namespace {

// Package folder, with its closing backslash, under which the fake file system holds setup.ini.
const std::string kPackage = "C:\\Pkg\\";

// Checks the info-line parser's rules: the car name is a prefix of the line and the email a
// suffix, the car name and author hold no comma, and the three fields together never count more
// characters than the line.
void CheckInfoLine(const std::string& line) {
  const package::InfoFields fields = package::ParseInfoLine(line);
  FUZZ_CHECK(fuzz::StartsWith(line, fields.carName));
  FUZZ_CHECK(fuzz::EndsWith(line, fields.email));
  FUZZ_CHECK(fields.carName.find(',') == std::string::npos);
  FUZZ_CHECK(fields.author.find(',') == std::string::npos);
  FUZZ_CHECK(sys::CharCount(fields.carName) + sys::CharCount(fields.author) +
                 sys::CharCount(fields.email) <=
             sys::CharCount(line));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // The code page switches every four bytes of input size: sizes 0–3 use 1252, sizes 4–7 use 1250,
  // and so on.
  sys::SetAnsiCodePage(size / 4 % 2 == 0 ? 1252 : 1250);
  const std::vector<std::string> lines = package::SplitSetupLines(bytes);
  const std::string decoded = sys::DecodeTextFile(bytes);
  // The text is cut at the first NUL, so lines after a NUL count against no line ends.
  const std::string text = decoded.substr(0, decoded.find('\0'));
  const std::size_t lineEnds = static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }));
  // CR and LF are counted separately, so a CRLF counts two and the bound stays loose.
  FUZZ_CHECK(lines.size() <= lineEnds + 1);
  FUZZ_CHECK(text.empty() == lines.empty());
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
    FUZZ_CHECK(fuzz::IsValidUtf8(line));
    const bool safe = package::IsSafeName(line);
    FUZZ_CHECK(!safe || line.find(':') == std::string::npos);
    FUZZ_CHECK(!safe || line.find("..\\") != 0);
  }
  if (!lines.empty()) CheckInfoLine(lines[0]);
  // The raw bytes go in, not the decoded text, to test the parser on input that is not UTF-8.
  CheckInfoLine(bytes);  // not UTF-8 at all: the parser must still stay in bounds

  test_support::FakeFileSystem fs;
  fs.AddFile(kPackage + "setup.ini", bytes);
  const package::SetupFile setup = package::ReadSetupFile(fs, kPackage);
  FUZZ_CHECK(setup.exists);
  FUZZ_CHECK(setup.lines == lines);
  if (setup.namesSafe) {
    for (std::size_t k = 1; k < lines.size() && k < 103; ++k)
      FUZZ_CHECK(package::IsSafeName(lines[k]));
  }
  const std::vector<std::string> textures = package::TextureLines(setup);
  FUZZ_CHECK(textures.size() <= package::kMaxTextureNames);
  // Textures are the lines after the first three, capped at kMaxTextureNames: five lines give two,
  // and three or fewer give none.
  FUZZ_CHECK(textures.size() ==
             std::min(package::kMaxTextureNames, lines.size() > 3 ? lines.size() - 3 : 0));
  return 0;
}
