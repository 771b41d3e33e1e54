#include <algorithm>
#include <set>
#include <string>

#include "package/Package.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"
#include "sys/TextFile.h"

namespace package {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Case folding for names: ASCII and the letters of code page 1252. The names
// looked up (languages, line numbers) are ASCII, so wider folding buys nothing.
std::string FoldCase(std::string_view utf8) {
  std::u16string text = sys::Utf8ToUtf16(utf8);
  for (char16_t& c : text) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
      c = static_cast<char16_t>(c + 0x20);
    } else if (c == 0x152 || c == 0x160 || c == 0x17D) {  // Œ Š Ž
      c = static_cast<char16_t>(c + 1);
    } else if (c == 0x178) {  // Ÿ
      c = 0xFF;
    }
  }
  return sys::Utf16ToUtf8(text);
}

// Removes one pair of enclosing quotes of the same kind.
std::string_view Unquote(std::string_view s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    return s.substr(1, s.size() - 2);
  }
  return s;
}

}  // namespace

IniFile::IniFile(std::string_view bytes) {
  const std::string text = sys::DecodeTextFile(bytes);
  std::set<std::string> sections;  // every heading seen, folded
  std::set<std::string> keys;      // the keys of the current section
  std::string section;
  bool inSection = false;  // keys before the first heading belong nowhere
  bool repeated = false;   // a later copy of a section is never looked at

  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = Trim(std::string_view(text).substr(pos, end - pos));
    pos = end;
    if (pos < text.size())
      pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;

    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.rfind(']');
      if (close != std::string_view::npos) {
        section = FoldCase(Trim(line.substr(1, close - 1)));
        repeated = !sections.insert(section).second;
        keys.clear();
        inSection = true;
        continue;
      }
    }
    if (!inSection || repeated) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;

    std::string key = FoldCase(Trim(line.substr(0, equals)));
    if (!keys.insert(key).second) continue;
    // The value reaches the caller as a C string, so a NUL ends it.
    std::string_view value = line.substr(equals + 1);
    value = Unquote(Trim(value.substr(0, value.find('\0'))));
    if (sys::CharCount(value) > kMaxValueChars) cut_.push_back({section, key});
    entries_.push_back({section, std::move(key), sys::CharSubstr(value, 0, kMaxValueChars)});
  }
  sections_.assign(sections.begin(), sections.end());
}

bool IniFile::HasSection(const std::string& section) const {
  const std::string folded = FoldCase(section);
  return std::find(sections_.begin(), sections_.end(), folded) != sections_.end();
}

std::string IniFile::Read(const std::string& section, const std::string& key,
                          const std::string& fallback) const {
  const std::string foldedSection = FoldCase(section);
  const std::string foldedKey = FoldCase(key);
  for (const Entry& entry : entries_) {
    if (entry.section == foldedSection && entry.key == foldedKey) return entry.value;
  }
  std::string_view def = fallback;
  while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
  return sys::CharSubstr(def, 0, kMaxValueChars);
}

std::vector<std::string> ReadReadme(const sys::FileSystem& fs, const std::string& packageDir,
                                    const std::string& language, bool& found) {
  const std::string path = packageDir + "readme.txt";
  found = fs.IsFile(path);
  std::vector<std::string> lines;
  if (!found) return lines;
  std::string bytes;
  if (const unsigned code = ReadPackageText(fs, path, bytes)) {
    if (code == sys::kErrorFileTooLarge) throw sys::Error(UnreadableText(path, code));
    return lines;
  }
  const IniFile readme(bytes);
  const std::string section = language.empty() ? "deutsch" : language;
  for (int n = 1; n <= 100; ++n) {
    std::string value = readme.Read(section, std::to_string(n));
    if (!value.empty()) lines.push_back(std::move(value));
  }
  return lines;
}

}  // namespace package
