// The record of installations kept in the game folder's install_backup\: what
// each installation wrote and what was there before, so that it can be undone
// exactly. A UTF-8 text file a player can read in Notepad, always written
// whole through a temporary file; the README describes its lines.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sys {
class FileSystem;
}

namespace install {

// Paths inside the game folder.
constexpr const char* kRecordFile = "install_backup\\quorrel-record.txt";
// The program's copy, which the uninstall entry starts.
constexpr const char* kProgramCopy = "install_backup\\quorrel.exe";
// Held for the whole of an installation or a restore, so that only one
// runs in a game folder at a time.
constexpr const char* kLockFile = "install_backup\\quorrel.lock";
// Files an installation keeps for its undo that do not belong among the
// game's first originals: install_backup\quorrel-record\<id>\<game path>.
constexpr const char* kRecordFolder = "install_backup\\quorrel-record";
constexpr const char* kBackupFolder = "install_backup";

// What was in a game file's place before an installation wrote it.
struct Before {
  enum Kind {
    kNone,     // no file: undoing removes it
    kUnsaved,  // a file the player chose not to save: undoing leaves the file
    kSaved,    // saved for this installation; its copy goes once it is back
    kFound,    // an equal copy was there already (install_backup\<name>); it stays
    // Only in an unfinished installation, before its files were staged: not
    // known yet, and the game file not yet touched. `copy`, when set, is a
    // copy the run was about to make that was not there before it.
    kPending,
  };
  Kind kind = kNone;
  // kSaved, kFound: fingerprint of the copy (sys::ContentHash; SHA-256 in
  // records of older versions).
  std::string hash;
  std::string copy;  // kSaved, kFound: the copy, inside install_backup\.
};

struct RecordedFile {
  std::string path;     // inside the game folder: models\car1.4ds
  std::string written;  // fingerprint of what the installation wrote; empty while pending
  Before before;
  // A merged vehicles.bin: the name of the one record the installation
  // changed. `written` and `before` are then that record's bytes, not the
  // file's, and the copy holds the record alone.
  std::string record = {};
};

// One installation, as the record holds it.
struct Installation {
  unsigned id = 0;   // 1, 2, ... in the order of installing; names its folder
  std::string date;  // local time, "2026-12-17 08:31:05"
  std::string car, author, package;  // line 1 of setup.ini; the package folder
  std::string row;                   // the catalogue row replaced, in English
  std::array<std::string, 8> targets;  // models 1-3, sounds on, off, 0, 1, horn
  std::string language;                // "english"
  // Written before the first game file and cleared when the run ends: a
  // record that still says so was cut off (the process was killed, the
  // computer went off) and is undone before anything else happens there.
  bool unfinished = false;
  // Folders inside the game folder it made, in the order made; undoing
  // removes those that are empty again.
  std::vector<std::string> folders;
  std::vector<RecordedFile> files;  // in the order first written
};

struct Record {
  std::vector<Installation> installations;  // oldest first
};

// The record as text (CRLF lines). Values lose line breaks and other control
// characters.
std::string FormatRecord(const Record& record);

// Reads a record. Refuses (false, `record` empty, `why` says where) anything
// this program would not have written: an unknown line, a missing or repeated
// key, ids out of order, a hash that is neither fingerprint nor SHA-256, and
// a path that could lead outside the game folder (see IsSafeRecordPath), a
// copy outside install_backup\ or install_backup\ itself as a made folder.
bool ParseRecord(std::string_view text, Record& record, std::string* why = nullptr);

// A relative path inside the game folder as the record writes it: parts
// separated by single backslashes, none empty, none "." or "..", none ending
// in a dot or a blank (Windows would drop it and find another file), no
// drive, no device name, no control character.
bool IsSafeRecordPath(std::string_view path);

// Whether `path` is at or below install_backup\ (without regard to case).
bool IsInBackupFolder(std::string_view path);

// A game file an installation may write, as the record names it: a safe
// path inside one of the game's data folders (models\, maps\, sounds\,
// tables\), with no wildcard, no short "NAME~1" form that could stand for
// another file, and no part longer than Windows allows.
bool IsGameDataPath(std::string_view path);

// A copy kept for undoing: a safe path below install_backup\ that is not one
// of the program's own files there (the record, its lock, the program copy).
bool IsKeptCopyPath(std::string_view path);

struct LoadedRecord {
  unsigned code = 0;       // reading it failed with this code (0 also when missing)
  bool malformed = false;  // read, but refused by ParseRecord
  Record record;           // empty when missing, unreadable or malformed
  bool usable() const { return code == 0 && !malformed; }
};

// The record of the game folder `game` (ending with its separator).
LoadedRecord LoadRecord(const sys::FileSystem& fs, const std::string& game);

// Writes the record whole (temporary file, flushed, renamed); a record without
// installations removes the file. Returns 0 or the error code.
unsigned SaveRecord(sys::FileSystem& fs, const std::string& game, const Record& record);

// Now, in local time, as the record writes dates.
std::string LocalTimestamp();

// Removes those of `folders` (inside the game folder `game`, in the order
// they were made) that are empty, the last made first. Best effort.
void RemoveEmptyFolders(sys::FileSystem& fs, const std::string& game,
                        const std::vector<std::string>& folders);

// Removes the empty folders at and below `folder`, deepest first; one that
// holds a file stays, and so do the folders above it. Best effort.
void PruneEmptyFolders(sys::FileSystem& fs, const std::string& folder);

}  // namespace install
