// What makes a folder the game's, and what in a folder belongs to it.
// Folders are written as the path box gives them (sys::winpath::GameFolder): with
// their closing backslash.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace sys {
class FileSystem;
}

namespace game {

// The game's program and engine files: a folder that holds one of them is
// an installed game.
constexpr std::array<const char*, 4> kProgramFiles = {"Game.exe", "GameV12.exe", "LS3DF.dll",
                                                      "rw_data.dll"};
// The game's data folders, which the wizard writes into.
constexpr std::array<const char*, 4> kDataFolders = {"models", "maps", "tables", "sounds"};

// Whether `folder` holds one of the program or engine files.
bool HoldsGame(const sys::FileSystem& fs, const std::string& folder);

// Whether `folder` is an existing folder with none of the game's program,
// engine files and data folders: the player most likely named the wrong one
// (a missing folder is no such case; it is created on request).
bool IsForeignFolder(const sys::FileSystem& fs, const std::string& folder);

// Those of `programs` (full paths of running programs) whose file lies in
// `folder` or a folder below it, each once, in their order.
std::vector<std::string> ProgramsInside(const std::string& folder,
                                        const std::vector<std::string>& programs);

// Those of `running` (sys::RunningPrograms) in `folder`, the wizard itself
// (fs.ExecutablePath) left out: a package may well be unpacked inside the
// game folder. So is `ownCopy`, the program's copy kept in the folder, whose
// restore window holds no game file.
std::vector<std::string> RunningInside(const sys::FileSystem& fs, const std::string& folder,
                                       const std::vector<std::string>& running,
                                       const std::string& ownCopy = {});

}  // namespace game
