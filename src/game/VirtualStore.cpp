#include "game/VirtualStore.h"

#include <set>

#include "game/GameFolder.h"
#include "sys/FileSystem.h"
#include "sys/Processes.h"

namespace game {

std::string VirtualStoreFolder(const std::string& gameFolder, const std::string& localAppData,
                               const std::vector<std::string>& programFolders) {
  if (localAppData.empty() || gameFolder.size() < 3 || gameFolder[1] != ':') return {};
  const std::string game = ComparablePath(gameFolder);
  bool redirected = false;
  for (const std::string& programs : programFolders) {
    const std::string prefix = ComparablePath(programs);
    redirected = redirected || (prefix.size() > 3 && game.size() > prefix.size() &&
                                game.compare(0, prefix.size(), prefix) == 0);
  }
  if (!redirected) return {};
  std::string store = localAppData;
  if (store.back() != '\\' && store.back() != '/') store += '\\';
  std::string inner = gameFolder.substr(3);  // without "C:\"
  if (inner.back() != '\\' && inner.back() != '/') inner += '\\';
  return store + "VirtualStore\\" + inner;
}

std::string SystemVirtualStoreFolder(const std::string& gameFolder) {
  // A 32-bit program on 64-bit Windows sees "Program Files (x86)" as
  // ProgramFiles; the 64-bit folder is ProgramW6432.
  std::vector<std::string> programFolders;
  for (const char* name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
    const std::string folder = sys::EnvironmentVariable(name);
    if (!folder.empty()) programFolders.push_back(folder);
  }
  return VirtualStoreFolder(gameFolder, sys::EnvironmentVariable("LOCALAPPDATA"), programFolders);
}

std::vector<HiddenFile> FindHiddenFiles(const sys::FileSystem& fs, const std::string& gameFolder,
                                        const std::string& store,
                                        const std::vector<std::string>& installed) {
  std::vector<HiddenFile> hidden;
  if (store.empty() || gameFolder.empty()) return hidden;
  const std::string game = sys::FoldCase(gameFolder);
  std::set<std::string> seen;
  for (const std::string& file : installed) {
    // The install names its files as the game folder followed by their
    // inner path.
    if (file.size() <= gameFolder.size() ||
        sys::FoldCase(file.substr(0, gameFolder.size())) != game) {
      continue;
    }
    const std::string inner = file.substr(gameFolder.size());
    const std::string copy = store + inner;
    const std::string comparable = ComparablePath(file);
    if (!seen.insert(comparable).second || !fs.IsFile(copy)) continue;
    hidden.push_back({copy, file, inner});
  }
  return hidden;
}

std::vector<MoveFailure> MoveIntoBackup(sys::FileSystem& fs, const std::string& gameFolder,
                                        const std::vector<HiddenFile>& files) {
  std::vector<MoveFailure> failures;
  for (const HiddenFile& file : files) {
    const std::string target = gameFolder + kVirtualStoreBackup + file.inner;
    // The folders on the way, one level at a time from the game folder.
    unsigned code = 0;
    for (std::size_t cut = target.find_first_of("\\/", gameFolder.size());
         cut != std::string::npos && code == 0; cut = target.find_first_of("\\/", cut + 1)) {
      const std::string folder = target.substr(0, cut);
      if (!fs.IsFolder(folder)) code = fs.MakeFolder(folder);
    }
    if (code == 0) code = fs.Move(file.copy, target);
    if (code != 0) failures.push_back({file, code});
  }
  return failures;
}

}  // namespace game
