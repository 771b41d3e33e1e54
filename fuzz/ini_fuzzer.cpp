// readme.txt as the text decoder and the INI reader see it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FakeFileSystem.h"
#include "FuzzCheck.h"
#include "PackageFixtures.h"
#include "package/Package.h"
#include "sys/Text.h"
#include "sys/TextFile.h"

namespace {

const char* const kLanguages[] = {"deutsch", "english", "cesky", "francais"};
const std::string kPackage = "C:\\Pkg\\";

// The same code units with their bytes swapped: UTF-16 of the other order.
std::string Swapped(std::string_view body) {
  std::string out(body);
  for (std::size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
  return out;
}

// What the decoder promises for any bytes; returns the text.
std::string CheckDecoder(const std::string& bytes) {
  const std::string text = sys::DecodeTextFile(bytes);
  FUZZ_CHECK(sys::IsValidUtf8(text));
  FUZZ_CHECK(fuzz::IsValidUtf8(text));
  const std::string_view body = std::string_view(bytes).substr(bytes.size() < 2 ? 0 : 2);
  switch (sys::DetectTextEncoding(bytes)) {
    case sys::TextEncoding::Utf16Le:
      FUZZ_CHECK(sys::DecodeTextFile("\xFE\xFF" + Swapped(body)) == text);
      FUZZ_CHECK(sys::CharCount(text) <= body.size() / 2 + body.size() % 2);
      break;
    case sys::TextEncoding::Utf16Be:
      FUZZ_CHECK(sys::DecodeTextFile("\xFF\xFE" + Swapped(body)) == text);
      FUZZ_CHECK(sys::CharCount(text) <= body.size() / 2 + body.size() % 2);
      break;
    case sys::TextEncoding::Utf8Mark:
      FUZZ_CHECK(fuzz::StartsWith(bytes, "\xEF\xBB\xBF"));
      FUZZ_CHECK(!sys::IsValidUtf8(bytes.substr(3)) || text == bytes.substr(3));
      break;
    case sys::TextEncoding::Utf8:
      FUZZ_CHECK(text == bytes);
      break;
    case sys::TextEncoding::Ansi:
      // One character per byte in the 8-bit code pages.
      FUZZ_CHECK(sys::CharCount(text) == bytes.size());
      // ASCII is the same in every encoding; other valid UTF-8 is never this.
      FUZZ_CHECK(!sys::IsValidUtf8(bytes) || text == bytes);
      break;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // Both code pages that decode without Windows, taken turn about.
  sys::SetAnsiCodePage(size / 4 % 2 == 0 ? 1252 : 1250);
  const std::string text = CheckDecoder(bytes);

  test_support::FakeFileSystem fs;
  fs.AddFile(kPackage + "readme.txt", bytes);
  bool found = false;
  const std::vector<std::string> lines =
      package::ReadReadme(fs, kPackage, kLanguages[size % 4], found);
  FUZZ_CHECK(found);
  FUZZ_CHECK(lines.size() <= 100);
  for (const std::string& line : lines) {
    FUZZ_CHECK(!line.empty());
    FUZZ_CHECK(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
    FUZZ_CHECK(sys::CharCount(line) <= package::IniFile::kMaxValueChars);
    FUZZ_CHECK(fuzz::IsValidUtf8(line));  // the cut never splits a character
  }

  // Names picked from the decoded text itself, so that odd sections and keys
  // match whatever the encoding.
  const package::IniFile ini(bytes);
  const std::size_t open = text.find('[');
  const std::size_t close = text.find(']', open == std::string::npos ? 0 : open);
  const std::size_t equals = text.rfind('=');
  const std::size_t lineStart = text.find_last_of("\r\n", equals == std::string::npos ? 0 : equals);
  if (open != std::string::npos && close != std::string::npos && equals != std::string::npos) {
    const std::string section = text.substr(open + 1, close - open - 1);
    const std::size_t keyStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    const std::string key = text.substr(keyStart, equals - keyStart);
    const std::string value = ini.Read(section, key, "\x01");
    FUZZ_CHECK(sys::CharCount(value) <= package::IniFile::kMaxValueChars);
    FUZZ_CHECK(fuzz::IsValidUtf8(value));
  }
  return 0;
}
