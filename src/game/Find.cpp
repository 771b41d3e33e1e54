#include "game/Find.h"

#include <functional>

#include "game/GameFolder.h"
#include "game/KeyValues.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Registry.h"
#include "sys/Text.h"
#include "sys/WinPath.h"

namespace game {
namespace {

using sys::RegistryRoot;
using sys::RegistryView;

constexpr const char* kGameName = "Mafia";
// Steam's files are a few kilobytes; anything far larger is no such file.
constexpr std::uint64_t kMaxSteamFile = 1u << 20;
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

void Add(std::vector<std::string>& folders, const std::string& raw) {
  const std::string folder = Candidate(raw);
  if (folder.empty()) return;
  for (const std::string& known : folders) {
    if (sys::winpath::SamePath(known, folder)) return;
  }
  folders.push_back(folder);
}

bool IsGameName(const std::optional<std::string>& name) {
  return name && sys::FoldCase(sys::TrimBlanks(*name)) == sys::FoldCase(kGameName);
}

bool ReadSteamFile(const sys::FileSystem& fs, const std::string& path, KeyValues& root) {
  std::string bytes;
  if (fs.ReadAll(path, bytes, kMaxSteamFile) != 0) return false;
  ReadKeyValues(bytes, root);  // a broken file still gives what it held before the break
  return true;
}

// Library folders of either format: "1" "D:\\Lib" (before 2021) or
// "1" { "path" "D:\\Lib" ... }; other keys are settings.
void AddLibraries(const KeyValues& root, std::vector<std::string>& libraries) {
  const KeyValues* list = root.Find("libraryfolders");
  if (list == nullptr || !list->block) return;
  for (const KeyValues& entry : list->children) {
    if (entry.key.empty() || entry.key.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    Add(libraries, entry.block ? entry.Value("path") : entry.value);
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
  if (steam.empty()) return folders;

  // Steam's own folder is the first library, listed or not.
  std::vector<std::string> libraries = steam;
  for (const char* list : {"steamapps\\libraryfolders.vdf", "config\\libraryfolders.vdf"}) {
    KeyValues root;
    if (ReadSteamFile(fs, steam[0] + list, root)) AddLibraries(root, libraries);
  }
  for (const std::string& library : libraries) AddSteamGame(fs, library, folders);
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

std::string FindGameFolder(const sys::Registry& registry, const sys::FileSystem& fs) {
  const std::function<std::vector<std::string>()> sources[] = {
      [&] { return LastInstallFolders(registry); },
      [&] { return GogFolders(registry); },
      [&] { return SteamFolders(registry, fs); },
      [&] { return UninstallFolders(registry); },
  };
  for (const auto& source : sources) {
    for (const std::string& folder : source()) {
      if (HoldsGame(fs, folder)) return folder;
    }
  }
  return {};
}

std::string StartPath(const std::string& designPath, const sys::Registry& registry,
                      const sys::FileSystem& fs) {
  if (HoldsGame(fs, designPath)) return designPath;
  const std::string found = FindGameFolder(registry, fs);
  return found.empty() ? designPath : found;
}

unsigned RememberGameFolder(sys::Registry& registry, const std::string& folder) {
  // A relative folder would name another one once the wizard starts elsewhere.
  if (!sys::winpath::IsFullPath(folder)) return sys::kErrorBadPathname;
  return registry.WriteString(RegistryRoot::CurrentUser, kSettingsKey, kLastGameFolderValue,
                              folder);
}

}  // namespace game
