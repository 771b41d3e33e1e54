// Windows Vista and later give a program that runs without administrator
// rights and writes below Program Files a private copy of what it writes:
// %LOCALAPPDATA%\VirtualStore\Program Files\...  Such a program then reads
// that copy instead of the real file. A game started without elevation
// therefore keeps loading files that an earlier, non-elevated install left
// there, and never sees what this wizard installed.
#pragma once

#include <string>
#include <vector>

namespace sys {
class FileSystem;
}

namespace game {

// The folder below install_backup\ that hidden copies are moved into.
constexpr const char* kVirtualStoreBackup = "install_backup\\VirtualStore\\";

// Where Windows keeps the copies of files below `gameFolder` (with its
// closing backslash): `localAppData`\VirtualStore\ and the path without its
// drive. Empty when `gameFolder` lies under none of `programFolders` (only
// Program Files is redirected) or without `localAppData` (Windows XP has
// none of this).
std::string VirtualStoreFolder(const std::string& gameFolder, const std::string& localAppData,
                               const std::vector<std::string>& programFolders);

// The same with this system's folders (from the environment).
std::string SystemVirtualStoreFolder(const std::string& gameFolder);

// A copy in the virtual store that hides an installed file.
struct HiddenFile {
  std::string copy;       // full path in the virtual store
  std::string installed;  // the installed file it hides
  std::string inner;      // the path both have below their folders, as models\car.i3d
};

// Those of `installed` (full paths of installed files below `gameFolder`)
// of which `store` holds a copy, in their order, each once.
std::vector<HiddenFile> FindHiddenFiles(const sys::FileSystem& fs, const std::string& gameFolder,
                                        const std::string& store,
                                        const std::vector<std::string>& installed);

// A copy that could not be moved.
struct MoveFailure {
  HiddenFile file;
  unsigned code;  // Windows error code
};

// Moves each copy into `gameFolder` + kVirtualStoreBackup + its inner path,
// creating the folders on the way; a copy already saved there under that
// name is not replaced (code 80). Returns what could not be moved.
std::vector<MoveFailure> MoveIntoBackup(sys::FileSystem& fs, const std::string& gameFolder,
                                        const std::vector<HiddenFile>& files);

}  // namespace game
