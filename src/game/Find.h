// Finding the game: the folders that the player's last installation, the
// GOG and Steam clients and Windows' list of installed programs name, and
// under Wine those that Linux's Steam, Heroic, Lutris, Bottles and Wine
// prefixes in the home folder name, each taken only when it holds the
// game's program or engine. Nothing is scanned: a few registry values, a
// few small launcher files and a few known folders.
#pragma once

#include <string>
#include <vector>

#include "sys/Wine.h"

namespace sys {
class FileSystem;
class Registry;
}  // namespace sys

namespace game {

// Where the wizard keeps the game folder of the player's last successful
// installation: HKEY_CURRENT_USER, this key, this value.
constexpr const char* kSettingsKey = "Software\\Quorrel";
constexpr const char* kLastGameFolderValue = "GameFolder";

// Steam's number of the game.
constexpr const char* kSteamAppId = "40990";

// The folders each source names, in its order, not yet checked for the
// game; each ends with a backslash. Only paths with a drive letter count: a
// network path could hold the start up for long when its server is gone.
std::vector<std::string> LastInstallFolders(const sys::Registry& registry);
// GOG Galaxy's keys (32-bit view) whose gameName is the game's: their path.
std::vector<std::string> GogFolders(const sys::Registry& registry);
// Steam's libraries (libraryfolders.vdf in steamapps\ or config\, in either
// of its formats) that hold the game's app manifest: its install folder.
std::vector<std::string> SteamFolders(const sys::Registry& registry, const sys::FileSystem& fs);
// Uninstall keys (HKLM in both views, HKCU) whose DisplayName is the game's:
// their InstallLocation.
std::vector<std::string> UninstallFolders(const sys::Registry& registry);

// Under Wine, the Linux side (`host`); nothing elsewhere. In the home
// folder, in this order: Steam (native, .steam, flatpak, snap) where it has a
// steamapps folder or a library list, and its libraries as SteamFolders
// reads them; Heroic's GOG installs (gog_store/installed.json, also of its
// flatpak); Lutris's games (games/*.yml: the folder of `exe`, the places in
// `prefix`); Bottles' bottles; then ~/.wine and $WINEPREFIX. In a prefix
// only the places a GOG or retail install uses are looked at. Linux paths
// read from these files count only when absolute and plain
// (sys::wine::WindowsPath); the files are read with limits.
std::vector<std::string> LinuxFolders(const sys::wine::Host& host, const sys::FileSystem& fs);

// The first of those folders, in the order above, that holds the game;
// empty when none does. Later sources are not asked once one is found.
std::string FindGameFolder(const sys::Registry& registry, const sys::FileSystem& fs,
                           const sys::wine::Host& host = {});

// What the path box starts with: `designPath` when it holds the game, the
// found folder otherwise, and `designPath` again when none is found.
std::string StartPath(const std::string& designPath, const sys::Registry& registry,
                      const sys::FileSystem& fs, const sys::wine::Host& host = {});

// How long a caller waits for the search at most.
constexpr unsigned kFindLimitMs = 5000;

// StartPath on a thread of its own, waited for at most `limitMs`: a drive
// that does not answer gives `designPath` instead of holding the caller.
// `registry` and `fs` must live as long as the process (the system's do).
std::string StartPathWithin(unsigned limitMs, const std::string& designPath,
                            const sys::Registry& registry, const sys::FileSystem& fs,
                            const sys::wine::Host& host);

// Remembers `folder` as the last game folder. Only a full path is kept
// (sys::winpath::IsFullPath); a relative one is refused with
// kErrorBadPathname. Returns 0 or the error code.
unsigned RememberGameFolder(sys::Registry& registry, const std::string& folder);

}  // namespace game
