// The copy procedure: backs up, creates folders and copies the package's
// files over the game's files for the chosen car.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace sys {
class FileSystem;
}

namespace install {

struct InstallRequest {
  std::string gamePath;     // as typed; no separator is added
  std::string packageDir;   // with its closing backslash
  std::string modelSource;  // full path
  std::string extraModelSource;
  std::string targetModel1, targetModel2, targetModel3;
  std::array<std::string, 5> targetSounds;  // on, off, 0, 1, horn
  std::vector<std::string> textureNames;    // the names read, in order
  bool backupModels = false;     // backup question answered yes (and enabled)
  bool colourOffered = false;    // the colour box was made visible
  int colourIndex = -1;          // chosen row of the colour box
  std::string colourName;        // its text
  bool installSounds = false, backupSounds = false;
  bool installVehicles = false, backupVehicles = false;
};

// A copy that was meant to happen and did not.
struct Failure {
  std::string destination;
  std::string source;
  unsigned code;  // Windows error code
};

// Runs every step in order. A folder that cannot be created throws
// sys::InOutError and stops the run there. Copies that fail are collected
// and returned; a game file whose backup failed is not overwritten.
//
// Backups never replace a file already in install_backup, so the game's own
// file from the first install is the one kept. A game file that does not
// exist needs no backup and is no failure; nor is a copy skipped because a
// name is empty (a sound slot without a target, a blank texture line, no
// colour chosen or no first texture). A destination copied more than once in
// a run is listed at most once, with the outcome of its last copy.
std::vector<Failure> InstallFiles(const InstallRequest& request, sys::FileSystem& fs);

}  // namespace install
