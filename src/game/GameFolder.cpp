/*
 * Judges folders by what they hold. HoldsGame looks for any of kProgramFiles, and IsForeignFolder
 * builds on it. RunningInside drops this process's own executable and `ownCopy` from the running
 * programs, then lets ProgramsInside keep those inside the folder.
 */
#include "game/GameFolder.h"

#include <set>

#include "sys/FileSystem.h"
#include "sys/WinPath.h"

namespace game {

bool HoldsGame(const sys::FileSystem& fs, const std::string& folder) {
  // Without this check, an empty folder would test the bare relative names.
  if (folder.empty()) return false;
  for (const char* name : kProgramFiles) {
    if (fs.IsFile(folder + name)) return true;
  }
  return false;
}

bool IsForeignFolder(const sys::FileSystem& fs, const std::string& folder) {
  // Only an existing folder can be foreign: it holds neither a program file nor any of
  // kDataFolders.
  if (!fs.IsFolder(folder) || HoldsGame(fs, folder)) return false;
  for (const char* name : kDataFolders) {
    if (fs.IsFolder(folder + name)) return false;
  }
  return true;
}

std::vector<std::string> ProgramsInside(const std::string& folder,
                                        const std::vector<std::string>& programs) {
  std::vector<std::string> inside;
  std::set<std::string> seen;
  for (const std::string& program : programs) {
    if (sys::winpath::IsInside(folder, program) &&
        seen.insert(sys::winpath::ComparedPath(program)).second) {
      inside.push_back(program);
    }
  }
  return inside;
}

std::vector<std::string> RunningInside(const sys::FileSystem& fs, const std::string& folder,
                                       const std::vector<std::string>& running,
                                       const std::string& ownCopy) {
  const std::string self = sys::winpath::ComparedPath(fs.ExecutablePath());
  const std::string copy = sys::winpath::ComparedPath(ownCopy);
  std::vector<std::string> others;
  for (const std::string& program : running) {
    const std::string compared = sys::winpath::ComparedPath(program);
    if (compared != self && compared != copy) others.push_back(program);
  }
  return ProgramsInside(folder, others);
}

}  // namespace game
