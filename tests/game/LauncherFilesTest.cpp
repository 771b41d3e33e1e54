// The lines of Heroic's and Lutris's files that name a game's folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/LauncherFiles.h"

namespace {

using Paths = std::vector<std::string>;

const char* const kInstalled = R"({
  "installed": [
    {
      "platform": "windows",
      "executable": "",
      "install_path": "/home/deck/Games/Heroic/Mafia",
      "install_size": "1.9 GiB",
      "is_dlc": false,
      "version": "1.2",
      "appName": "1207658695",
      "language": "en-US"
    },
    {
      "install_path" : "\/home\/deck\/Games\/Heroic\/Caf\u00e9 \"Noir\"",
      "appName": "1207658924"
    }
  ]
})";

TEST(LauncherFiles, HeroicInstallPaths) {
  const struct {
    const char* what;
    std::string json;
    Paths paths;
  } cases[] = {
      {"Heroic's list", kInstalled,
       {"/home/deck/Games/Heroic/Mafia", "/home/deck/Games/Heroic/Café \"Noir\""}},
      {"a value that reads like the key is no key",
       R"({"note": "install_path", "install_path": "/a"})", {"/a"}},
      {"a key whose value is no string", R"({"install_path": 5, "install_path": "/b"})", {"/b"}},
      {"a broken escape drops its value",
       R"({"install_path": "/a\qb", "install_path": "/c\ud800", "install_path": "/d"})", {"/d"}},
      {"cut off inside a value", R"({"install_path": "/a", "install_path": "/b)", {"/a"}},
      {"cut off inside an escape", R"({"install_path": "/a", "install_path": "\u00)", {"/a"}},
      {"no JSON at all", "\x7f" "ELF\x01\x02 install_path", {}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(game::HeroicInstallPaths(c.json), c.paths) << c.what;
}

TEST(LauncherFiles, HeroicPathsAreBounded) {
  std::string json = "[";
  // A thousand entries, with a trailing comma and no closing bracket; the result still stops at
  // kMaxLauncherPaths.
  for (int i = 0; i < 1000; ++i) json += R"({"install_path": "/g"},)";
  EXPECT_EQ(game::HeroicInstallPaths(json).size(), game::kMaxLauncherPaths);
}

TEST(LauncherFiles, LutrisGame) {
  const struct {
    const char* what;
    std::string yml;
    std::string exe;
    std::string prefix;
  } cases[] = {
      {"Lutris's file",
       "game:\n  args: ''\n  exe: /home/u/Games/mafia/drive_c/GOG Games/Mafia/GameV12.exe\n"
       "  prefix: /home/u/Games/mafia\ngame_slug: mafia\nname: Mafia\nrunner: wine\n"
       "system: {}\nwine:\n  version: lutris-7.2\n",
       "/home/u/Games/mafia/drive_c/GOG Games/Mafia/GameV12.exe", "/home/u/Games/mafia"},
      {"quoted, with Windows' line ends",
       "game:\r\n  exe: \"/home/u/Mafia/Game.exe\"\r\n  prefix: '/home/u/it''s'\r\n",
       "/home/u/Mafia/Game.exe", "/home/u/it's"},
      {"keys of other sections are not the game's",
       "system:\n  exe: /usr/bin/x\nwine:\n  prefix: /tmp/p\ngame:\n  working_dir: /w\n", "", ""},
      {"comments and the first of a key", "# game:\ngame:\n  # exe: /no\n  exe: /a\n  exe: /b\n",
       "/a", ""},
      {"binary", std::string("\0\xff game:\n\x01 exe", 14), "", ""},
  };
  for (const auto& c : cases) {
    const game::LutrisGame game = game::ReadLutrisGame(c.yml);
    EXPECT_EQ(game.exe, c.exe) << c.what;
    EXPECT_EQ(game.prefix, c.prefix) << c.what;
  }
}

}  // namespace
