// The Linux side of a program that runs under Wine (or Proton, or a
// launcher's Wine): where Linux's "/" and the player's home folder are, as
// Windows paths. On Windows itself none of this is known and nothing of it
// is used.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sys::wine {

struct Host {
  // How Windows reaches Linux's "/": the drive that maps it ("Z:\"), else
  // Wine's own "\\?\unix\". Empty: the program does not run under Wine.
  std::string root;
  // The player's Linux home folder and $WINEPREFIX as Windows paths, each
  // with its closing backslash; empty when not known.
  std::string home;
  std::string prefix;

  bool UnderWine() const { return !root.empty(); }
};

// What Wine gives for "/" when no drive maps it.
constexpr const char* kUnixRoot = "\\\\?\\unix\\";

// The Windows path of the Linux path `path` through `root` ("/home/u/x" and
// "Z:\" give "Z:\home\u\x"). Empty unless `path` is absolute and plain:
// no "." or ".." part, no control character, no backslash (a Linux name
// may hold one; Windows would read it as a separator), not too long.
std::string WindowsPath(std::string_view root, std::string_view path);

// The host from Wine's environment (`env` gives a variable's value, empty
// when unset) and the drive that maps "/". The home folder is Proton's
// WINE_HOST_HOME, else Wine's WINEHOMEDIR (an NT path: "\??\Z:\home\u" or
// "\??\unix\home\u"), else HOME; the prefix is WINEPREFIX. An empty `root`
// gives an empty host.
Host HostFrom(const std::function<std::string(const char* name)>& env, const std::string& root);

// The host this program runs on: under Wine (ntdll's wine_get_version
// exists) its environment and the drive that maps "/"; elsewhere an empty
// host.
Host SystemHost();

}  // namespace sys::wine
