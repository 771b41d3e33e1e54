/*
 * Turns Linux paths into Windows paths below a root such as "Z:\", and builds the Wine host from
 * environment variables; each source of the home folder is tried in turn until one yields a
 * non-empty folder.
 */
#include "sys/Wine.h"

#include "sys/WinPath.h"

namespace sys::wine {
namespace {

// Longer paths name nothing Windows opens without tricks.
constexpr std::size_t kMaxPathLength = 1024;

}  // namespace

std::string WindowsPath(std::string_view root, std::string_view path) {
  // An empty root, a relative path or one over 1024 bytes gives an empty result.
  if (root.empty() || path.empty() || path.front() != '/' || path.size() > kMaxPathLength) {
    return {};
  }
  std::string out(root);
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    // Repeated and trailing slashes give empty parts, which are skipped: "/a//b/" reads as "/a/b".
    if (part.empty()) continue;
    if (part == "." || part == "..") return {};
    for (char c : part) {
      if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7f) return {};
    }
    out = winpath::WithClosingSeparator(out);
    out += part;
  }
  return out;
}

Host HostFrom(const std::function<std::string(const char* name)>& env, const std::string& root) {
  Host host;
  if (root.empty()) return host;
  host.root = root;
  const auto folder = [&](const std::string& path) {
    return winpath::WithClosingSeparator(WindowsPath(root, path));
  };
  host.home = folder(env("WINE_HOST_HOME"));
  if (host.home.empty()) {
    // "\??\Z:\home\u" names a drive's folder, "\??\unix\home\u" a Linux path.
    std::string nt = env("WINEHOMEDIR");
    for (char& c : nt) c = c == '\\' ? '/' : c;
    if (nt.rfind("/?" "?/", 0) == 0) {
      nt.erase(0, 4);
      if (winpath::IsDrivePath(nt)) {
        // For "Z:/home/u" the root is "Z:\" and the path is "/home/u".
        host.home = winpath::WithClosingSeparator(WindowsPath(nt.substr(0, 2) + "\\", nt.substr(2)));
      } else if (nt.rfind("unix/", 0) == 0) {
        // substr(4) keeps the slash, so "unix/home/u" passes "/home/u".
        host.home = folder(nt.substr(4));
      }
    }
  }
  if (host.home.empty()) host.home = folder(env("HOME"));
  host.prefix = folder(env("WINEPREFIX"));
  return host;
}

}  // namespace sys::wine
