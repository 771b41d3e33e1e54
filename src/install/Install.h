// The copy procedure: backs up, creates folders and copies the package's
// files over the game's files for the chosen car.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/Catalogue.h"
#include "sys/Errors.h"

namespace sys {
class FileSystem;
}

namespace install {

struct InstallRequest {
  std::string gamePath;     // ends with a separator (GameFolder); nothing is added
  std::string packageDir;   // with its closing backslash
  std::string modelSource;  // full path
  std::string extraModelSource;
  catalogue::Targets car;                 // the game files of the chosen car
  std::vector<std::string> textureNames;  // the names read, in order
  // Backup question answered yes (and enabled): the game's model files and
  // the textures about to be overwritten are saved first.
  bool backupModels = false;
  bool colourOffered = false;  // the colour box was made visible
  int colourIndex = -1;        // chosen row of the colour box
  std::string colourName;      // its text
  bool installSounds = false, backupSounds = false;
  bool installVehicles = false, backupVehicles = false;

  // --- The record of installations (install_backup\quorrel-record.txt):
  // with keepRecord the run adds what it wrote, with these words about it.
  bool keepRecord = false;
  std::string carName, author;  // line 1 of setup.ini
  std::string catalogueRow;     // the replaced car's row, in English
  std::string language;         // "english"
  std::string date;             // empty: now
};

// A copy that was meant to happen and did not.
struct Failure {
  std::string destination;
  std::string source;
  unsigned code;  // Windows error code
  // The source was not there (as opposed to a missing destination folder,
  // which gives the same codes).
  bool sourceMissing = false;
};

// A folder that could not be created stopped the run; the failures seen
// before it travel along so that the player learns about them too.
class Stopped : public sys::InOutError {
 public:
  Stopped(unsigned code, std::vector<Failure> before)
      : sys::InOutError(code), failures(std::move(before)) {}
  std::vector<Failure> failures;
};

// Told about each copy of a run as it happens, on the thread that runs it.
class Progress {
 public:
  virtual ~Progress() = default;
  // Before the copy onto `destination`: `done` copies are behind, of at most
  // `total` (copies the run finds unnecessary are never made).
  virtual void Copying(const std::string& destination, std::size_t done, std::size_t total) = 0;
  // After it: code 0 when the file is in place; `backup` for the saving of a
  // game file into install_backup.
  virtual void Copied(const std::string& destination, unsigned code, bool backup) = 0;
};

// The most copies a run of `request` makes.
std::size_t MaxCopies(const InstallRequest& request);

// Runs every step in order. A folder that cannot be created throws Stopped
// (an sys::InOutError) and ends the run there. Copies that fail are collected
// and returned; a game file whose backup failed is not overwritten.
//
// With the backup answer yes, the game's files in maps\ that the textures
// are about to replace are saved too, under their own names (an inner folder
// such as body\ is kept below install_backup\). Inner folders of texture
// names are created one level at a time below maps\ and install_backup\; one
// that cannot be created is listed as the failure of its file.
//
// Backups never replace a file already in install_backup, so the game's own
// file from the first install is the one kept. A game file that does not
// exist needs no backup and is no failure; nor is a copy skipped because a
// name is empty (a sound slot without a target, a blank texture line, no
// colour chosen or no first texture). A destination copied more than once in
// a run is listed at most once, with the outcome of its last copy.
//
// With keepRecord, the record gains this installation when it wrote anything,
// also when the run stops part-way: each game file written, with what was
// there before. A game file an earlier recorded installation wrote is no
// original: it is kept in install_backup\quorrel-record\<id>\ (whatever the
// backup answer) rather than saved as install_backup\<name>, and a file that
// cannot be kept so is not overwritten. A record that cannot be read or
// written is listed as the failure of its own path (13 for one that is not a
// record this program wrote); the files are installed all the same.
//
// Copies refused because another program holds the file (a running game)
// are retried for about two seconds in the whole run, not for each file;
// after that such a copy fails at once.
std::vector<Failure> InstallFiles(const InstallRequest& request, sys::FileSystem& fs,
                                  Progress* progress = nullptr);

}  // namespace install
