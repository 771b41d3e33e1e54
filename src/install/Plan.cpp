#include "install/Plan.h"

#include <map>
#include <set>

#include "install/Record.h"
#include "package/Package.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/WinPath.h"
#include "vehicles/Table.h"

namespace install {
namespace {

// A path as Windows looks it up.
std::string Key(const std::string& path) { return sys::winpath::ComparedPath(path); }

class Planner {
 public:
  Planner(const sys::FileSystem& fs, Plan& plan) : fs_(fs), plan_(plan) {}

  // `folder` (no closing separator) is made unless it is there.
  void Folder(const std::string& folder) {
    if (!known_.insert(Key(folder)).second) return;
    if (!fs_.IsFolder(folder)) plan_.folders.push_back(folder);
  }

  // The folders inside `base` that `name` (such as body\door.tga) leads
  // through; names are checked when the package is read, so they stay inside.
  void InnerFolders(const std::string& base, const std::string& name) {
    std::string path = base;  // ends with its separator
    std::size_t start = 0;
    for (std::size_t cut = name.find_first_of("\\/"); cut != std::string::npos;
         start = cut + 1, cut = name.find_first_of("\\/", start)) {
      if (cut == start) continue;  // a doubled separator adds no level
      const std::string folder = path + name.substr(start, cut - start);
      Folder(folder);
      path = folder + "\\";
    }
  }

  // `target` gets `source`; a later step naming the same file decides what
  // ends up in it, and a backup asked for by any step is made.
  void File(const std::string& source, const std::string& target, const std::string& backup) {
    const auto [it, added] = index_.emplace(Key(target), plan_.files.size());
    if (added) {
      const sys::FileSystem::Kind kind = fs_.KindOf(target);
      const bool exists = kind == sys::FileSystem::Kind::kFile;
      // Only an original that is there is saved.
      plan_.files.push_back(PlannedFile{source, target, exists ? backup : std::string(), exists,
                                        kind == sys::FileSystem::Kind::kFolder});
      return;
    }
    PlannedFile& file = plan_.files[it->second];
    file.source = source;
    if (file.backup.empty() && file.exists) file.backup = backup;
  }

 private:
  const sys::FileSystem& fs_;
  Plan& plan_;
  std::set<std::string> known_;
  std::map<std::string, std::size_t> index_;
};

}  // namespace

std::size_t Plan::Copies() const {
  std::size_t copies = files.size();
  for (const PlannedFile& file : files) copies += file.backup.empty() ? 0 : 1;
  return copies;
}

namespace {

// Whether an installation of `record` wrote the file `relative`.
bool Recorded(const Record* record, const std::string& relative) {
  if (!record) return false;
  for (const Installation& installation : record->installations) {
    for (const RecordedFile& file : installation.files) {
      if (sys::winpath::SamePath(file.path, relative)) return true;
    }
  }
  return false;
}

// A table as the game has it; empty when it is not there or cannot be read.
std::string ReadTable(const sys::FileSystem& fs, const std::string& path) {
  std::string bytes;
  if (!fs.IsFile(path) || fs.ReadAll(path, bytes, vehicles::kMaxTableBytes) != 0) bytes.clear();
  return bytes;
}

}  // namespace

Plan MakePlan(const InstallRequest& request, const sys::FileSystem& fs, const Record* record) {
  Plan plan;
  plan.game = request.gamePath;
  Planner planner(fs, plan);
  const std::string& game = request.gamePath;
  const std::string& package = request.packageDir;
  const std::string backup = game + "install_backup\\";
  const std::string models = game + "models\\";
  const std::string maps = game + "maps\\";
  const std::string sounds = game + "sounds\\";
  const catalogue::Targets& car = request.car;
  // Backups go where the backup folder has them: flat for the models,
  // sounds and vehicles.bin, with their inner folders for the textures.
  const auto saved = [&](bool asked, const std::string& name) {
    return asked ? backup + name : std::string();
  };

  planner.Folder(game + "models");
  planner.Folder(game + "maps");
  planner.File(request.modelSource, models + car.TargetModel1,
               saved(request.backupModels, car.TargetModel1));
  planner.File(request.modelSource, models + car.TargetModel2,
               saved(request.backupModels, car.TargetModel2));
  // Without an extra model the game keeps its third model, and nothing of it
  // is saved.
  if (!request.extraModelSource.empty()) {
    planner.File(request.extraModelSource, models + car.TargetModel3,
                 saved(request.backupModels, car.TargetModel3));
  }

  // A blank line in the package's list names no texture.
  for (const std::string& name : request.textureNames) {
    if (name.empty()) continue;
    planner.InnerFolders(maps, name);
    planner.File(package + "maps\\" + name, maps + name, saved(request.backupModels, name));
  }
  // The colour variant goes under the first texture's name; without a first
  // texture or a chosen row there is nothing to write.
  if (request.colourOffered && !request.textureNames.empty() && !request.textureNames[0].empty()) {
    const std::string& first = request.textureNames[0];
    if (request.colourIndex > 0 && !request.colourName.empty()) {
      planner.File(package + "color\\" + request.colourName, maps + first,
                   saved(request.backupModels, first));
    }
  }

  // Sound slots without a target name (a car without a horn) take nothing,
  // and only the package's sounds that are there are installed.
  if (request.installSounds) {
    const auto targets = car.Sounds();
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const std::string& target = *targets[i];
      const std::string source = package + "sounds\\" + package::kSoundFiles[i];
      if (target.empty() || !fs.IsFile(source)) continue;
      planner.Folder(game + "sounds");
      planner.File(source, sounds + target, saved(request.backupSounds, target));
    }
  }
  if (request.installVehicles) {
    const std::string source = package + "tables\\vehicles.bin";
    const std::string target = game + "tables\\vehicles.bin";
    std::string bytes;
    const unsigned code = fs.IsFile(source) ? fs.ReadAll(source, bytes, vehicles::kMaxTableBytes) : 2;
    TableMerge& merge = plan.vehicles;
    if (code == 0 || code == sys::kErrorFileTooLarge) {
      // The game's own table: its first original saved, or the one in the
      // game folder while no installation has written it.
      const bool written = Recorded(record, "tables\\vehicles.bin");
      std::string original = ReadTable(fs, backup + "vehicles.bin");
      if (original.empty() && !written) original = ReadTable(fs, target);
      merge = MergeTables(bytes, original.empty() ? nullptr : &original, ReadTable(fs, target),
                          car.TargetModel1);
    } else if (fs.IsFile(source)) {
      merge.kind = TableMerge::kWhole;  // unreadable: the checks say why
    }
    if (merge.kind == TableMerge::kWhole || merge.kind == TableMerge::kMerged) {
      planner.Folder(game + "tables");
      // A merge saves the first original only while it is the game's own.
      const bool keep = merge.kind == TableMerge::kWhole || !Recorded(record, "tables\\vehicles.bin");
      planner.File(source, target, saved(request.backupVehicles && keep, "vehicles.bin"));
      plan.files.back().merged = merge.kind == TableMerge::kMerged;
    }
  }

  // The backup folder and the inner folders of saved textures, for the
  // originals that are there to save.
  for (const PlannedFile& file : plan.files) {
    if (file.backup.empty()) continue;
    planner.Folder(game + "install_backup");
    planner.InnerFolders(backup, file.backup.substr(backup.size()));
  }
  return plan;
}

std::vector<Failure> CheckPlan(const Plan& plan, const sys::FileSystem& fs,
                               OpenSources* opened) {
  std::vector<Failure> failures;
  std::uint64_t needed = 0;
  std::map<std::string, std::uint64_t> sizes;  // of the sources read so far
  for (const PlannedFile& file : plan.files) {
    const std::string key = Key(file.source);
    auto known = sizes.find(key);
    if (known == sizes.end()) {
      unsigned code = 0;
      std::unique_ptr<sys::FileSystem::Source> source = fs.OpenSource(file.source, code);
      const std::uint64_t size = source ? source->size() : 0;
      if (source && opened) opened->insert_or_assign(key, std::move(source));
      known = sizes.emplace(key, size).first;
      if (code != 0) {
        Failure failure{file.source, "", code};
        failure.sourceMissing =
            code == sys::kErrorFileNotFound || code == sys::kErrorPathNotFound;
        failures.push_back(failure);
        known->second = 0;
      } else if (size == 0) {
        Failure failure{file.source, "", 0};
        failure.why = Failure::kEmpty;
        failures.push_back(failure);
      }
    }
    // Every new file is on the disk beside the old one before either goes.
    needed += known->second;
  }
  for (const std::string& folder : plan.folders) {
    if (fs.IsFile(folder)) failures.push_back(Failure{folder, "", sys::kErrorAlreadyExists});
  }
  for (const PlannedFile& file : plan.files) {
    if (file.folder) failures.push_back(Failure{file.target, file.source, sys::kErrorAccessDenied});
    if (file.backup.empty()) continue;
    const sys::FileSystem::Kind backup = fs.KindOf(file.backup);
    if (backup == sys::FileSystem::Kind::kFolder) {
      failures.push_back(Failure{file.backup, file.target, sys::kErrorAccessDenied});
      continue;
    }
    if (backup == sys::FileSystem::Kind::kFile) continue;  // the first original is kept there already
    std::uint64_t size = 0;
    if (const unsigned code = fs.ReadableSize(file.target, size)) {
      failures.push_back(Failure{file.target, "", code});
    }
    needed += size;
  }
  std::uint64_t free = 0;
  if (fs.FreeSpace(plan.game, free) == 0 && needed > free) {
    Failure failure{plan.game, "", sys::kErrorDiskFull};
    failure.why = Failure::kNoRoom;
    failure.needed = needed;
    failure.free = free;
    failures.push_back(failure);
  }
  return failures;
}

}  // namespace install
