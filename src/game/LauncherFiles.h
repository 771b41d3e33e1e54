// The few lines of Linux game launchers' files that say where a game is
// installed: Heroic's list of GOG installs (gog_store/installed.json) and a
// Lutris game's file (games/<name>.yml). Both are outside input: read
// without a general parser, bounded, and a broken file gives what it held
// before the break.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// How many paths one launcher file may give.
constexpr std::size_t kMaxLauncherPaths = 64;

// Every "install_path" value of Heroic's installed.json, in their order, as
// written (JSON escapes read; a value with a broken escape is left out).
std::vector<std::string> HeroicInstallPaths(std::string_view json);

// A Lutris game's `exe` and `prefix` from the `game:` section of its file;
// each empty when not given. Quotes around a value are dropped.
struct LutrisGame {
  std::string exe;
  std::string prefix;
};
LutrisGame ReadLutrisGame(std::string_view yml);

}  // namespace game
