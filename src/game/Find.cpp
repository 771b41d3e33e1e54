#include "game/Find.h"


#include "game/GameFolder.h"
#include "game/KeyValues.h"
#include "game/LauncherFiles.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Registry.h"
#include "sys/Text.h"
#include "sys/TimeLimit.h"
#include "sys/WinPath.h"

namespace game {
namespace {

using sys::RegistryRoot;
using sys::RegistryView;

constexpr const char* kGameName = "Mafia";
// Launchers' files are a few kilobytes; anything far larger is no such file.
constexpr std::uint64_t kMaxLauncherFile = 1u << 20;
// How many entries of one folder are looked at (launchers' games, a
// prefix's program folders).
constexpr std::size_t kMaxListed = 256;
// Longer paths cannot name a folder Windows opens without tricks.
constexpr std::size_t kMaxPathLength = 1024;

// A folder from outside input as the path box shows it: blanks and quotes
// around it dropped, "/" as "\", doubled separators as one, one closing
// backslash. Empty unless it is
// an absolute path on a drive.
std::string Candidate(const std::string& raw) {
  std::string path = sys::TrimBlanks(raw);
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') {
    path = sys::TrimBlanks(path.substr(1, path.size() - 2));
  }
  if (!sys::winpath::IsDrivePath(path) || path.size() > kMaxPathLength) return {};
  for (char c : path) {
    if (static_cast<unsigned char>(c) < 0x20) return {};
  }
  return sys::winpath::WithClosingSeparator(sys::winpath::ShownFolder(path));
}

// A Linux path read from a launcher's file as a folder: empty unless it is
// absolute and plain.
std::string LinuxCandidate(const sys::wine::Host& host, const std::string& raw) {
  const std::string path = sys::wine::WindowsPath(host.root, sys::TrimBlanks(raw));
  return path.empty() ? path : sys::winpath::WithClosingSeparator(sys::winpath::ShownFolder(path));
}

void AddFolder(std::vector<std::string>& folders, const std::string& folder) {
  if (folder.empty()) return;
  for (const std::string& known : folders) {
    if (sys::winpath::SamePath(known, folder)) return;
  }
  folders.push_back(folder);
}

void Add(std::vector<std::string>& folders, const std::string& raw) {
  AddFolder(folders, Candidate(raw));
}

// A library's folder from the path Steam lists: a Windows path, or under
// Wine (`linuxSide`) a Linux one.
std::string LibraryFolder(const sys::wine::Host* linuxSide, const std::string& raw) {
  return linuxSide ? LinuxCandidate(*linuxSide, raw) : Candidate(raw);
}

bool IsGameName(const std::optional<std::string>& name) {
  return name && sys::FoldCase(sys::TrimBlanks(*name)) == sys::FoldCase(kGameName);
}

bool ReadSteamFile(const sys::FileSystem& fs, const std::string& path, KeyValues& root) {
  std::string bytes;
  if (fs.ReadAll(path, bytes, kMaxLauncherFile) != 0) return false;
  ReadKeyValues(bytes, root);  // a broken file still gives what it held before the break
  return true;
}

// Library folders of either format: "1" "D:\\Lib" (before 2021) or
// "1" { "path" "D:\\Lib" ... }; other keys are settings.
void AddLibraries(const KeyValues& root, const sys::wine::Host* linuxSide,
                  std::vector<std::string>& libraries) {
  const KeyValues* list = root.Find("libraryfolders");
  if (list == nullptr || !list->block) return;
  for (const KeyValues& entry : list->children) {
    if (entry.key.empty() || entry.key.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    AddFolder(libraries, LibraryFolder(linuxSide, entry.block ? entry.Value("path") : entry.value));
  }
}

// The game's folder inside one library, from its app manifest. The manifest's
// folder name is taken only as one plain name inside steamapps\common\.
void AddSteamGame(const sys::FileSystem& fs, const std::string& library,
                  std::vector<std::string>& folders) {
  const std::string steamapps = library + "steamapps\\";
  KeyValues manifest;
  if (!ReadSteamFile(fs, steamapps + "appmanifest_" + kSteamAppId + ".acf", manifest)) return;
  const KeyValues* state = manifest.Find("AppState");
  if (state == nullptr) return;
  const std::string dir = sys::TrimBlanks(state->Value("installdir"));
  if (dir.empty() || dir == "." || dir == ".." || dir.find_first_of("\\/:") != std::string::npos) {
    return;
  }
  Add(folders, steamapps + "common\\" + dir);
}

// The game in the libraries of the Steam folder `steam`, which is the first
// of them, listed or not.
void AddSteamGames(const sys::FileSystem& fs, const std::string& steam,
                   const sys::wine::Host* linuxSide,
                   std::vector<std::string>& folders) {
  std::vector<std::string> libraries = {steam};
  for (const char* list : {"steamapps\\libraryfolders.vdf", "config\\libraryfolders.vdf"}) {
    KeyValues root;
    if (ReadSteamFile(fs, steam + list, root)) AddLibraries(root, linuxSide, libraries);
  }
  for (const std::string& library : libraries) AddSteamGame(fs, library, folders);
}

// The first entries of `folder`, as many as are looked at.
std::vector<sys::FileSystem::Entry> Listed(const sys::FileSystem& fs, const std::string& folder) {
  std::vector<sys::FileSystem::Entry> entries = fs.ListEntries(folder);
  if (entries.size() > kMaxListed) entries.resize(kMaxListed);
  return entries;
}

bool NamesGame(const std::string& name) {
  return sys::FoldCase(name).find(sys::FoldCase(kGameName)) != std::string::npos;
}

// Where a GOG or retail installation puts the game inside a Wine prefix
// (`prefix` with its closing backslash): GOG Games\Mafia, and folders
// named after the game in Program Files and Program Files (x86), directly
// or in a publisher's folder. No further down: a prefix is not scanned.
void AddPrefixGames(const sys::FileSystem& fs, const std::string& prefix,
                    std::vector<std::string>& folders) {
  if (prefix.empty()) return;
  const std::string c = prefix + "drive_c\\";
  AddFolder(folders, c + "GOG Games\\Mafia\\");
  AddFolder(folders, c + "Program Files (x86)\\GOG Galaxy\\Games\\Mafia\\");
  for (const char* programs : {"Program Files\\", "Program Files (x86)\\"}) {
    const std::string top = c + programs;
    for (const auto& entry : Listed(fs, top)) {
      if (!entry.folder) continue;
      if (NamesGame(entry.name)) {
        AddFolder(folders, top + entry.name + "\\");
        continue;
      }
      for (const auto& inner : Listed(fs, top + entry.name)) {
        if (inner.folder && NamesGame(inner.name))
          AddFolder(folders, top + entry.name + "\\" + inner.name + "\\");
      }
    }
  }
}

// The Linux path of the folder that holds `file`; empty for a bare name.
std::string LinuxParent(const std::string& file) {
  const std::size_t cut = file.rfind('/');
  return cut == std::string::npos || cut == 0 ? std::string() : file.substr(0, cut);
}

}  // namespace

std::vector<std::string> LastInstallFolders(const sys::Registry& registry) {
  std::vector<std::string> folders;
  if (const auto last =
          registry.ReadString(RegistryRoot::CurrentUser, kSettingsKey, kLastGameFolderValue)) {
    Add(folders, *last);
  }
  return folders;
}

std::vector<std::string> GogFolders(const sys::Registry& registry) {
  std::vector<std::string> folders;
  const std::string games = "SOFTWARE\\GOG.com\\Games";
  for (const std::string& id :
       registry.SubKeys(RegistryRoot::LocalMachine, games, RegistryView::Bits32)) {
    const std::string key = games + "\\" + id;
    if (!IsGameName(registry.ReadString(RegistryRoot::LocalMachine, key, "gameName",
                                        RegistryView::Bits32))) {
      continue;
    }
    if (const auto path =
            registry.ReadString(RegistryRoot::LocalMachine, key, "path", RegistryView::Bits32)) {
      Add(folders, *path);
    }
  }
  return folders;
}

std::vector<std::string> SteamFolders(const sys::Registry& registry, const sys::FileSystem& fs) {
  std::vector<std::string> steam;
  if (const auto path =
          registry.ReadString(RegistryRoot::CurrentUser, "Software\\Valve\\Steam", "SteamPath")) {
    Add(steam, *path);
  }
  if (steam.empty()) {
    if (const auto path = registry.ReadString(RegistryRoot::LocalMachine, "SOFTWARE\\Valve\\Steam",
                                              "InstallPath", RegistryView::Bits32)) {
      Add(steam, *path);
    }
  }
  std::vector<std::string> folders;
  if (!steam.empty()) AddSteamGames(fs, steam[0], nullptr, folders);
  return folders;
}

std::vector<std::string> UninstallFolders(const sys::Registry& registry) {
  std::vector<std::string> folders;
  const std::string uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
  const struct {
    RegistryRoot root;
    RegistryView view;
  } places[] = {{RegistryRoot::LocalMachine, RegistryView::Bits32},
                {RegistryRoot::LocalMachine, RegistryView::Bits64},
                {RegistryRoot::CurrentUser, RegistryView::Own}};
  for (const auto& place : places) {
    for (const std::string& name : registry.SubKeys(place.root, uninstall, place.view)) {
      const std::string key = uninstall + "\\" + name;
      if (!IsGameName(registry.ReadString(place.root, key, "DisplayName", place.view))) continue;
      if (const auto location =
              registry.ReadString(place.root, key, "InstallLocation", place.view)) {
        Add(folders, *location);
      }
    }
  }
  return folders;
}

std::vector<std::string> LinuxFolders(const sys::wine::Host& host, const sys::FileSystem& fs) {
  std::vector<std::string> folders;
  enum Kind { kSteam, kHeroic, kLutris, kBottles, kPrefix };
  // Below the home folder, in the order they are asked.
  static const struct {
    Kind kind;
    const char* path;
  } places[] = {
      // Steam: native, the Debian package's, flatpak's and snap's.
      {kSteam, ".local\\share\\Steam\\"},
      {kSteam, ".steam\\steam\\"},
      {kSteam, ".steam\\debian-installation\\"},
      {kSteam, ".var\\app\\com.valvesoftware.Steam\\.local\\share\\Steam\\"},
      {kSteam, ".var\\app\\com.valvesoftware.Steam\\data\\Steam\\"},
      {kSteam, "snap\\steam\\common\\.local\\share\\Steam\\"},
      {kHeroic, ".config\\heroic\\gog_store\\installed.json"},
      {kHeroic, ".var\\app\\com.heroicgameslauncher.hgl\\config\\heroic\\gog_store\\installed.json"},
      {kLutris, ".local\\share\\lutris\\games\\"},
      {kLutris, ".var\\app\\net.lutris.Lutris\\data\\lutris\\games\\"},
      {kBottles, ".local\\share\\bottles\\bottles\\"},
      {kBottles, ".var\\app\\com.usebottles.bottles\\data\\bottles\\bottles\\"},
      {kPrefix, ".wine\\"},
  };
  for (const auto& place : places) {
    if (host.home.empty()) break;
    const std::string path = host.home + place.path;
    if (place.kind == kSteam) {
      if (fs.IsFolder(path + "steamapps") || fs.IsFile(path + "config\\libraryfolders.vdf"))
        AddSteamGames(fs, path, &host, folders);
    } else if (place.kind == kHeroic) {
      std::string json;
      if (fs.ReadAll(path, json, kMaxLauncherFile) != 0) continue;
      for (const std::string& install : HeroicInstallPaths(json))
        AddFolder(folders, LinuxCandidate(host, install));
    } else if (place.kind == kPrefix) {
      AddPrefixGames(fs, path, folders);
    } else {
      for (const auto& entry : Listed(fs, path)) {
        if (place.kind == kBottles) {
          if (entry.folder) AddPrefixGames(fs, path + entry.name + "\\", folders);
          continue;
        }
        const std::string name = sys::FoldCase(entry.name);
        if (entry.folder || name.size() < 4 || name.compare(name.size() - 4, 4, ".yml") != 0)
          continue;
        std::string yml;
        if (fs.ReadAll(path + entry.name, yml, kMaxLauncherFile) != 0) continue;
        const LutrisGame game = ReadLutrisGame(yml);
        AddFolder(folders, LinuxCandidate(host, LinuxParent(game.exe)));
        AddPrefixGames(fs, LinuxCandidate(host, game.prefix), folders);
      }
    }
  }
  AddPrefixGames(fs, host.prefix, folders);
  return folders;
}

std::string FindGameFolder(const sys::Registry& registry, const sys::FileSystem& fs,
                           const sys::wine::Host& host) {
  // One source at a time: a later one is not asked once one is found.
  for (int source = 0; source < 5; ++source) {
    std::vector<std::string> folders;
    switch (source) {
      case 0: folders = LastInstallFolders(registry); break;
      case 1: folders = GogFolders(registry); break;
      case 2: folders = SteamFolders(registry, fs); break;
      case 3: folders = UninstallFolders(registry); break;
      default: folders = LinuxFolders(host, fs); break;
    }
    for (const std::string& folder : folders) {
      if (HoldsGame(fs, folder)) return folder;
    }
  }
  return {};
}

std::string StartPath(const std::string& designPath, const sys::Registry& registry,
                      const sys::FileSystem& fs, const sys::wine::Host& host) {
  if (HoldsGame(fs, designPath)) return designPath;
  const std::string found = FindGameFolder(registry, fs, host);
  return found.empty() ? designPath : found;
}

std::string StartPathWithin(unsigned limitMs, const std::string& designPath,
                            const sys::Registry& registry, const sys::FileSystem& fs,
                            const sys::wine::Host& host) {
  // A search given up keeps writing its result here: those few bytes are
  // left to it.
  auto* found = new std::string;
  if (!sys::RunWithin(limitMs, [found, designPath, &registry, &fs, host] {
        *found = StartPath(designPath, registry, fs, host);
      })) {
    return designPath;
  }
  const std::string start = *found;
  delete found;
  return start;
}

unsigned RememberGameFolder(sys::Registry& registry, const std::string& folder) {
  // A relative folder would name another one once the wizard starts elsewhere.
  if (!sys::winpath::IsFullPath(folder)) return sys::kErrorBadPathname;
  return registry.WriteString(RegistryRoot::CurrentUser, kSettingsKey, kLastGameFolderValue,
                              folder);
}

}  // namespace game
