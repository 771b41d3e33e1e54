#include "install/Install.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "install/Record.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/ContentHash.h"
#include "sys/Text.h"
#include "sys/WinPath.h"

namespace install {

namespace {

// What a whole run may wait for files held by another program: a running
// game holds many, and each would otherwise cost its own two seconds.
constexpr unsigned kRetryMs = 2000;

// One planned file on its way.
struct FileRun {
  const PlannedFile* planned = nullptr;
  std::string relative;  // as the record names it
  Before before;
  std::string written;   // hash of the staged copy
  std::string staged;    // the new file beside its target
  std::string ownCopy;   // a copy this run kept in its own folder
  std::string from;      // a merged table written for staging, instead of the source
  bool flatMade = false;  // this run made install_backup\<name>
  bool placed = false;
};

class Run {
 public:
  Run(const InstallRequest& request, const Plan& plan, const OpenSources& sources,
      sys::FileSystem& fs, bool journaled, Record record, ProgressSnapshot* progress)
      : request_(request),
        plan_(plan),
        sources_(sources),
        fs_(fs),
        journaled_(journaled),
        record_(std::move(record)),
        progress_(progress) {
    fs_.ShareRetryBudget(&retryMs_);
  }
  ~Run() { fs_.ShareRetryBudget(nullptr); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  Outcome Go() {
    Outcome outcome;
    if (progress_) progress_->Start(plan_.Copies());
    Prepare();
    if (journaled_) {
      if (const unsigned code = Save(Intent())) {
        outcome.kind = Outcome::kStopped;
        outcome.failures.push_back(Failure{plan_.game + kRecordFile, "", code});
        return outcome;
      }
    }
    if (Failure failure; !MakeFolders(failure) || !KeepOriginals(failure) || !StageAll(failure)) {
      TakeBack();
      outcome.kind = Outcome::kStopped;
      outcome.failures.push_back(std::move(failure));
      return outcome;
    }
    DropMergedTables();
    if (journaled_) {
      if (const unsigned code = Save(Entry(/*unfinished=*/true, /*placedOnly=*/false))) {
        TakeBack();
        outcome.kind = Outcome::kStopped;
        outcome.failures.push_back(Failure{plan_.game + kRecordFile, "", code});
        return outcome;
      }
    }
    PlaceAll(outcome);
    Complete(outcome);
    if (journaled_ && !outcome.installed.empty()) outcome.recordId = entry_.id;
    if (!outcome.failures.empty()) outcome.kind = Outcome::kPartly;
    return outcome;
  }

 private:
  void Prepare() {
    entry_.date = request_.date.empty() ? LocalTimestamp() : request_.date;
    entry_.car = request_.carName;
    entry_.author = request_.author;
    entry_.package = request_.packageDir;
    entry_.row = request_.catalogueRow;
    entry_.language = request_.language;
    const catalogue::Targets& car = request_.car;
    entry_.targets = {car.TargetModel1,  car.TargetModel2, car.TargetModel3, car.TargetSoundOn,
                      car.TargetSoundOff, car.TargetSound0, car.TargetSound1, car.TargetHorn};
    entry_.id = record_.installations.empty() ? 1 : record_.installations.back().id + 1;
    // A folder left by an installation whose record is gone (undone with
    // files left alone) keeps what it holds: this one takes a fresh number.
    while (fs_.IsFolder(OwnFolder())) ++entry_.id;
    for (const std::string& folder : plan_.folders) {
      const std::string relative = Relative(folder);
      // install_backup\ holds the record itself; it is never taken back.
      if (sys::FoldCase(relative) != kBackupFolder) entry_.folders.push_back(relative);
    }
    for (const PlannedFile& planned : plan_.files) {
      FileRun file;
      file.planned = &planned;
      file.relative = Relative(planned.target);
      file.before.kind = Before::kPending;
      // Only a copy this run would make where none was is named: that one
      // goes if the run is cut off.
      if (planned.merged) {
        file.before.copy = Relative(RecordCopy());
      } else if (!planned.backup.empty() && !fs_.IsFile(planned.backup)) {
        file.before.copy = Relative(planned.backup);
      }
      files_.push_back(std::move(file));
    }
  }

  std::string Relative(const std::string& path) const {
    return sys::winpath::InnerPath(std::string_view(path).substr(std::min(plan_.game.size(), path.size())));
  }
  std::string OwnFolder() const {
    return plan_.game + kRecordFolder + "\\" + std::to_string(entry_.id);
  }
  // The merged record's earlier bytes, which its undo puts back.
  std::string RecordCopy() const { return OwnFolder() + "\\tables\\vehicles.bin.record"; }
  const std::string& RecordName(const FileRun& file) const {
    static const std::string none;
    return file.planned->merged ? plan_.vehicles.record : none;
  }

  Installation Intent() const {
    Installation intent = entry_;
    intent.unfinished = true;
    for (const FileRun& file : files_) {
      // A name Windows would not find again is no file the record can name.
      if (IsGameDataPath(file.relative)) {
        intent.files.push_back(RecordedFile{file.relative, "", file.before, RecordName(file)});
      }
    }
    return intent;
  }

  Installation Entry(bool unfinished, bool placedOnly) const {
    Installation entry = entry_;
    entry.unfinished = unfinished;
    for (const FileRun& file : files_) {
      if (placedOnly && !file.placed) continue;
      if (IsGameDataPath(file.relative)) {
        entry.files.push_back(RecordedFile{file.relative, file.written, file.before, RecordName(file)});
      }
    }
    return entry;
  }

  // The record with `entry` as its newest installation (replacing this run's
  // earlier word about itself).
  unsigned Save(const Installation& entry) {
    Record record = record_;
    record.installations.push_back(entry);
    return SaveRecord(fs_, plan_.game, record);
  }

  bool MakeFolders(Failure& failure) {
    for (const std::string& folder : plan_.folders) {
      if (fs_.IsFolder(folder)) continue;
      if (const unsigned code = fs_.MakeFolder(folder)) {
        failure = Failure{folder, "", code};
        return false;
      }
      made_.push_back(folder);
    }
    // A copy's temporary file left by a run that was killed goes, once per
    // folder this run writes to.
    std::set<std::string> tidied;
    for (const PlannedFile& planned : plan_.files) {
      for (const std::string* path : {&planned.target, &planned.backup}) {
        if (path->empty()) continue;
        const std::string folder = sys::winpath::ParentFolder(*path);
        if (tidied.insert(sys::winpath::ComparedPath(folder)).second) fs_.RemoveStaleTemporaries(folder);
      }
    }
    return true;
  }

  // Whether a recorded write of `relative` put there the content `path` now
  // holds (a merged record is a part of the file: the file counts as its).
  // `hash` gets the file's fingerprint once a recorded write of the file is
  // found; an older record's SHA-256 is compared with the file hashed the
  // same way. Returns 0 or the error code of reading the file.
  unsigned EarlierWrote(const std::string& relative, const std::string& path, std::string& hash,
                        bool& wrote) const {
    wrote = false;
    const std::string key = sys::FoldCase(relative);
    std::string older;  // the file's SHA-256, once needed
    for (const Installation& installation : record_.installations) {
      for (const RecordedFile& file : installation.files) {
        if (sys::FoldCase(file.path) != key) continue;
        if (hash.empty()) {
          if (const unsigned code = sys::HashFile(fs_, path, hash)) return code;
        }
        if (!file.record.empty() || file.written == hash) {
          wrote = true;
          return 0;
        }
        if (file.written.empty() || sys::IsContentHashHex(file.written)) continue;
        if (older.empty()) {
          if (const unsigned code = sys::HashFileLike(fs_, path, file.written, older)) return code;
        }
        if (file.written == older) {
          wrote = true;
          return 0;
        }
      }
    }
    return 0;
  }

  // Copies `from` to `to` (not replacing), hashing what it copies unless
  // `hash` is known; the copy is durable before the call returns.
  unsigned CopyHashing(const std::string& from, const std::string& to, std::string& hash) {
    sys::ContentHash content;
    const bool known = !hash.empty();
    std::string staged;
    // No sink when the hash is known: the file is then read only once.
    std::function<void(std::string_view)> sink;
    if (!known) sink = [&content](std::string_view piece) { content.Update(piece); };
    unsigned code = fs_.Stage(from, to, staged, sink);
    if (code != 0) return code;
    code = fs_.Place(staged, to, /*keepExisting=*/true);
    if (code != 0) {
      fs_.RemoveFile(staged);
      return code;
    }
    if (!known) hash = content.HexDigest();
    return 0;
  }

  // The folders of `path` below the game folder, made where missing.
  unsigned MakeParents(const std::string& path) {
    const std::string relative = path.substr(plan_.game.size());
    for (std::size_t cut = relative.find('\\'); cut != std::string::npos;
         cut = relative.find('\\', cut + 1)) {
      const std::string folder = plan_.game + relative.substr(0, cut);
      if (!fs_.IsFolder(folder)) {
        if (const unsigned code = fs_.MakeFolder(folder)) return code;
      }
    }
    return 0;
  }

  // The earlier content of `file`, kept where undoing needs it.
  unsigned KeepInOwnFolder(FileRun& file, const std::string& hash) {
    const std::string copy = OwnFolder() + "\\" + file.relative;
    if (const unsigned code = MakeParents(copy)) return code;
    std::string known = hash;
    if (const unsigned code = CopyHashing(file.planned->target, copy, known)) return code;
    file.ownCopy = copy;
    file.before = Before{Before::kSaved, hash, Relative(copy)};
    return 0;
  }

  bool KeepOriginals(Failure& failure) {
    for (FileRun& file : files_) {
      const bool ok = KeepOriginal(file, failure);
      if (progress_ && !file.planned->backup.empty()) progress_->Copied();
      if (!ok) return false;
    }
    return true;
  }

  bool KeepOriginal(FileRun& file, Failure& failure) {
    const PlannedFile& planned = *file.planned;
    const auto fail = [&](const std::string& path, unsigned code) {
      failure = Failure{path, planned.target, code};
      return false;
    };
    if (!planned.exists) {
      file.before = Before{};
      return true;
    }
    if (planned.merged) return KeepRecord(file, failure);
    std::string hash;
    // A file an earlier recorded installation wrote is no original: its
    // undo needs it back, whatever the backup answer.
    if (journaled_) {
      bool wrote = false;
      if (const unsigned code = EarlierWrote(file.relative, planned.target, hash, wrote)) {
        return fail(planned.target, code);
      }
      if (wrote) {
        if (progress_) progress_->Copying(planned.target);
        if (const unsigned code = KeepInOwnFolder(file, hash)) return fail(OwnFolder(), code);
        return true;
      }
    }
    if (planned.backup.empty()) {
      file.before = Before{Before::kUnsaved, "", ""};
      return true;
    }
    if (progress_) progress_->Copying(planned.backup);
    if (!fs_.IsFile(planned.backup)) {
      if (const unsigned code = CopyHashing(planned.target, planned.backup, hash)) {
        return fail(planned.backup, code);
      }
      file.flatMade = true;
      file.before = Before{Before::kSaved, hash, Relative(planned.backup)};
      return true;
    }
    // The game's first original is there already. When it is this very
    // content, it serves; otherwise this content is kept apart, so that
    // undoing brings back what was there just before.
    if (hash.empty()) {
      if (const unsigned code = sys::HashFile(fs_, planned.target, hash)) {
        return fail(planned.target, code);
      }
    }
    std::string there;
    if (const unsigned code = sys::HashFile(fs_, planned.backup, there)) {
      return fail(planned.backup, code);
    }
    if (there == hash) {
      file.before = Before{Before::kFound, hash, Relative(planned.backup)};
    } else if (!journaled_) {
      // Without a record no undo could use a second copy.
      file.before = Before{Before::kUnsaved, "", ""};
    } else if (const unsigned code = KeepInOwnFolder(file, hash)) {
      return fail(OwnFolder(), code);
    }
    return true;
  }

  // A merged table changes one record: that record's earlier bytes are kept
  // for the undo, the game's first original is saved when asked for, and
  // the new table is written in this run's folder to be staged as any file.
  bool KeepRecord(FileRun& file, Failure& failure) {
    const PlannedFile& planned = *file.planned;
    const TableMerge& merge = plan_.vehicles;
    const auto fail = [&](const std::string& path, unsigned code) {
      failure = Failure{path, planned.target, code};
      return false;
    };
    if (!planned.backup.empty() && !fs_.IsFile(planned.backup)) {
      if (progress_) progress_->Copying(planned.backup);
      std::string hash;
      if (const unsigned code = CopyHashing(planned.target, planned.backup, hash)) {
        return fail(planned.backup, code);
      }
      file.flatMade = true;
    }
    file.before = Before{Before::kUnsaved, "", ""};
    const std::string copy = RecordCopy();
    if (const unsigned code = MakeParents(copy)) return fail(copy, code);
    if (journaled_) {
      if (const unsigned code = fs_.WriteAll(copy, merge.earlier)) return fail(copy, code);
      file.ownCopy = copy;
      file.before = Before{Before::kSaved, sys::ContentHashHex(merge.earlier), Relative(copy)};
    }
    file.from = OwnFolder() + "\\tables\\vehicles.bin.merged";
    if (const unsigned code = fs_.WriteAll(file.from, merge.table)) {
      file.from.clear();
      return fail(planned.target, code);
    }
    return true;
  }

  bool StageAll(Failure& failure) {
    std::map<std::string, std::string> hashes;  // by source: one read hashes it
    for (FileRun& file : files_) {
      const PlannedFile& planned = *file.planned;
      if (progress_) progress_->Copying(planned.target);
      const std::string& source = file.from.empty() ? planned.source : file.from;
      const std::string key = sys::winpath::ComparedPath(source);
      const auto known = hashes.find(key);
      sys::ContentHash content;
      std::function<void(std::string_view)> sink;
      if (known == hashes.end()) sink = [&content](std::string_view piece) { content.Update(piece); };
      const auto open = file.from.empty() ? sources_.find(key) : sources_.end();
      const unsigned code =
          open != sources_.end()
              ? fs_.StageSource(*open->second, planned.target, file.staged, sink)
              : fs_.Stage(source, planned.target, file.staged, sink);
      if (code != 0) {
        file.staged.clear();
        failure = Failure{planned.target, planned.source, code};
        failure.sourceMissing = !fs_.IsFile(planned.source);
        return false;
      }
      file.written = known != hashes.end() ? known->second : (hashes[key] = content.HexDigest());
      if (planned.merged) file.written = sys::ContentHashHex(plan_.vehicles.merged);
      if (progress_) progress_->Copied();
    }
    return true;
  }

  void PlaceAll(Outcome& outcome) {
    for (FileRun& file : files_) {
      const PlannedFile& planned = *file.planned;
      const unsigned code = fs_.Place(file.staged, planned.target);
      if (code != 0) {
        fs_.RemoveFile(file.staged);
        outcome.failures.push_back(Failure{planned.target, planned.source, code});
        continue;
      }
      file.placed = true;
      outcome.installed.push_back(planned.target);
      if (planned.exists && file.before.kind == Before::kUnsaved)
        outcome.replacedUnsaved.push_back(planned.target);
      if (!file.before.copy.empty() &&
          (file.before.kind == Before::kSaved || file.before.kind == Before::kFound))
        outcome.saved.emplace_back(planned.target, plan_.game + file.before.copy);
    }
  }

  // The record says exactly what was written. Copies kept for a file that
  // then was not written are not needed: the game file still holds that
  // content.
  void Complete(Outcome& outcome) {
    bool any = false;
    for (FileRun& file : files_) {
      any = any || file.placed;
      if (!file.placed && !file.ownCopy.empty()) fs_.RemoveFile(file.ownCopy);
    }
    PruneEmptyFolders(fs_, OwnFolder());
    if (!any) RemoveEmptyFolders(fs_, plan_.game, entry_.folders);
    if (!journaled_) return;
    const unsigned code =
        any ? Save(Entry(/*unfinished=*/false, /*placedOnly=*/true)) : SaveRecord(fs_, plan_.game, record_);
    if (code != 0) outcome.failures.push_back(Failure{plan_.game + kRecordFile, "", code});
  }

  // A merged table is staged: its copy in this run's folder is spent.
  void DropMergedTables() {
    for (FileRun& file : files_) {
      if (!file.from.empty()) fs_.RemoveFile(file.from);
      file.from.clear();
    }
  }

  // Before any game file was replaced: everything this run made goes, and the
  // record is as it was.
  void TakeBack() {
    DropMergedTables();
    for (FileRun& file : files_) {
      if (!file.staged.empty()) fs_.RemoveFile(file.staged);
      if (!file.ownCopy.empty()) fs_.RemoveFile(file.ownCopy);
      if (file.flatMade) fs_.RemoveFile(file.planned->backup);
    }
    PruneEmptyFolders(fs_, OwnFolder());
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      if (fs_.ListEntries(*it).empty()) fs_.RemoveFolder(*it);
    }
    // Should this fail, the record still holds the run as unfinished with
    // nothing staged, and the next run or restore clears it.
    if (journaled_) SaveRecord(fs_, plan_.game, record_);
  }

  const InstallRequest& request_;
  const Plan& plan_;
  const OpenSources& sources_;  // the package files, open since the checks
  sys::FileSystem& fs_;
  bool journaled_;
  Record record_;
  ProgressSnapshot* progress_;
  unsigned retryMs_ = kRetryMs;
  Installation entry_;
  std::vector<FileRun> files_;
  std::vector<std::string> made_;
};


}  // namespace

namespace {

Outcome Install(const InstallRequest& request, sys::FileSystem& fs, ProgressSnapshot* progress) {
  Outcome outcome;
  const std::string& game = request.gamePath;
  const std::string backupFolder = game + kBackupFolder;
  bool madeBackupFolder = false;
  std::unique_ptr<sys::FileSystem::Hold> hold;
  Record record;
  // The hold goes first, then the backup folder when this run made it for
  // nothing.
  struct Tidy {
    sys::FileSystem& fs;
    const std::string& folder;
    bool& made;
    std::unique_ptr<sys::FileSystem::Hold>& hold;
    ~Tidy() {
      hold.reset();
      if (made && fs.ListEntries(folder).empty()) fs.RemoveFolder(folder);
    }
  } tidy{fs, backupFolder, madeBackupFolder, hold};

  if (request.keepRecord) {
    if (!fs.IsFolder(backupFolder)) {
      if (const unsigned code = fs.MakeFolder(backupFolder)) {
        outcome.kind = Outcome::kRefused;
        outcome.failures.push_back(Failure{backupFolder, "", code});
        return outcome;
      }
      madeBackupFolder = true;
    }
    unsigned code = 0;
    hold = fs.HoldExclusively(game + kLockFile, code);
    if (!hold) {
      outcome.kind = code == sys::kErrorSharingViolation ? Outcome::kBusy : Outcome::kRefused;
      outcome.failures.push_back(Failure{game + kLockFile, "", code});
      return outcome;
    }
    LoadedRecord loaded = LoadRecord(fs, game);
    if (!loaded.usable()) {
      // Undoing the installations it names would not be possible after this
      // one: the player hears of it before anything is written.
      outcome.kind = Outcome::kRefused;
      outcome.failures.push_back(
          Failure{game + kRecordFile, "", loaded.malformed ? sys::kErrorInvalidData : loaded.code});
      return outcome;
    }
    if (!loaded.record.installations.empty() && loaded.record.installations.back().unfinished) {
      outcome.recovered = UndoNewest(fs, game, std::move(loaded.record));
      outcome.recoveredEarlier = true;
      if (outcome.recovered.outcome != RestoreResult::kRestored) {
        outcome.kind = Outcome::kInterrupted;
        return outcome;
      }
      loaded = LoadRecord(fs, game);
      if (!loaded.usable()) {
        outcome.kind = Outcome::kRefused;
        outcome.failures.push_back(Failure{game + kRecordFile, "", loaded.code});
        return outcome;
      }
    }
    record = std::move(loaded.record);
  }

  const Plan plan = MakePlan(request, fs, &record);
  OpenSources sources;
  outcome.failures = CheckPlan(plan, fs, &sources);
  if (!outcome.failures.empty()) {
    outcome.kind = Outcome::kRefused;
    return outcome;
  }
  Run run(request, plan, sources, fs, request.keepRecord, std::move(record), progress);
  Outcome ran = run.Go();
  ran.vehicles.kind = plan.vehicles.kind;
  ran.vehicles.why = plan.vehicles.why;
  ran.vehicles.broken = plan.vehicles.broken;
  ran.vehicles.record = plan.vehicles.record;
  ran.recoveredEarlier = outcome.recoveredEarlier;
  ran.recovered = std::move(outcome.recovered);
  return ran;
}

}  // namespace

Outcome InstallFiles(const InstallRequest& request, sys::FileSystem& fs,
                     ProgressSnapshot* progress) {
  Outcome outcome = Install(request, fs, progress);
  // A refused package leaves no trace, not even the folder made for it.
  if (!outcome.written()) {
    for (auto it = request.madeForRun.rbegin(); it != request.madeForRun.rend(); ++it) {
      if (fs.IsFolder(*it) && fs.ListEntries(*it).empty()) fs.RemoveFolder(*it);
    }
  }
  return outcome;
}

}  // namespace install
