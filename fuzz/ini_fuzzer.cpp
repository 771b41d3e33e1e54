// readme.txt as the INI reader sees it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FakeFileSystem.h"
#include "FuzzCheck.h"
#include "package/Package.h"

namespace {

const char* const kLanguages[] = {"deutsch", "english", "cesky", "francais"};
const std::string kPackage = "C:\\Pkg\\";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  package_test::FakeFileSystem fs;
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

  // Names picked from the input itself, so that odd sections and keys match.
  const package::IniFile ini(bytes);
  const std::size_t open = bytes.find('[');
  const std::size_t close = bytes.find(']', open == std::string::npos ? 0 : open);
  const std::size_t equals = bytes.rfind('=');
  const std::size_t lineStart =
      bytes.find_last_of("\r\n", equals == std::string::npos ? 0 : equals);
  if (open != std::string::npos && close != std::string::npos && equals != std::string::npos) {
    const std::string section = sys::Cp1252ToUtf8(bytes.substr(open + 1, close - open - 1));
    const std::size_t keyStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    const std::string key = sys::Cp1252ToUtf8(bytes.substr(keyStart, equals - keyStart));
    const std::string value = ini.Read(section, key, "\x01");
    FUZZ_CHECK(sys::CharCount(value) <= package::IniFile::kMaxValueChars);
    FUZZ_CHECK(fuzz::IsValidUtf8(value));
  }
  return 0;
}
