#include "install/Uninstall.h"

#include "install/Record.h"
#include "sys/CommandLine.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Registry.h"
#include "sys/Sha256.h"
#include "sys/WinPath.h"

namespace install {
namespace {

std::string KeyPath(const std::string& game) {
  return std::string(kUninstallKeys) + "\\" + UninstallKeyName(game);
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
  const auto root = sys::RegistryRoot::CurrentUser;
  unsigned code = registry.WriteString(root, key, "DisplayName",
                                       "Mafia cars (Quorrel) \xE2\x80\x94 " + folder);
  if (!code) code = registry.WriteString(root, key, "UninstallString", RestoreCommand(copy, game));
  if (!code) code = registry.WriteString(root, key, "DisplayIcon", copy + ",0");
  if (!code) code = registry.WriteString(root, key, "Publisher", "Quorrel");
  if (!code) code = registry.WriteString(root, key, "InstallLocation", folder);
  if (!code) code = registry.WriteNumber(root, key, "NoModify", 1);
  if (!code) code = registry.WriteNumber(root, key, "NoRepair", 1);
  return code;
}

unsigned RemoveUninstallEntry(sys::Registry& registry, const std::string& game) {
  return registry.DeleteKey(sys::RegistryRoot::CurrentUser, KeyPath(game));
}

unsigned UpdateUninstallEntry(sys::FileSystem& fs, sys::Registry& registry,
                              const std::string& game) {
  // A folder that is away (its drive not plugged in) has lost nothing.
  if (!fs.IsFolder(game)) return 0;
  const LoadedRecord loaded = LoadRecord(fs, game);
  // An unreadable record may still hold installations: the entry stays.
  if (!loaded.usable() || !loaded.record.installations.empty()) return 0;
  return RemoveUninstallEntry(registry, game);
}

}  // namespace install
