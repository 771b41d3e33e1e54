#include "install/Uninstall.h"

#include <algorithm>

#include "install/Log.h"
#include "install/Record.h"
#include "sys/CommandLine.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Launcher.h"
#include "sys/Registry.h"
#include "sys/Sha256.h"
#include "sys/Text.h"
#include "sys/WinPath.h"

namespace install {
namespace {

// The program's version, from the build, as its version resource has it.
constexpr const char* kVersion = QUORREL_VERSION;

// Temporary copies: <temp>\quorrel-restore-<n>\quorrel.exe. The name stays
// the program's, which its message boxes show as their caption.
constexpr std::string_view kCopyFolder = "quorrel-restore-";
constexpr const char* kCopyName = "quorrel.exe";

constexpr auto kRoot = sys::RegistryRoot::CurrentUser;

std::string KeyPath(const std::string& game) {
  return std::string(kUninstallKeys) + "\\" + UninstallKeyName(game);
}

// Decimal digits, nothing else, of a number above 0 that fits.
bool TakePid(std::string_view text, std::uint32_t& pid) {
  if (text.empty() || text.size() > 10) return false;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 0xFFFFFFFFu) return false;
  pid = static_cast<std::uint32_t>(value);
  return true;
}

bool IsCopyFolderName(std::string_view name) {
  std::uint32_t n = 0;
  return sys::AsciiLower(name.substr(0, kCopyFolder.size())) == kCopyFolder &&
         TakePid(name.substr(kCopyFolder.size()), n);
}

// ...\install_backup\quorrel.exe, in any game folder.
bool IsKeptProgram(const std::string& path) {
  const std::string compared = sys::winpath::ComparedPath(path);
  const std::string tail = sys::FoldCase(std::string("\\") + kProgramCopy);
  return compared.size() > tail.size() &&
         compared.compare(compared.size() - tail.size(), tail.size(), tail) == 0;
}

// "2026-12-17 08:31:05" as "20261217"; empty for anything else.
std::string Day(const std::string& date) {
  if (date.size() < 10 || date[4] != '-' || date[7] != '-') return {};
  const std::string day = date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2);
  return day.find_first_not_of("0123456789") == std::string::npos ? day : std::string();
}

// The day of the newest installation, which the entry undoes first; today
// when the record does not tell.
std::string InstallDate(const Record& record) {
  const std::string day =
      record.installations.empty() ? std::string() : Day(record.installations.back().date);
  return day.empty() ? Day(LocalTimestamp()) : day;
}

// What the entry stands for on disk: the game files the installations wrote
// (each once, as they are now), the copies kept for undoing them (not the
// game's first originals found in install_backup\, which stay after every
// undo), the record and the kept program. In KiB, rounded up.
std::uint32_t EstimatedKiB(const sys::FileSystem& fs, const std::string& game,
                           const Record& record) {
  std::vector<std::string> counted;
  std::uint64_t bytes = 0;
  const auto add = [&](const std::string& path) {
    std::string compared = sys::winpath::ComparedPath(path);
    if (std::find(counted.begin(), counted.end(), compared) != counted.end()) return;
    counted.push_back(std::move(compared));
    std::uint64_t size = 0;
    if (fs.FileSize(game + path, size) == 0) bytes += size;
  };
  for (const Installation& installation : record.installations) {
    for (const RecordedFile& file : installation.files) {
      add(file.path);
      const Before::Kind kind = file.before.kind;
      if ((kind == Before::kSaved || kind == Before::kPending) && !file.before.copy.empty()) {
        add(file.before.copy);
      }
    }
  }
  add(kRecordFile);
  add(kProgramCopy);
  return static_cast<std::uint32_t>(std::min<std::uint64_t>((bytes + 1023) / 1024, 0xFFFFFFFFu));
}

unsigned WriteFacts(const sys::FileSystem& fs, sys::Registry& registry, const std::string& game,
                    const Record& record) {
  const std::string key = KeyPath(game);
  unsigned code = registry.WriteString(kRoot, key, "InstallDate", InstallDate(record));
  if (!code) code = registry.WriteNumber(kRoot, key, "EstimatedSize", EstimatedKiB(fs, game, record));
  return code;
}

// Nothing is left to undo: the entry goes, and what the program keeps in
// install_backup\ for undoing.
unsigned RemoveEverything(sys::FileSystem& fs, sys::Registry& registry, const std::string& game) {
  const std::string backup = game + kBackupFolder;
  if (!fs.IsFolder(backup)) return RemoveUninstallEntry(registry, game);
  unsigned code = 0;
  {
    const auto hold = fs.HoldExclusively(game + kLockFile, code);
    // Another installation or restore is at work: what it leaves decides.
    if (!hold && code == sys::kErrorSharingViolation) return 0;
    // Without the hold (no rights there) nothing there could go either.
    if (!hold) return RemoveUninstallEntry(registry, game);
    const LoadedRecord now = LoadRecord(fs, game);
    if (!now.usable() || !now.record.installations.empty()) return 0;
    code = RemoveUninstallEntry(registry, game);
    // A record without installations (SaveRecord leaves none such).
    if (fs.IsFile(game + kRecordFile)) fs.RemoveFile(game + kRecordFile);
    // Windows does not delete a running program: a restore that could not
    // run from a temporary copy leaves the kept one.
    const std::string program = game + kProgramCopy;
    if (fs.IsFile(program) && !sys::winpath::SamePath(fs.ExecutablePath(), program)) {
      fs.RemoveFile(program);
    }
    fs.RemoveStaleTemporaries(backup);
    // The logs tell of installations that are no more.
    RemoveLogs(fs, game);
  }
  // The lock went with the hold; empty folders go, install_backup\ too when
  // it keeps no original.
  PruneEmptyFolders(fs, backup);
  return code;
}

}  // namespace

std::string UninstallKeyName(const std::string& game) {
  return "Quorrel-" + sys::Sha256Hex(sys::winpath::ComparedPath(game)).substr(0, 16);
}

std::string RestoreCommand(const std::string& exe, const std::string& game) {
  return sys::QuoteArgument(exe) + " /restore " +
         sys::QuoteArgument(sys::winpath::ShownFolder(game));
}

unsigned WriteUninstallEntry(sys::FileSystem& fs, sys::Registry& registry,
                             const std::string& game) {
  // The entry starts the kept copy from wherever Windows runs it: a relative
  // folder would name another one there.
  if (!sys::winpath::IsFullPath(game)) return sys::kErrorBadPathname;
  const std::string copy = game + kProgramCopy;
  const std::string running = fs.ExecutablePath();
  if (!sys::winpath::SamePath(running, copy)) {
    if (!fs.IsFolder(game + kBackupFolder)) {
      if (const unsigned code = fs.MakeFolder(game + kBackupFolder)) return code;
    }
    // The copy may be running (its restore window is open), and Windows
    // does not replace a running program: the copy there serves as well.
    if (const unsigned code = fs.CopyOver(running, copy)) {
      if (!fs.IsFile(copy)) return code;
    }
  }
  const std::string key = KeyPath(game);
  const std::string folder = sys::winpath::ShownFolder(game);
  unsigned code = registry.WriteString(kRoot, key, "DisplayName",
                                       "Mafia cars (Quorrel) \xE2\x80\x94 " + folder);
  if (!code) code = registry.WriteString(kRoot, key, "UninstallString", RestoreCommand(copy, game));
  if (!code) code = registry.WriteString(kRoot, key, "DisplayIcon", copy + ",0");
  if (!code) code = registry.WriteString(kRoot, key, "DisplayVersion", kVersion);
  if (!code) code = registry.WriteString(kRoot, key, "Publisher", "Quorrel");
  if (!code) code = registry.WriteString(kRoot, key, "InstallLocation", folder);
  if (!code) code = registry.WriteNumber(kRoot, key, "NoModify", 1);
  if (!code) code = registry.WriteNumber(kRoot, key, "NoRepair", 1);
  if (!code) code = WriteFacts(fs, registry, game, LoadRecord(fs, game).record);
  return code;
}

unsigned RemoveUninstallEntry(sys::Registry& registry, const std::string& game) {
  return registry.DeleteKey(kRoot, KeyPath(game));
}

unsigned UpdateUninstallEntry(sys::FileSystem& fs, sys::Registry& registry,
                              const std::string& game) {
  // A folder that is away (its drive not plugged in) has lost nothing, and a
  // relative one never had an entry.
  if (!sys::winpath::IsFullPath(game) || !fs.IsFolder(game)) return 0;
  const LoadedRecord loaded = LoadRecord(fs, game);
  // An unreadable record may still hold installations: all stays.
  if (!loaded.usable()) return 0;
  if (loaded.record.installations.empty()) return RemoveEverything(fs, registry, game);
  // An entry the player removed by other means stays removed.
  if (!registry.ReadString(kRoot, KeyPath(game), "UninstallString")) return 0;
  return WriteFacts(fs, registry, game, loaded.record);
}

RestoreArguments ParseRestoreArguments(const std::vector<std::string>& args) {
  RestoreArguments parsed;
  if (args.size() < 2 || !sys::EqualsIgnoreCase(args[1], "/restore")) return parsed;
  parsed.restore = true;
  std::size_t folder = 2;
  if (args.size() >= 4 && sys::EqualsIgnoreCase(args[2], "/wait") &&
      TakePid(args[3], parsed.waitFor)) {
    folder = 4;
  }
  parsed.folder = sys::FolderArgument(args, folder);
  return parsed;
}

bool RestoreFromTemporaryCopy(sys::FileSystem& fs, sys::Launcher& launcher,
                              const std::string& folder) {
  const std::string running = fs.ExecutablePath();
  if (!IsKeptProgram(running)) return false;
  const std::string temp = launcher.TemporaryFolder();
  if (temp.empty() || !fs.IsFolder(temp)) return false;
  const std::uint32_t pid = launcher.ProcessId();
  std::string arguments = "/restore /wait " + std::to_string(pid);
  if (!folder.empty()) arguments += " " + sys::QuoteArgument(folder);
  // A folder of its own: one that is there may be another restore's.
  for (std::uint32_t n = pid, tries = 0; tries < 16; ++n, ++tries) {
    const std::string made = temp + std::string(kCopyFolder) + std::to_string(n);
    const unsigned code = fs.MakeFolder(made);
    if (code == sys::kErrorAlreadyExists) continue;
    if (code != 0) return false;
    const std::string copy = made + "\\" + kCopyName;
    if (fs.CopyOver(running, copy, /*keepExisting=*/true) == 0 &&
        launcher.Start(copy, arguments) == 0) {
      return true;
    }
    fs.RemoveFile(copy);
    fs.RemoveFolder(made);
    return false;
  }
  return false;
}

void SettleTemporaryCopy(sys::FileSystem& fs, sys::Launcher& launcher, std::uint32_t waitFor) {
  launcher.WaitForEnd(waitFor, 10000);
  const std::string self = fs.ExecutablePath();
  const std::string folder = sys::winpath::ParentFolder(self);
  const std::string temp = launcher.TemporaryFolder();
  if (temp.empty() || !sys::winpath::SamePath(sys::winpath::ParentFolder(folder), temp) ||
      !IsCopyFolderName(folder.substr(folder.find_last_of("\\/") + 1)) ||
      !sys::winpath::SamePath(self, folder + "\\" + kCopyName)) {
    return;
  }
  // Otherwise a later run removes it (RemoveStaleRestoreCopies).
  if (launcher.RemoveAtRestart(self) == 0) launcher.RemoveAtRestart(folder);
}

void RemoveStaleRestoreCopies(sys::FileSystem& fs, sys::Launcher& launcher) {
  const std::string temp = launcher.TemporaryFolder();
  if (temp.empty()) return;
  const std::string own = sys::winpath::ParentFolder(fs.ExecutablePath());
  for (const sys::FileSystem::Entry& entry : fs.ListEntries(temp)) {
    if (!entry.folder || entry.link || !IsCopyFolderName(entry.name)) continue;
    const std::string folder = temp + entry.name;
    if (sys::winpath::SamePath(folder, own)) continue;
    fs.RemoveStaleTemporaries(folder);
    // The copy of a restore window still open stays, and its folder with it.
    const std::string copy = folder + "\\" + kCopyName;
    if (fs.IsFile(copy) && launcher.RemoveNow(copy) != 0) continue;
    if (fs.ListEntries(folder).empty()) fs.RemoveFolder(folder);
  }
}

}  // namespace install
