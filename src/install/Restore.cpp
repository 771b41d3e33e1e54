#include "install/Restore.h"

#include <memory>
#include <set>
#include <utility>

#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/ContentHash.h"
#include "sys/Text.h"
#include "sys/WinPath.h"
#include "vehicles/Table.h"

namespace install {
namespace {


bool Held(unsigned code) {
  return code == sys::kErrorSharingViolation || code == sys::kErrorLockViolation;
}

// Windows refuses to replace a file held open with "access denied" as often
// as with a sharing violation; which one it is, the file system can tell.
bool Held(const sys::FileSystem& fs, unsigned code, const std::string& path) {
  return Held(code) || (code == sys::kErrorAccessDenied && fs.IsHeld(path));
}

// A recorded hash of `file`: each installation's hashes are made one way
// (SHA-256 before the fingerprints), and its files are hashed as they were.
const std::string& HashedAs(const RecordedFile& file) {
  return file.written.empty() ? file.before.hash : file.written;
}

// The hash of a file, made as `like` (a hash of the same record) was, empty
// when there is none; false with `code` when it is there but cannot be read.
bool HashIfThere(const sys::FileSystem& fs, const std::string& path, std::string_view like,
                 std::string& hash, unsigned& code) {
  hash.clear();
  code = 0;
  if (!fs.IsFile(path)) return true;
  code = sys::HashFileLike(fs, path, like, hash);
  return code == 0;
}

// What putting a merged record back came to: `code` (at `where`) stops the
// undo; `left` says why it was left alone; neither: it is back.
struct MergedRecord {
  unsigned code = 0;
  std::string where;
  bool leave = false;
  LeftAlone::Why left = LeftAlone::kChanged;
};

MergedRecord PutRecordBack(sys::FileSystem& fs, const std::string& path, const RecordedFile& file,
                           const std::string& copy) {
  MergedRecord result;
  const auto left = [&](LeftAlone::Why why) {
    result.leave = true;
    result.left = why;
    return result;
  };
  std::string bytes;
  vehicles::Table table;
  if (!fs.IsFile(path)) return left(LeftAlone::kChanged);
  if (const unsigned code = fs.ReadAll(path, bytes, vehicles::kMaxTableBytes)) {
    if (code == sys::kErrorFileTooLarge) return left(LeftAlone::kChanged);
    result.code = code;
    result.where = path;
    return result;
  }
  if (!vehicles::Read(bytes, table)) return left(LeftAlone::kChanged);
  const std::size_t at = vehicles::Find(table, file.record);
  if (at == table.records.size()) return left(LeftAlone::kChanged);
  std::string& record = table.records[at];
  const std::string& like = HashedAs(file);
  const std::string now = sys::HashLike(record, like);
  if (now == file.before.hash) return result;  // back already
  if (now != file.written) return left(LeftAlone::kChanged);
  std::string earlier;
  if (!fs.IsFile(copy) || fs.ReadAll(copy, earlier, vehicles::kMaxTableBytes) != 0 ||
      sys::HashLike(earlier, like) != file.before.hash) {
    return left(LeftAlone::kCopyLost);
  }
  record = earlier;
  if (const unsigned code = fs.WriteAll(path, vehicles::Write(table))) {
    result.code = code;
    result.where = path;
  }
  return result;
}

}  // namespace

namespace {

// Everything below `folder` goes, files and folders, never through a link.
void RemoveTree(sys::FileSystem& fs, const std::string& folder) {
  for (const sys::FileSystem::Entry& entry : fs.ListEntries(folder)) {
    const std::string path = folder + "\\" + entry.name;
    if (entry.link) continue;
    if (entry.folder) {
      RemoveTree(fs, path);
    } else {
      fs.RemoveFile(path);
    }
  }
  PruneEmptyFolders(fs, folder);
}

}  // namespace

namespace {

// The folder held against other runs, and its record read under the hold;
// none, with `refusal` saying why, when either cannot be had.
std::unique_ptr<sys::FileSystem::Hold> HoldRecord(sys::FileSystem& fs, const std::string& game,
                                                  Record& record, RestoreResult& refusal) {
  unsigned code = 0;
  auto hold = fs.HoldExclusively(game + kLockFile, code);
  if (!hold) {
    refusal.outcome =
        code == sys::kErrorSharingViolation ? RestoreResult::kBusy : RestoreResult::kRefused;
    refusal.code = code;
    return nullptr;
  }
  LoadedRecord loaded = LoadRecord(fs, game);
  if (!loaded.usable()) {
    refusal.outcome = RestoreResult::kRefused;
    refusal.code = loaded.malformed ? sys::kErrorInvalidData : loaded.code;
    return nullptr;
  }
  record = std::move(loaded.record);
  return hold;
}

}  // namespace

RestoreResult RestoreNewest(sys::FileSystem& fs, const std::string& game) {
  RestoreResult refusal;
  Record record;
  const auto hold = HoldRecord(fs, game, record, refusal);
  if (!hold) return refusal;
  return UndoNewest(fs, game, std::move(record));
}

std::vector<unsigned> UndoChain(const Record& record, unsigned id) {
  const auto& all = record.installations;
  std::size_t first = 0;
  while (first < all.size() && all[first].id != id) ++first;
  if (first == all.size()) return {};
  // Files written whole, and the records of merged tables ("path|NAME"); a
  // whole file meets every record of it, a record only its own name.
  std::set<std::string> whole, records, merged;
  const auto key = [](const RecordedFile& file) { return sys::winpath::ComparedPath(file.path); };
  const auto recordKey = [&](const RecordedFile& file) {
    return key(file) + "|" + sys::FoldCase(file.record);
  };
  std::vector<unsigned> chain;
  for (std::size_t i = first; i < all.size(); ++i) {
    bool overlaps = i == first;
    for (const RecordedFile& file : all[i].files) {
      overlaps = overlaps || whole.count(key(file)) != 0 ||
                 (file.record.empty() ? merged.count(key(file)) != 0
                                      : records.count(recordKey(file)) != 0);
    }
    if (!overlaps) continue;
    for (const RecordedFile& file : all[i].files) {
      if (file.record.empty()) {
        whole.insert(key(file));
      } else {
        records.insert(recordKey(file));
        merged.insert(key(file));
      }
    }
    chain.insert(chain.begin(), all[i].id);
  }
  return chain;
}

std::vector<RestoreResult> RestoreChain(sys::FileSystem& fs, const std::string& game,
                                        const std::vector<unsigned>& chain) {
  std::vector<RestoreResult> results(1);
  RestoreResult& first = results.front();
  if (chain.empty()) return results;
  Record record;
  const auto hold = HoldRecord(fs, game, record, first);
  if (!hold) return results;
  const std::vector<unsigned> now = UndoChain(record, chain.back());
  if (now != chain) {
    first.outcome = now.empty() ? RestoreResult::kNothing : RestoreResult::kChanged;
    return results;
  }
  results.clear();
  for (const unsigned id : chain) {
    std::size_t index = 0;
    while (record.installations[index].id != id) ++index;
    results.push_back(UndoInstallation(fs, game, record, index));
    if (!results.back().complete()) break;
  }
  return results;
}

RestoreResult UndoNewest(sys::FileSystem& fs, const std::string& game, Record record) {
  if (record.installations.empty()) return {};
  return UndoInstallation(fs, game, record, record.installations.size() - 1);
}

RestoreResult UndoInstallation(sys::FileSystem& fs, const std::string& game, Record& record,
                               std::size_t index) {
  RestoreResult result;
  if (index >= record.installations.size()) return result;
  result.undone = record.installations[index];
  const Installation& undone = result.undone;
  const std::string own = game + kRecordFolder + "\\" + std::to_string(undone.id);

  // A run cut off before its files were staged touched no game file: what
  // it made besides goes.
  bool pending = false;
  for (const RecordedFile& file : undone.files) pending = pending || file.before.kind == Before::kPending;
  // Copies to remove once everything is back and the record says so.
  std::vector<std::string> spent;
  // Newest write first, though each file is written once per installation.
  for (auto it = undone.files.rbegin(); it != undone.files.rend(); ++it) {
    const RecordedFile& file = *it;
    const std::string path = game + file.path;
    const Before& before = file.before;
    if (undone.unfinished) {
      fs.RemoveStaleTemporaries(sys::winpath::ParentFolder(path));
      // A copy being made when the run was cut off leaves its own.
      if (!before.copy.empty()) fs.RemoveStaleTemporaries(sys::winpath::ParentFolder(game + before.copy));
    }
    if (before.kind == Before::kPending) {
      if (!before.copy.empty()) spent.push_back(game + before.copy);
      continue;
    }
    const bool hasCopy = before.kind == Before::kSaved || before.kind == Before::kFound;
    const std::string& like = HashedAs(file);
    const std::string copy = hasCopy ? game + before.copy : std::string();
    const auto leave = [&](LeftAlone::Why why) {
      result.left.push_back(LeftAlone{path, why, 0, copy});
    };
    // Stops with the record and every copy kept; a file already back counts
    // as back on the next try.
    const auto stop = [&](const std::string& where, unsigned error) {
      result.outcome = Held(fs, error, where) ? RestoreResult::kHeld : RestoreResult::kFailed;
      result.held = where;
      result.code = error;
      result.left.clear();
      return result;
    };

    std::string now;
    unsigned code = 0;
    if (!file.record.empty()) {
      // A merged table: only its one record goes back, the rest of the file
      // (other cars merged since) stays.
      if (before.kind != Before::kSaved) {
        leave(LeftAlone::kNotSaved);
        continue;
      }
      const MergedRecord merged = PutRecordBack(fs, path, file, copy);
      if (merged.code != 0) return stop(merged.where, merged.code);
      if (merged.leave) {
        leave(merged.left);
      } else {
        spent.push_back(copy);
      }
      continue;
    }
    if (!HashIfThere(fs, path, like, now, code)) return stop(path, code);
    if (before.kind == Before::kNone) {
      if (now.empty()) continue;  // gone already
      if (now != file.written) {
        leave(LeftAlone::kChanged);
        continue;
      }
      code = fs.RemoveFile(path);
      if (code != 0 && code != sys::kErrorFileNotFound) return stop(path, code);
      continue;
    }
    if (hasCopy && !now.empty() && now == before.hash) {
      // Back already, from a try that stopped, or never replaced by a run
      // that was cut off.
      if (before.kind == Before::kSaved) spent.push_back(copy);
      continue;
    }
    if (now.empty() || now != file.written) {
      // An unsaved original still in place after a run was cut off is no
      // change of the player's: there is nothing to say about it.
      if (!(undone.unfinished && before.kind == Before::kUnsaved && !now.empty())) {
        leave(LeftAlone::kChanged);
      }
      continue;
    }
    if (!hasCopy) {
      leave(LeftAlone::kNotSaved);
      continue;
    }
    std::string saved;
    if (!HashIfThere(fs, copy, like, saved, code)) return stop(copy, code);
    if (saved != before.hash) {
      leave(LeftAlone::kCopyLost);
      continue;
    }
    code = fs.CopyOver(copy, path);
    if (code != 0) return stop(path, code);
    std::string back;
    if (!HashIfThere(fs, path, like, back, code)) return stop(path, code);
    if (back != before.hash) return stop(path, sys::kErrorInvalidData);
    if (before.kind == Before::kSaved) spent.push_back(copy);
  }

  Record after = record;
  after.installations.erase(after.installations.begin() + static_cast<std::ptrdiff_t>(index));
  if (index < after.installations.size()) {
    // Its folders that newer files keep go when those files go.
    std::vector<std::string>& next = after.installations[index].folders;
    std::vector<std::string> kept;
    for (const std::string& folder : undone.folders) {
      if (!fs.IsFolder(game + folder) || fs.ListEntries(game + folder).empty()) continue;
      bool known = false;
      for (const std::string& f : next) known = known || sys::winpath::SamePath(f, folder);
      if (!known) kept.push_back(folder);
    }
    next.insert(next.begin(), kept.begin(), kept.end());
  }
  if (const unsigned code = SaveRecord(fs, game, after)) {
    result.outcome = RestoreResult::kNotSaved;
    result.code = code;
    return result;
  }
  record = std::move(after);
  result.outcome = RestoreResult::kRestored;
  for (const std::string& copy : spent) fs.RemoveFile(copy);
  // Copies a cut-off run made before it named them are its own folder's.
  if (pending) RemoveTree(fs, own);
  RemoveEmptyFolders(fs, game, undone.folders);
  PruneEmptyFolders(fs, own);
  PruneEmptyFolders(fs, game + kRecordFolder);
  return result;
}

}  // namespace install
