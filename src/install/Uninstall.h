// The game folder's entry in Windows' list of installed programs (per user):
// it starts the copy of the program kept in install_backup\ with
// /restore "<game folder>", and goes when nothing is left to undo, together
// with the program's own files there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "install/Record.h"

namespace sys {
class FileSystem;
class Launcher;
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
// DisplayIcon, DisplayVersion, Publisher, InstallLocation, InstallDate and
// EstimatedSize (see UpdateUninstallEntry), NoModify and NoRepair. Returns 0
// or the first error code; a folder that is no full path
// (sys::winpath::IsFullPath) gets no entry and no copy: kErrorBadPathname.
unsigned WriteUninstallEntry(sys::FileSystem& fs, sys::Registry& registry,
                             const std::string& game);

// Removes the entry (a missing one is no failure). Returns 0 or the code.
unsigned RemoveUninstallEntry(sys::Registry& registry, const std::string& game);

// After an undo, or whenever the record may have changed. While the record
// holds an installation the entry, if there is one, is brought up to date:
// InstallDate is the newest installation's day (YYYYMMDD), EstimatedSize
// the KiB of the game files the installations wrote, the copies kept to
// undo them, the record and the kept program. When the record holds none,
// the entry goes, and so do the program's own files in install_backup\ (the
// kept program unless it is the one running, an empty record, the lock,
// temporaries of runs that died, empty folders, install_backup\ itself when
// it is empty); the game's originals there and the copies a restore named
// as staying are left. All this while holding the folder: when another run
// holds it, everything stays for that run, and a folder that cannot be held
// (no rights there) loses only the entry. An unreadable record, or a folder
// that is away, changes nothing. Returns 0 or the error code.
unsigned UpdateUninstallEntry(sys::FileSystem& fs, sys::Registry& registry,
                              const std::string& game);

// --- The restore of the entry runs from a temporary copy of the program, so
// that the last undo can remove the kept one, as uninstallers do.

// The command line of a restore: /restore [/wait <process id>] [<folder>].
struct RestoreArguments {
  bool restore = false;      // started with /restore
  std::uint32_t waitFor = 0;  // the process that started this copy; 0: none
  std::string folder;         // as typed (sys::FolderArgument); empty: asked for
};
RestoreArguments ParseRestoreArguments(const std::vector<std::string>& args);

// Started with /restore from a kept program (...\install_backup\quorrel.exe):
// copies the program into a fresh folder in the user's temporary folder
// (quorrel-restore-<n>\quorrel.exe) and starts it there with /restore, this
// process's id to wait for and `folder`. Returns whether that copy runs (this
// process then ends); false when started from elsewhere, or when the copy
// cannot be made or started: the restore then runs here, as ever.
bool RestoreFromTemporaryCopy(sys::FileSystem& fs, sys::Launcher& launcher,
                              const std::string& folder);

// In the copy that RestoreFromTemporaryCopy started: waits (about ten
// seconds at most) for the kept program, process `waitFor`, to end, so that
// the last undo can remove it, and has this copy and its folder go when
// Windows next starts, which only an administrator may. A program that is no
// such copy only waits.
void SettleTemporaryCopy(sys::FileSystem& fs, sys::Launcher& launcher, std::uint32_t waitFor);

// Removes the temporary copies that earlier restores ran from, best effort:
// only quorrel.exe and the temporaries of runs that died in folders named
// quorrel-restore-<n> of the temporary folder, then those folders when
// empty. A copy still running (Windows refuses to delete it) and the running
// program's own stay.
void RemoveStaleRestoreCopies(sys::FileSystem& fs, sys::Launcher& launcher);

}  // namespace install
