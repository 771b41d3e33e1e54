#include "game/GameFolder.h"

#include <set>

#include "sys/FileSystem.h"

namespace game {

bool HoldsGame(const sys::FileSystem& fs, const std::string& folder) {
  if (folder.empty()) return false;
  for (const char* name : kProgramFiles) {
    if (fs.IsFile(folder + name)) return true;
  }
  return false;
}

bool IsForeignFolder(const sys::FileSystem& fs, const std::string& folder) {
  if (!fs.IsFolder(folder) || HoldsGame(fs, folder)) return false;
  for (const char* name : kDataFolders) {
    if (fs.IsFolder(folder + name)) return false;
  }
  return true;
}

std::string ComparablePath(const std::string& path) {
  std::string out;
  out.reserve(path.size() + 1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char c = path[i] == '/' ? '\\' : path[i];
    // A network path keeps its two leading backslashes.
    if (c == '\\' && i > 1 && !out.empty() && out.back() == '\\') continue;
    out += c;
  }
  if (!out.empty() && out.back() != '\\') out += '\\';
  return sys::FoldCase(out);
}

std::vector<std::string> ProgramsInside(const std::string& folder,
                                        const std::vector<std::string>& programs) {
  std::vector<std::string> inside;
  const std::string prefix = ComparablePath(folder);
  if (prefix.empty()) return inside;
  std::set<std::string> seen;
  for (const std::string& program : programs) {
    std::string file = ComparablePath(program);
    file.pop_back();  // a file, not a folder
    if (file.size() > prefix.size() && file.compare(0, prefix.size(), prefix) == 0 &&
        seen.insert(file).second) {
      inside.push_back(program);
    }
  }
  return inside;
}

std::vector<std::string> RunningInside(const sys::FileSystem& fs, const std::string& folder,
                                       const std::vector<std::string>& running,
                                       const std::string& ownCopy) {
  const std::string self = ComparablePath(fs.ExecutablePath());
  const std::string copy = ownCopy.empty() ? std::string() : ComparablePath(ownCopy);
  std::vector<std::string> others;
  for (const std::string& program : running) {
    const std::string compared = ComparablePath(program);
    if (compared != self && compared != copy) others.push_back(program);
  }
  return ProgramsInside(folder, others);
}

}  // namespace game
