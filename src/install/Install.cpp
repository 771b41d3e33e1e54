#include "install/Install.h"

#include <cstddef>
#include <map>
#include <utility>

#include "sys/Errors.h"
#include "sys/FileSystem.h"

namespace install {
namespace {

// One run: the failures seen so far and the game files that must stay as
// they are because their backup failed.
class Run {
 public:
  explicit Run(sys::FileSystem& fs) : fs_(fs) {}

  // Single-level creation; anything else (a file in the way, a missing
  // parent, no rights) ends the run with the system's code.
  void EnsureFolder(const std::string& path) {
    if (fs_.IsFolder(path)) return;
    const unsigned code = fs_.MakeFolder(path);
    if (code != 0) throw sys::InOutError(code);
  }

  // Saves `original` into the backup folder before it is overwritten. A
  // backup already there is the game's own file from an earlier install and
  // is kept (80 counts as saved). A game file that does not exist needs no
  // saving. When the saving fails, `original` is locked for this run.
  void Backup(const std::string& original, const std::string& backup) {
    if (!fs_.IsFile(original)) return;
    unsigned code = fs_.CopyOver(original, backup, /*keepExisting=*/true);
    // 80 with a folder of that name in the way saves nothing.
    if (code == sys::kErrorFileExists && fs_.IsFile(backup)) code = 0;
    Record(backup, original, code);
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
    Record(to, from, fs_.CopyOver(from, to));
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
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
      if (Key(it->destination) == Key(destination)) {
        if (code == 0) {
          failures_.erase(it);
        } else {
          *it = Failure{destination, source, code};
        }
        return;
      }
    }
    if (code != 0) failures_.push_back(Failure{destination, source, code});
  }

  sys::FileSystem& fs_;
  std::vector<Failure> failures_;
  std::map<std::string, unsigned> locked_;
};

const char* const kPackageSounds[5] = {"on.wav", "off.wav", "0.wav", "1.wav", "horn.wav"};

}  // namespace

std::vector<Failure> InstallFiles(const InstallRequest& request, sys::FileSystem& fs) {
  Run run(fs);
  // No separator is added: the path is used exactly as the user typed it.
  const std::string& game = request.gamePath;
  const std::string& package = request.packageDir;
  const std::string backupDir = game + "install_backup";
  const std::string backup = game + "install_backup\\";
  const std::string models = game + "models\\";
  const std::string maps = game + "maps\\";
  const std::string sounds = game + "sounds\\";
  const std::string targets[3] = {request.targetModel1, request.targetModel2, request.targetModel3};

  if (request.backupModels) {
    run.EnsureFolder(backupDir);
    for (const std::string& target : targets) run.Backup(models + target, backup + target);
  }

  run.EnsureFolder(game + "models");
  run.EnsureFolder(game + "maps");
  run.Install(request.modelSource, models + targets[0]);
  run.Install(request.modelSource, models + targets[1]);
  if (!request.extraModelSource.empty()) {
    run.Install(request.extraModelSource, models + targets[2]);
  }

  // A blank line in the package's list names no texture; it is skipped
  // rather than treated as a copy of the maps folder itself.
  for (const std::string& name : request.textureNames) {
    if (!name.empty()) run.Install(package + "maps\\" + name, maps + name);
  }

  // The colour variant goes under the first texture's name, after the
  // texture copies, so that it is what stays in the game. Without a first
  // texture or without a chosen row there is nothing to copy.
  if (request.colourOffered) {
    const std::string first = request.textureNames.empty() ? "" : request.textureNames[0];
    if (!first.empty()) {
      if (request.colourIndex == 0) {
        run.Install(package + "maps\\" + first, maps + first);
      } else if (request.colourIndex > 0 && !request.colourName.empty()) {
        run.Install(package + "color\\" + request.colourName, maps + first);
      }
    }
  }

  // Sound slots without a target name (a car without a horn) take nothing.
  if (request.backupSounds) {
    run.EnsureFolder(backupDir);
    for (const std::string& target : request.targetSounds) {
      if (!target.empty()) run.Backup(sounds + target, backup + target);
    }
  }
  if (request.installSounds) {
    run.EnsureFolder(game + "sounds");
    for (std::size_t i = 0; i < request.targetSounds.size(); ++i) {
      const std::string& target = request.targetSounds[i];
      const std::string source = package + "sounds\\" + kPackageSounds[i];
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

  return run.TakeFailures();
}

}  // namespace install
