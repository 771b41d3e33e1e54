#include "game/LauncherFiles.h"

#include "sys/Text.h"

namespace game {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The JSON string that starts at `pos` (its opening quote); `pos` ends after
// its closing quote. False for an unclosed string; `valid` false for one
// whose escapes are broken.
bool ReadString(std::string_view json, std::size_t& pos, std::string& out, bool& valid) {
  out.clear();
  valid = true;
  std::u16string units;  // \u escapes, which may pair up
  const auto flush = [&] {
    if (units.empty()) return;
    if (!sys::IsValidUtf16(units)) valid = false;
    out += sys::Utf16ToUtf8(units);
    units.clear();
  };
  for (++pos; pos < json.size();) {
    const char c = json[pos++];
    if (c == '"') {
      flush();
      return true;
    }
    if (c != '\\') {
      flush();
      out += c;
      continue;
    }
    if (pos >= json.size()) return false;
    const char e = json[pos++];
    if (e == 'u') {
      unsigned unit = 0;
      for (int i = 0; i < 4; ++i) {
        const int digit = pos < json.size() ? HexDigit(json[pos]) : -1;
        if (digit < 0) return false;
        unit = unit * 16 + static_cast<unsigned>(digit);
        ++pos;
      }
      units += static_cast<char16_t>(unit);
      continue;
    }
    flush();
    switch (e) {
      case '"': case '\\': case '/': out += e; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      default: valid = false;
    }
  }
  return false;
}

// A YAML scalar as written after "key:": blanks and one pair of quotes
// around it dropped ('' inside single quotes is one quote).
std::string Scalar(std::string_view text) {
  std::string value = sys::TrimBlanks(text);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    const char quote = value.front();
    value = value.substr(1, value.size() - 2);
    if (quote == '\'') {
      for (std::size_t at = value.find("''"); at != std::string::npos; at = value.find("''", at + 1))
        value.erase(at, 1);
    }
  }
  return value;
}

}  // namespace

std::vector<std::string> HeroicInstallPaths(std::string_view json) {
  std::vector<std::string> paths;
  std::string text;
  bool valid = true;
  std::size_t pos = 0;
  while (pos < json.size() && paths.size() < kMaxLauncherPaths) {
    if (json[pos] != '"') {
      ++pos;
      continue;
    }
    if (!ReadString(json, pos, text, valid)) break;
    while (pos < json.size() && IsBlank(json[pos])) ++pos;
    // Only a key is followed by a colon.
    if (!valid || text != "install_path" || pos >= json.size() || json[pos] != ':') continue;
    ++pos;
    while (pos < json.size() && IsBlank(json[pos])) ++pos;
    if (pos >= json.size() || json[pos] != '"') continue;
    if (!ReadString(json, pos, text, valid)) break;
    if (valid) paths.push_back(text);
  }
  return paths;
}

LutrisGame ReadLutrisGame(std::string_view yml) {
  LutrisGame game;
  bool inGame = false;
  std::size_t start = 0;
  while (start < yml.size()) {
    std::size_t end = yml.find('\n', start);
    if (end == std::string_view::npos) end = yml.size();
    std::string_view line = yml.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string trimmed = sys::TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    // A line that starts at the margin begins a new section.
    if (!IsBlank(line.front())) {
      inGame = trimmed == "game:";
      continue;
    }
    if (!inGame) continue;
    const std::size_t colon = trimmed.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = trimmed.substr(0, colon);
    if (key == "exe" && game.exe.empty()) game.exe = Scalar(trimmed.substr(colon + 1));
    if (key == "prefix" && game.prefix.empty()) game.prefix = Scalar(trimmed.substr(colon + 1));
  }
  return game;
}

}  // namespace game
