// An installation as one list made before anything is written: the folders
// to make, the game files to write with what goes into each, and the
// originals to save first. The checks read it, the progress counts it, the
// record journals it and the run carries it out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Catalogue.h"
#include "sys/FileSystem.h"

namespace install {

struct Record;

// What becomes of the package's vehicles.bin. The records in which it
// differs from the game's own table are the package's car: when that is one
// record, its first level goes into the record of the car chosen, and
// nothing else of the player's table changes; otherwise the whole table is
// copied, as it always was.
struct TableMerge {
  enum Kind {
    kNotAsked,   // not installed (not asked for, or none in the package)
    kMerged,     // into the record `record` of the player's table
    kWhole,      // copied whole, for `why`
    kInvalid,    // no table the game reads (`broken` names the field): not installed
    kUnchanged,  // the same as the game's own table: nothing to install
  };
  enum Why {
    kNoOriginal,       // nothing to compare with: no saved original, and an
                       // installation changed the game's table
    kOriginalInvalid,  // the game's own table does not read
    kPlayerInvalid,    // the table in the game folder does not read
    kSeveral,          // more than one record differs
    kNoCarRecord,      // the car chosen has no record in the player's table
  };
  Kind kind = kNotAsked;
  Why why = kSeveral;
  std::string broken;
  std::string record;           // kMerged: the name of the record changed
  std::string earlier, merged;  // kMerged: that record's bytes before and after
  std::string table;            // kMerged: the player's table with it
};

// The merge of `package` into `player` for the car whose main model is
// `model`, compared with `original` (null when there is none to compare with).
TableMerge MergeTables(std::string_view package, const std::string* original,
                       std::string_view player, std::string_view model);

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
  // with keepRecord the run journals what it writes, with these words about
  // it, and holds the game folder against other runs while it works.
  bool keepRecord = false;
  std::string carName, author;  // line 1 of setup.ini
  std::string catalogueRow;     // the replaced car's row, in English
  std::string language;         // "english"
  std::string date;             // empty: now

  // Folders made for this run just before it, on the player's word (a new
  // game folder): a run that writes nothing takes them back when empty.
  std::vector<std::string> madeForRun;
};

// One game file the installation writes.
struct PlannedFile {
  std::string source;  // full path in the package
  std::string target;  // full path in the game folder
  // install_backup\<name> when the game's file there is saved first (the
  // player asked for it, and it is there); empty otherwise.
  std::string backup;
  bool exists = false;  // a file was in the target's place when planned
  bool folder = false;  // a folder was there: the checks refuse the plan
  // The game's vehicles.bin, merged (Plan::vehicles): one record changes.
  bool merged = false;
};

struct Plan {
  std::string game;  // ends with its separator
  // Full paths, parents before their inner folders: those missing when the
  // plan was made.
  std::vector<std::string> folders;
  // Each game file once, with the source that ends up in it (a colour
  // variant rather than the first texture it replaces), in the order the
  // steps name them.
  std::vector<PlannedFile> files;
  TableMerge vehicles;

  // The copies a run makes: every file, and every original saved.
  std::size_t Copies() const;
};

// The plan of `request`, from what the package and the game folder hold now;
// nothing is written. A game file is saved only when the plan writes it and
// the player asked for its kind of backup; a package's sound or vehicles.bin
// that is not there is not planned; blank texture lines, sound slots without
// a target and a colour without a row plan nothing. models\ and maps\ are
// always made. The game's own vehicles.bin, which a package's is compared
// with, is the one saved in install_backup\, else the game folder's while no
// installation in `record` wrote it.
Plan MakePlan(const InstallRequest& request, const sys::FileSystem& fs,
              const Record* record = nullptr);

// Something that stops an installation, or a file the run could not write.
struct Failure {
  enum Why {
    kCode,    // the system's `code`
    kEmpty,   // a package file that holds nothing
    kNoRoom,  // the drive of `path` lacks room: `needed` bytes, `free` free
  };
  std::string path;    // the file or folder concerned
  std::string source;  // for a file the run could not write: what it came from
  unsigned code = 0;
  // A package file that is not there (Windows gives 2 and 3 for a missing
  // source and a missing destination folder alike).
  bool sourceMissing = false;
  Why why = kCode;
  std::uint64_t needed = 0, free = 0;
};

// The package files CheckPlan opened, kept open for the run's copies, by
// their compared paths (sys::winpath::ComparedPath).
using OpenSources = std::map<std::string, std::unique_ptr<sys::FileSystem::Source>>;

// Everything that would make the run fail, all at once: a package file that
// is missing, empty or unreadable; a folder to make where a file is in the
// way; a game file or backup whose place is a folder; an original to save
// that cannot be read; too little room on the drive for the new files and
// the saved originals (where the system tells the free space). Empty when
// the plan can run. With `opened`, the package files found readable stay
// open there for the run's copies.
std::vector<Failure> CheckPlan(const Plan& plan, const sys::FileSystem& fs,
                               OpenSources* opened = nullptr);

}  // namespace install
