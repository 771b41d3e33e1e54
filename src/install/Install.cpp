#include "install/Install.h"

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "install/Journal.h"
#include "install/Record.h"
#include "package/Package.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"

namespace install {
namespace {

// One run: the failures seen so far and the game files that must stay as
// they are because their backup failed.
class Run {
 public:
  Run(sys::FileSystem& fs, Journal* journal, Progress* progress, std::size_t total)
      : fs_(fs), journal_(journal), progress_(progress), total_(total) {
    fs_.ShareRetryBudget(&retryMs_);
  }
  ~Run() { fs_.ShareRetryBudget(nullptr); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Single-level creation; anything else (a file in the way, a missing
  // parent, no rights) ends the run with the system's code.
  void EnsureFolder(const std::string& path) {
    if (!fs_.IsFolder(path)) {
      const unsigned code = fs_.MakeFolder(path);
      if (code != 0) throw Stopped(code, std::move(failures_));
      if (journal_) journal_->Made(path);
    }
    Tidy(path);
  }

  // The folders inside `base` that `name` (such as body\door.tga) leads
  // through, created one level at a time. Names are checked when the package
  // is read, so they stay inside `base`. Returns 0 or the error code.
  unsigned EnsureInnerFolders(const std::string& base, const std::string& name) {
    std::string path = base;  // ends with its separator
    std::size_t start = 0;
    for (std::size_t cut = name.find_first_of("\\/"); cut != std::string::npos;
         start = cut + 1, cut = name.find_first_of("\\/", start)) {
      if (cut == start) continue;  // a doubled separator adds no level
      const std::string folder = path + name.substr(start, cut - start);
      if (!fs_.IsFolder(folder)) {
        if (const unsigned code = fs_.MakeFolder(folder)) return code;
        if (journal_) journal_->Made(folder);
      }
      Tidy(folder);
      path = folder + "\\";
    }
    return 0;
  }

  // A texture (or its backup): the inner folders first, then the copy. A
  // folder that cannot be made is the failure of this file alone.
  void BackupInto(const std::string& base, const std::string& name, const std::string& original) {
    if (!fs_.IsFile(original)) return;
    if (const unsigned code = EnsureInnerFolders(base, name)) {
      Record(base + name, original, code);
      locked_[Key(original)] = code;
      return;
    }
    Backup(original, base + name);
  }
  void InstallInto(const std::string& base, const std::string& name, const std::string& from) {
    if (const unsigned code = EnsureInnerFolders(base, name)) {
      Record(base + name, from, code);
      return;
    }
    Install(from, base + name);
  }

  // Saves `original` into the backup folder before it is overwritten. A
  // backup already there is the game's own file from an earlier install and
  // is kept (80 counts as saved). A game file that does not exist needs no
  // saving. When the saving fails, `original` is locked for this run.
  void Backup(const std::string& original, const std::string& backup) {
    if (!fs_.IsFile(original)) return;
    Before(backup);
    unsigned code = 0;
    if (journal_) {
      const Journal::Kept kept = journal_->Save(original, backup);
      code = kept.code;
      After(backup, code, true);
      Record(kept.copy.empty() ? backup : kept.copy, original, code);
    } else {
      code = fs_.CopyOver(original, backup, /*keepExisting=*/true);
      // 80 with a folder of that name in the way saves nothing.
      if (code == sys::kErrorFileExists && fs_.IsFile(backup)) code = 0;
      After(backup, code, true);
      Record(backup, original, code);
    }
    if (code != 0) {
      locked_[Key(original)] = code;
    } else {
      locked_.erase(Key(original));
    }
  }

  // Copies a file the package provides. A game file whose backup failed is
  // left alone and listed with the backup's code: losing the original would
  // be worse than not installing.
  void Install(const std::string& from, const std::string& to) {
    const auto lock = locked_.find(Key(to));
    if (lock != locked_.end()) {
      Record(to, from, lock->second);
      return;
    }
    Before(to);
    if (journal_) {
      // What is there must be known, and kept where undoing needs it, first.
      if (const unsigned code = journal_->Prepare(to).code) {
        locked_[Key(to)] = code;
        After(to, code, false);
        Record(to, from, code);
        return;
      }
    }
    const unsigned code = fs_.CopyOver(from, to);
    if (code == 0 && journal_) journal_->Written(to, from);
    After(to, code, false);
    Record(to, from, code);
  }

  // The record's own failure, after the files.
  void RecordFailure(const std::string& path, unsigned code) {
    failures_.push_back(Failure{path, "", code, false});
  }

  std::vector<Failure> TakeFailures() { return std::move(failures_); }

 private:
  // Paths are compared the way Windows looks them up: without regard to case.
  static std::string Key(const std::string& path) { return sys::FoldCase(path); }

  // A destination written more than once in a run (two targets with one name,
  // the "Standard" colour repeating the first texture) is listed at most once,
  // with the outcome of its last copy: a later copy that lands makes the file
  // what the run meant it to be.
  void Record(const std::string& destination, const std::string& source, unsigned code) {
    Failure failure{destination, source, code, false};
    // Windows gives 2 or 3 for a missing source and a missing destination
    // folder alike; only the first is the package's fault.
    if (code == sys::kErrorFileNotFound || code == sys::kErrorPathNotFound) {
      failure.sourceMissing = !fs_.IsFile(source);
    }
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
      if (Key(it->destination) == Key(destination)) {
        if (code == 0) {
          failures_.erase(it);
        } else {
          *it = std::move(failure);
        }
        return;
      }
    }
    if (code != 0) failures_.push_back(std::move(failure));
  }

  // A copy's temporary file left by a run that was killed is removed from
  // each folder this run writes to, once.
  void Tidy(const std::string& folder) {
    if (tidied_.insert(Key(folder)).second) fs_.RemoveStaleTemporaries(folder);
  }

  void Before(const std::string& destination) {
    if (progress_ != nullptr) progress_->Copying(destination, done_, total_);
  }
  void After(const std::string& destination, unsigned code, bool backup) {
    ++done_;
    if (progress_ != nullptr) progress_->Copied(destination, code, backup);
  }

  // What a whole run may wait for files held by another program: a running
  // game holds many, and each would otherwise cost its own two seconds.
  static constexpr unsigned kRetryMs = 2000;

  sys::FileSystem& fs_;
  Journal* journal_;
  Progress* progress_;
  std::size_t total_;
  std::size_t done_ = 0;
  unsigned retryMs_ = kRetryMs;
  std::set<std::string> tidied_;
  std::vector<Failure> failures_;
  std::map<std::string, unsigned> locked_;
};

}  // namespace

std::size_t MaxCopies(const InstallRequest& request) {
  std::size_t textures = 0;
  for (const std::string& name : request.textureNames) textures += name.empty() ? 0 : 1;
  std::size_t copies = 2 + textures;  // the model twice, the textures
  if (request.backupModels) copies += 3 + textures;
  if (!request.extraModelSource.empty()) ++copies;
  if (request.colourOffered) ++copies;
  if (request.backupSounds) copies += 5;
  if (request.installSounds) copies += 5;
  if (request.backupVehicles) ++copies;
  if (request.installVehicles) ++copies;
  return copies;
}

namespace {

// A record that is there but is not one this program wrote.
constexpr unsigned kErrorInvalidData = sys::kErrorInvalidData;

void CopyFiles(const InstallRequest& request, sys::FileSystem& fs, Run& run);

}  // namespace

std::vector<Failure> InstallFiles(const InstallRequest& request, sys::FileSystem& fs,
                                  Progress* progress) {
  const std::string recordPath = request.gamePath + kRecordFile;
  std::unique_ptr<Journal> journal;
  unsigned recordCode = 0;
  if (request.keepRecord) {
    LoadedRecord loaded = LoadRecord(fs, request.gamePath);
    if (loaded.usable()) {
      Installation heading;
      heading.date = request.date.empty() ? LocalTimestamp() : request.date;
      heading.car = request.carName;
      heading.author = request.author;
      heading.package = request.packageDir;
      heading.row = request.catalogueRow;
      heading.language = request.language;
      const catalogue::Targets& car = request.car;
      heading.targets = {car.TargetModel1,  car.TargetModel2,   car.TargetModel3,
                         car.TargetSoundOn, car.TargetSoundOff, car.TargetSound0,
                         car.TargetSound1,  car.TargetHorn};
      journal = std::make_unique<Journal>(fs, request.gamePath, std::move(heading),
                                          std::move(loaded.record));
    } else {
      recordCode = loaded.malformed ? kErrorInvalidData : loaded.code;
    }
  }
  Run run(fs, journal.get(), progress, MaxCopies(request));
  try {
    CopyFiles(request, fs, run);
  } catch (Stopped& stopped) {
    // What was written before the stop is recorded all the same.
    if (journal) recordCode = journal->Finish();
    if (recordCode != 0) stopped.failures.push_back(Failure{recordPath, "", recordCode, false});
    throw;
  }
  if (journal) recordCode = journal->Finish();
  if (recordCode != 0) run.RecordFailure(recordPath, recordCode);
  return run.TakeFailures();
}

namespace {

void CopyFiles(const InstallRequest& request, sys::FileSystem& fs, Run& run) {
  const std::string& game = request.gamePath;
  const std::string& package = request.packageDir;
  const std::string backupDir = game + "install_backup";
  const std::string backup = game + "install_backup\\";
  const std::string models = game + "models\\";
  const std::string maps = game + "maps\\";
  const std::string sounds = game + "sounds\\";
  const catalogue::Targets& car = request.car;
  const std::string* const targets[3] = {&car.TargetModel1, &car.TargetModel2, &car.TargetModel3};

  if (request.backupModels) {
    run.EnsureFolder(backupDir);
    for (const std::string* target : targets) run.Backup(models + *target, backup + *target);
    // A repaint of one of the game's own textures would otherwise overwrite
    // it with no copy kept. The colour variant lands on the first texture,
    // which is among these.
    for (const std::string& name : request.textureNames) {
      if (!name.empty()) run.BackupInto(backup, name, maps + name);
    }
  }

  run.EnsureFolder(game + "models");
  run.EnsureFolder(game + "maps");
  run.Install(request.modelSource, models + car.TargetModel1);
  run.Install(request.modelSource, models + car.TargetModel2);
  if (!request.extraModelSource.empty()) {
    run.Install(request.extraModelSource, models + car.TargetModel3);
  }

  // A blank line in the package's list names no texture; it is skipped
  // rather than treated as a copy of the maps folder itself.
  for (const std::string& name : request.textureNames) {
    if (!name.empty()) run.InstallInto(maps, name, package + "maps\\" + name);
  }

  // The colour variant goes under the first texture's name, after the
  // texture copies, so that it is what stays in the game. Without a first
  // texture or without a chosen row there is nothing to copy.
  if (request.colourOffered) {
    const std::string first = request.textureNames.empty() ? "" : request.textureNames[0];
    if (!first.empty()) {
      if (request.colourIndex == 0) {
        run.InstallInto(maps, first, package + "maps\\" + first);
      } else if (request.colourIndex > 0 && !request.colourName.empty()) {
        run.InstallInto(maps, first, package + "color\\" + request.colourName);
      }
    }
  }

  // Sound slots without a target name (a car without a horn) take nothing.
  if (request.backupSounds) {
    run.EnsureFolder(backupDir);
    for (const std::string* target : car.Sounds()) {
      if (!target->empty()) run.Backup(sounds + *target, backup + *target);
    }
  }
  if (request.installSounds) {
    run.EnsureFolder(game + "sounds");
    const auto targetSounds = car.Sounds();
    for (std::size_t i = 0; i < targetSounds.size(); ++i) {
      const std::string& target = *targetSounds[i];
      const std::string source = package + "sounds\\" + package::kSoundFiles[i];
      if (!target.empty() && fs.IsFile(source)) run.Install(source, sounds + target);
    }
  }

  const std::string vehicles = game + "tables\\vehicles.bin";
  if (request.backupVehicles) {
    run.EnsureFolder(backupDir);
    run.Backup(vehicles, backup + "vehicles.bin");
  }
  if (request.installVehicles) {
    run.EnsureFolder(game + "tables");
    const std::string source = package + "tables\\vehicles.bin";
    if (fs.IsFile(source)) run.Install(source, vehicles);
  }
}

}  // namespace

}  // namespace install
