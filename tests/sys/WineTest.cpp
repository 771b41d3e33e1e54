// The Linux side under Wine: Linux paths as Windows reaches them, and the
// home folder from the environment Wine or Proton passes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sys/Wine.h"

namespace {

using sys::wine::HostFrom;
using sys::wine::WindowsPath;

// WindowsPath takes a root and a Linux path. The root is a drive that maps "/" or kUnixRoot. From
// the cases, only absolute paths pass. Repeated and trailing slashes collapse, and a trailing
// slash is dropped. Paths with "." or ".." segments, a backslash, a tab, a length of 1101 bytes,
// or an empty root or path are refused.
TEST(Wine, LinuxPathsThroughTheDriveThatMapsRoot) {
  const std::string unixRoot = sys::wine::kUnixRoot;
  const struct {
    std::string root;
    std::string linuxPath;
    std::string windows;  // empty: refused
  } cases[] = {
      {"Z:\\", "/home/deck", "Z:\\home\\deck"},
      {"Z:\\", "/", "Z:\\"},
      {"Z:\\", "//run/media//deck/SD card/", "Z:\\run\\media\\deck\\SD card"},
      {"Y:\\", "/home/ümlaut/Spiele", "Y:\\home\\ümlaut\\Spiele"},
      {unixRoot, "/home/deck", "\\\\?\\unix\\home\\deck"},
      {"Z:\\", "home/deck", ""},
      {"Z:\\", "~/Games", ""},
      {"Z:\\", "/home/deck/../../etc", ""},
      {"Z:\\", "/home/./deck", ""},
      {"Z:\\", "/home/a\\b", ""},
      {"Z:\\", "/home/a\tb", ""},
      {"Z:\\", "C:\\Games", ""},
      {"Z:\\", "/" + std::string(1100, 'a'), ""},
      {"Z:\\", "", ""},
      {"", "/home/deck", ""},
  };
  // An empty expected result means the path is refused.
  for (const auto& c : cases) {
    EXPECT_EQ(WindowsPath(c.root, c.linuxPath), c.windows) << c.root << " " << c.linuxPath;
  }
}

TEST(Wine, HomeFolderFromTheEnvironment) {
  using Env = std::map<std::string, std::string>;
  const struct {
    const char* what;
    std::string root;
    Env env;
    std::string home;
    std::string prefix;
  } cases[] = {
      {"Proton's host home first", "Z:\\",
       {{"WINE_HOST_HOME", "/home/deck"}, {"WINEHOMEDIR", "\\??\\Z:\\home\\steamuser"},
        {"HOME", "/home/steamuser"}},
       "Z:\\home\\deck\\", ""},
      {"Wine's home on a drive", "Z:\\", {{"WINEHOMEDIR", "\\??\\Z:\\home\\u"}}, "Z:\\home\\u\\", ""},
      {"Wine's home as a Linux path", sys::wine::kUnixRoot,
       {{"WINEHOMEDIR", "\\??\\unix\\home\\u"}}, "\\\\?\\unix\\home\\u\\", ""},
      {"Wine's home mapped to a drive of its own", "Z:\\", {{"WINEHOMEDIR", "\\??\\H:\\"}}, "H:\\",
       ""},
      {"HOME at last, and the prefix", "Z:\\",
       {{"HOME", "/home/u/"}, {"WINEPREFIX", "/home/u/Games/mafia"}}, "Z:\\home\\u\\",
       "Z:\\home\\u\\Games\\mafia\\"},
      {"a path that leaves its folder is no home", "Z:\\",
       {{"WINEHOMEDIR", "\\??\\Z:\\home\\..\\etc"}, {"HOME", "/home/u"}}, "Z:\\home\\u\\", ""},
      {"relative ones neither", "Z:\\",
       {{"WINE_HOST_HOME", "deck"}, {"WINEHOMEDIR", "Z:\\home\\u"}, {"WINEPREFIX", ".wine"}}, "",
       ""},
      {"not under Wine", "", {{"HOME", "/home/u"}}, "", ""},
  };
  for (const auto& c : cases) {
    const sys::wine::Host host = HostFrom(
        [&](const char* name) {
          // Names missing from the case's map read as "", so an unset variable and an empty one
          // look the same to HostFrom.
          const auto it = c.env.find(name);
          return it == c.env.end() ? std::string() : it->second;
        },
        c.root);
    // UnderWine follows the root alone: with an empty root, HOME is ignored and home stays empty.
    EXPECT_EQ(host.UnderWine(), !c.root.empty()) << c.what;
    EXPECT_EQ(host.home, c.home) << c.what;
    EXPECT_EQ(host.prefix, c.prefix) << c.what;
  }
}

}  // namespace
