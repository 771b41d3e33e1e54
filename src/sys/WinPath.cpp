#include "sys/WinPath.h"

#include "sys/FileSystem.h"
#include "sys/Text.h"

namespace sys::winpath {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Length of the name that starts at `at`, up to the next separator.
std::size_t NameLength(std::string_view path, std::size_t at) {
  std::size_t end = at;
  while (end < path.size() && !IsSeparator(path[end])) ++end;
  return end - at;
}

// 0, 1 or 2: how the path begins (relative or on a drive, rooted, a share).
std::size_t LeadingSeparators(std::string_view path) {
  std::size_t n = 0;
  while (n < 2 && n < path.size() && IsSeparator(path[n])) ++n;
  return n;
}

}  // namespace

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string WithClosingSeparator(std::string_view path) {
  std::string out(path);
  if (!out.empty() && !IsSeparator(out.back())) out += '\\';
  return out;
}

std::string GameFolder(std::string_view typed) { return WithClosingSeparator(TrimBlanks(typed)); }

std::string ShownFolder(std::string_view folder) {
  std::string out;
  out.reserve(folder.size());
  for (char c : folder) {
    if (c == '/') c = '\\';
    // The second of a network path's two leading backslashes stays.
    if (c == '\\' && out.size() > 1 && out.back() == '\\') continue;
    out += c;
  }
  while (out.size() > 1 && out.back() == '\\' && !(out.size() == 3 && out[1] == ':')) {
    out.pop_back();
  }
  return out;
}

std::string ComparedPath(std::string_view path) { return FoldCase(ShownFolder(path)); }

bool SamePath(std::string_view a, std::string_view b) { return ComparedPath(a) == ComparedPath(b); }

std::string PathBelow(std::string_view folder, std::string_view path) {
  if (ShownFolder(folder).empty()) return {};
  // Name by name, so that separators may be doubled or "/" on either side;
  // a share's two leading separators are no drive's one.
  std::size_t f = LeadingSeparators(folder);
  std::size_t p = LeadingSeparators(path);
  if (f != p) return {};
  for (;;) {
    while (f < folder.size() && IsSeparator(folder[f])) ++f;
    while (p < path.size() && IsSeparator(path[p])) ++p;
    if (f == folder.size()) return std::string(path.substr(p));
    const std::size_t fn = NameLength(folder, f);
    const std::size_t pn = NameLength(path, p);
    if (FoldCase(folder.substr(f, fn)) != FoldCase(path.substr(p, pn))) return {};
    f += fn;
    p += pn;
  }
}

std::string ShownBelow(std::string_view folder, std::string_view path) {
  std::string below = PathBelow(folder, path);
  return below.empty() ? std::string(path) : below;
}

bool IsInside(std::string_view folder, std::string_view path) {
  return !PathBelow(folder, path).empty();
}

std::string InnerPath(std::string_view path) {
  std::string out;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t length = NameLength(path, start);
    std::string_view part = path.substr(start, length);
    // "." and ".." are no names to trim: the caller refuses them.
    if (part.find_first_not_of('.') != std::string_view::npos) {
      while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.remove_suffix(1);
    }
    if (!part.empty()) out += (out.empty() ? "" : "\\") + std::string(part);
    start += length + 1;
  }
  return out;
}

std::string ParentFolder(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

bool IsDrivePath(std::string_view path) {
  return path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && IsSeparator(path[2]);
}

bool IsFullPath(std::string_view path) {
  if (IsDrivePath(path)) return true;
  // \\server\share: both names there. "\\?\C:\..." reads as server "?" and
  // share "C:", and is just as full.
  if (path.size() < 2 || !IsSeparator(path[0]) || !IsSeparator(path[1])) return false;
  const std::size_t server = NameLength(path, 2);
  if (server == 0 || 2 + server >= path.size()) return false;
  return NameLength(path, 2 + server + 1) > 0;
}

}  // namespace sys::winpath
