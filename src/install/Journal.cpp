#include "install/Journal.h"

#include <algorithm>
#include <utility>

#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Sha256.h"
#include "sys/Text.h"
#include "sys/WinPath.h"

namespace install {

Journal::Journal(sys::FileSystem& fs, std::string game, Installation heading, Record earlier)
    : fs_(fs), game_(std::move(game)), entry_(std::move(heading)), record_(std::move(earlier)) {
  entry_.files.clear();
  entry_.id = record_.installations.empty() ? 1 : record_.installations.back().id + 1;
  // A folder left by an installation whose record is gone (undone with files
  // left alone) keeps what it holds: this one takes a fresh number.
  while (fs_.IsFolder(game_ + kRecordFolder + "\\" + std::to_string(entry_.id))) ++entry_.id;
}

std::string Journal::Relative(const std::string& gameFile) const {
  return sys::winpath::InnerPath(std::string_view(gameFile).substr(std::min(game_.size(), gameFile.size())));
}

bool Journal::EarlierWrote(const std::string& relative, const std::string& hash) const {
  const std::string key = sys::FoldCase(relative);
  for (const Installation& installation : record_.installations) {
    for (const RecordedFile& file : installation.files) {
      if (file.written == hash && sys::FoldCase(file.path) == key) return true;
    }
  }
  return false;
}

unsigned Journal::EnsureFolders(const std::string& relativeCopy) {
  std::string path = game_;
  std::size_t start = 0;
  for (std::size_t cut = relativeCopy.find('\\'); cut != std::string::npos;
       start = cut + 1, cut = relativeCopy.find('\\', start)) {
    path += relativeCopy.substr(start, cut - start);
    if (!fs_.IsFolder(path)) {
      if (const unsigned code = fs_.MakeFolder(path)) return code;
    }
    path += "\\";
  }
  return 0;
}

Journal::Kept Journal::KeepInOwnFolder(const std::string& gameFile, const std::string& relative,
                                       const std::string& hash, State& state) {
  const std::string copy =
      std::string(kRecordFolder) + "\\" + std::to_string(entry_.id) + "\\" + relative;
  Kept kept{EnsureFolders(copy), game_ + copy};
  if (kept.code == 0) kept.code = fs_.CopyOver(gameFile, game_ + copy);
  if (kept.code == 0) state.before = Before{Before::kSaved, hash, copy};
  return kept;
}

Journal::Kept Journal::Save(const std::string& gameFile, const std::string& flatBackup) {
  const std::string relative = Relative(gameFile);
  const std::string key = sys::FoldCase(relative);
  if (states_.count(key)) return {};
  State state;
  state.path = relative;
  std::string hash;
  if (const unsigned code = sys::HashFile(fs_, gameFile, hash)) return {code, gameFile};
  Kept kept{0, flatBackup};
  if (EarlierWrote(relative, hash)) {
    kept = KeepInOwnFolder(gameFile, relative, hash, state);
  } else {
    const std::string flat = sys::winpath::InnerPath(std::string_view(flatBackup).substr(game_.size()));
    kept.code = fs_.CopyOver(gameFile, flatBackup, /*keepExisting=*/true);
    if (kept.code == 0) {
      state.before = Before{Before::kSaved, hash, flat};
    } else if (kept.code == sys::kErrorFileExists && fs_.IsFile(flatBackup)) {
      // The game's first original is there already. When it is this very
      // content, it serves; otherwise this content is kept apart, so that
      // undoing brings back what was there just before.
      std::string there;
      if (sys::HashFile(fs_, flatBackup, there) == 0 && there == hash) {
        state.before = Before{Before::kFound, hash, flat};
        kept.code = 0;
      } else {
        kept = KeepInOwnFolder(gameFile, relative, hash, state);
      }
    }
  }
  if (kept.code == 0) states_[key] = std::move(state);
  return kept;
}

Journal::Kept Journal::Prepare(const std::string& gameFile) {
  const std::string relative = Relative(gameFile);
  const std::string key = sys::FoldCase(relative);
  if (states_.count(key)) return {};
  State state;
  state.path = relative;
  if (fs_.IsFile(gameFile)) {
    std::string hash;
    if (const unsigned code = sys::HashFile(fs_, gameFile, hash)) return {code, gameFile};
    if (EarlierWrote(relative, hash)) {
      const Kept kept = KeepInOwnFolder(gameFile, relative, hash, state);
      if (kept.code != 0) return kept;
    } else {
      state.before.kind = Before::kUnsaved;
    }
  }
  states_[key] = std::move(state);
  return {};
}

void Journal::Written(const std::string& gameFile, const std::string& source) {
  const auto found = states_.find(sys::FoldCase(Relative(gameFile)));
  if (found == states_.end()) return;
  State& state = found->second;
  std::string hash;
  // What landed; the source's hash only if the new file cannot be read back.
  if (sys::HashFile(fs_, gameFile, hash) != 0 && sys::HashFile(fs_, source, hash) != 0) return;
  state.written = hash;
  if (state.order == 0) state.order = ++next_;
}

void Journal::Made(const std::string& folder) {
  const std::string relative = Relative(folder);
  // install_backup\ holds the record itself; it is never taken back.
  if (!IsSafeRecordPath(relative) || sys::FoldCase(relative) == kBackupFolder) return;
  for (const std::string& known : folders_) {
    if (sys::FoldCase(known) == sys::FoldCase(relative)) return;
  }
  folders_.push_back(relative);
}

Installation Journal::Current() const {
  Installation current = entry_;
  current.folders = folders_;
  std::vector<const State*> written;
  for (const auto& entry : states_) {
    // A name Windows would not find again is no file to undo.
    if (!entry.second.written.empty() && IsSafeRecordPath(entry.second.path)) {
      written.push_back(&entry.second);
    }
  }
  std::sort(written.begin(), written.end(),
            [](const State* a, const State* b) { return a->order < b->order; });
  for (const State* state : written) {
    current.files.push_back(RecordedFile{state->path, state->written, state->before});
  }
  return current;
}

unsigned Journal::Finish() {
  // Copies kept for a file that then was not written are not needed: the
  // game file still holds that content.
  const std::string own = std::string(kRecordFolder) + "\\" + std::to_string(entry_.id);
  for (const auto& [key, state] : states_) {
    if (state.written.empty() && state.before.kind == Before::kSaved &&
        sys::FoldCase(state.before.copy).compare(0, own.size() + 1, sys::FoldCase(own) + "\\") == 0) {
      fs_.RemoveFile(game_ + state.before.copy);
    }
  }
  PruneEmptyFolders(fs_, game_ + own);
  const Installation current = Current();
  if (current.files.empty()) {
    RemoveEmptyFolders(fs_, game_, current.folders);
    return 0;
  }
  record_.installations.push_back(current);
  // With every backup declined nothing has made the folder yet.
  const std::string folder = game_ + kBackupFolder;
  if (!fs_.IsFolder(folder)) {
    if (const unsigned code = fs_.MakeFolder(folder)) return code;
  }
  return SaveRecord(fs_, game_, record_);
}

}  // namespace install
