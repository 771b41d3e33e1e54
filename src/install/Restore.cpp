#include "install/Restore.h"

#include <utility>

#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Sha256.h"

namespace install {
namespace {

constexpr unsigned kErrorInvalidData = sys::kErrorInvalidData;
constexpr unsigned kErrorLockViolation = sys::kErrorLockViolation;

bool Held(unsigned code) {
  return code == sys::kErrorSharingViolation || code == kErrorLockViolation;
}

// Windows refuses to replace a file held open with "access denied" as often
// as with a sharing violation; which one it is, the file system can tell.
bool Held(const sys::FileSystem& fs, unsigned code, const std::string& path) {
  return Held(code) || (code == sys::kErrorAccessDenied && fs.IsHeld(path));
}

// The hash of a file, empty when there is none; false with `code` when it is
// there but cannot be read.
bool HashIfThere(const sys::FileSystem& fs, const std::string& path, std::string& hash,
                 unsigned& code) {
  hash.clear();
  code = 0;
  if (!fs.IsFile(path)) return true;
  code = sys::HashFile(fs, path, hash);
  return code == 0;
}

}  // namespace

RestoreResult RestoreNewest(sys::FileSystem& fs, const std::string& game) {
  RestoreResult result;
  LoadedRecord loaded = LoadRecord(fs, game);
  if (!loaded.usable()) {
    result.outcome = RestoreResult::kRefused;
    result.code = loaded.malformed ? kErrorInvalidData : loaded.code;
    return result;
  }
  Record& record = loaded.record;
  if (record.installations.empty()) return result;
  result.undone = record.installations.back();
  const Installation& undone = result.undone;

  // Copies to remove once everything is back and the record says so.
  std::vector<std::string> spent;
  // Newest write first, though each file is written once per installation.
  for (auto it = undone.files.rbegin(); it != undone.files.rend(); ++it) {
    const RecordedFile& file = *it;
    const std::string path = game + file.path;
    const Before& before = file.before;
    const bool hasCopy = before.kind == Before::kSaved || before.kind == Before::kFound;
    const std::string copy = hasCopy ? game + before.copy : std::string();
    const auto leave = [&](LeftAlone::Why why, unsigned code = 0) {
      result.left.push_back(LeftAlone{path, why, code, copy});
    };
    const auto stop = [&](const std::string& held) {
      result.outcome = RestoreResult::kHeld;
      result.held = held;
      result.left.clear();
      return result;
    };

    std::string now;
    unsigned code = 0;
    if (!HashIfThere(fs, path, now, code)) {
      if (Held(code)) return stop(path);
      leave(LeftAlone::kFailed, code);
      continue;
    }
    if (before.kind == Before::kNone) {
      if (now.empty()) continue;  // gone already
      if (now != file.written) {
        leave(LeftAlone::kChanged);
        continue;
      }
      code = fs.RemoveFile(path);
      if (Held(fs, code, path)) return stop(path);
      if (code != 0 && code != sys::kErrorFileNotFound) leave(LeftAlone::kFailed, code);
      continue;
    }
    if (hasCopy && !now.empty() && now == before.hash) {
      // Back already, from a try that stopped.
      if (before.kind == Before::kSaved) spent.push_back(copy);
      continue;
    }
    if (now.empty() || now != file.written) {
      leave(LeftAlone::kChanged);
      continue;
    }
    if (!hasCopy) {
      leave(LeftAlone::kNotSaved);
      continue;
    }
    std::string saved;
    if (!HashIfThere(fs, copy, saved, code)) {
      if (Held(code)) return stop(copy);
      leave(LeftAlone::kFailed, code);
      continue;
    }
    if (saved != before.hash) {
      leave(LeftAlone::kCopyLost);
      continue;
    }
    code = fs.CopyOver(copy, path);
    if (Held(fs, code, path)) return stop(path);
    if (code != 0) {
      leave(LeftAlone::kFailed, code);
      continue;
    }
    std::string back;
    if (!HashIfThere(fs, path, back, code) || back != before.hash) {
      if (Held(code)) return stop(path);
      leave(LeftAlone::kFailed, code);
      continue;
    }
    if (before.kind == Before::kSaved) spent.push_back(copy);
  }

  record.installations.pop_back();
  if (const unsigned code = SaveRecord(fs, game, record)) {
    result.outcome = RestoreResult::kNotSaved;
    result.code = code;
    return result;
  }
  result.outcome = RestoreResult::kRestored;
  for (const std::string& copy : spent) fs.RemoveFile(copy);
  RemoveEmptyFolders(fs, game, undone.folders);
  PruneEmptyFolders(fs, game + kRecordFolder + "\\" + std::to_string(undone.id));
  PruneEmptyFolders(fs, game + kRecordFolder);
  return result;
}

}  // namespace install
