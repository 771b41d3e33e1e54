// A whole package as the checker sees it: setup.ini, readme.txt and a colour
// and a texture name from the input, in the in-memory file system. The input
// is the three parts separated by a line "--8<--".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FakeFileSystem.h"
#include "FuzzCheck.h"
#include "check/Checker.h"
#include "sys/TextFile.h"

namespace {

const std::string kPackage = "C:\\Pkg\\";

std::vector<std::string> Parts(const std::string& bytes) {
  static const std::string kCut = "\n--8<--\n";
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = bytes.find(kCut, start)) != std::string::npos;) {
    parts.push_back(bytes.substr(start, at - start));
    start = at + kCut.size();
  }
  parts.push_back(bytes.substr(start));
  parts.resize(3);
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> parts = Parts(bytes);
  sys::SetAnsiCodePage(size % 2 == 0 ? 1252 : 1250);

  test_support::FakeFileSystem fs;
  fs.AddFile(kPackage + "setup.ini", parts[0]);
  fs.AddFile(kPackage + "readme.txt", parts[1]);
  fs.AddFile(kPackage + "models\\roadster.4ds", "model");
  fs.AddFile(kPackage + "maps\\body.tga", "");
  // A name from the input where the file system allows one.
  const std::string name = sys::DecodeTextFile(parts[2]).substr(0, 64);
  if (!name.empty() && name.find_first_of(std::string("\\/:\0", 4)) == std::string::npos &&
      name != "." && name != "..") {
    fs.AddFile(kPackage + "color\\" + name, parts[2]);
    fs.AddFile(kPackage + "maps\\" + name, "");
  }

  const std::vector<check::Finding> findings = check::CheckPackage(fs, kPackage);
  for (const check::Finding& f : findings) {
    FUZZ_CHECK(!f.code.empty());
    FUZZ_CHECK(f.line >= 0);
    FUZZ_CHECK(f.line == 0 || !f.file.empty());
    FUZZ_CHECK(f.path != f.file);
  }
  // Nothing of the package's text reaches a terminal as a control.
  const std::string text = check::FormatText("Pkg", findings);
  for (const char c : text) FUZZ_CHECK(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
  FUZZ_CHECK(fuzz::IsValidUtf8(text));
  const std::string json = check::FormatJson("Pkg", findings);
  FUZZ_CHECK(fuzz::IsValidUtf8(json));
  for (const char c : json) FUZZ_CHECK(c == '\n' || static_cast<unsigned char>(c) >= 0x20);
  return 0;
}
