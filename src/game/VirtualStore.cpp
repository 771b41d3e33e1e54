#include "game/VirtualStore.h"

#include <map>
#include <set>

#include "game/GameFolder.h"
#include "sys/FileSystem.h"
#include "sys/Processes.h"
#include "sys/WinPath.h"

namespace game {

std::string VirtualStoreFolder(const std::string& gameFolder, const std::string& localAppData,
                               const std::vector<std::string>& programFolders) {
  if (localAppData.empty() || !sys::winpath::IsDrivePath(gameFolder)) return {};
  bool redirected = false;
  for (const std::string& programs : programFolders) {
    // A drive's root is no program folder, whatever the environment says.
    redirected = redirected || (sys::winpath::ShownFolder(programs).size() > 3 &&
                                sys::winpath::IsInside(programs, gameFolder));
  }
  if (!redirected) return {};
  const std::string inner = gameFolder.substr(3);  // without "C:\"
  return sys::winpath::WithClosingSeparator(localAppData) + "VirtualStore\\" +
         sys::winpath::WithClosingSeparator(inner);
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
  std::set<std::string> seen;
  // Each of the store's folders is looked at once, and its files only when
  // it is there: usually it is not, and under Wine each look for a name
  // that is not there reads a whole folder.
  std::map<std::string, bool> folders;
  for (const std::string& file : installed) {
    const std::string inner = sys::winpath::PathBelow(gameFolder, file);
    if (inner.empty()) continue;
    const std::string copy = store + inner;
    const std::string comparable = sys::winpath::ComparedPath(file);
    if (!seen.insert(comparable).second) continue;
    const std::string folder = sys::winpath::ParentFolder(copy);
    auto [there, added] = folders.emplace(sys::winpath::ComparedPath(folder), false);
    if (added) there->second = fs.IsFolder(folder);
    if (!there->second || !fs.IsFile(copy)) continue;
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
