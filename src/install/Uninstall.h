// The game folder's entry in Windows' list of installed programs (per user):
// it starts the copy of the program kept in install_backup\ with
// /restore "<game folder>", and goes when nothing is left to undo.
#pragma once

#include <string>

#include "install/Record.h"

namespace sys {
class FileSystem;
class Registry;
}  // namespace sys

namespace install {

constexpr const char* kUninstallKeys = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// "Quorrel-" and 16 hex digits of the SHA-256 of the folder as compared
// (sys::winpath::ComparedPath), so that C:\Games\Mafia and
// c:/games//mafia/ share one entry.
std::string UninstallKeyName(const std::string& game);

// The command that undoes: "<exe>" /restore "<game folder>", quoted so that
// the program's split gives the folder back whole.
std::string RestoreCommand(const std::string& exe, const std::string& game);

// Keeps the program beside the record (install_backup\quorrel.exe, replaced by
// the running program unless that is the copy itself) and writes the entry:
// DisplayName "Mafia cars (Quorrel) — <folder>", UninstallString,
// DisplayIcon, Publisher, InstallLocation, NoModify and NoRepair. Returns 0 or
// the first error code; a folder that is no full path (sys::winpath::IsFullPath)
// gets no entry and no copy: kErrorBadPathname.
unsigned WriteUninstallEntry(sys::FileSystem& fs, sys::Registry& registry,
                             const std::string& game);

// Removes the entry (a missing one is no failure). Returns 0 or the code.
unsigned RemoveUninstallEntry(sys::Registry& registry, const std::string& game);

// After an undo: the entry stays while the record holds an installation (or
// cannot be read, or the folder is away) and goes when it holds none. Returns
// 0 or the error code.
unsigned UpdateUninstallEntry(sys::FileSystem& fs, sys::Registry& registry,
                              const std::string& game);

}  // namespace install
