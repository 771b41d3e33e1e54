// Undoing the newest recorded installation of a game folder: every file it
// wrote goes back to what was there before, checked by its hash, and nothing
// is removed before what replaces it is in place.
#pragma once

#include <string>
#include <vector>

#include "install/Record.h"

namespace sys {
class FileSystem;
}

namespace install {

// A game file the undo left as it is.
struct LeftAlone {
  enum Why {
    kChanged,     // no longer what the installation wrote (changed or removed)
    kNotSaved,    // its original was not saved when installing
    kCopyLost,    // the saved copy is gone or no longer what was saved
  };
  std::string path;  // full path of the game file
  Why why = kChanged;
  unsigned code = 0;
  std::string copy;  // full path of the copy that stays for it; empty if none
};

struct RestoreResult {
  enum Outcome {
    kRestored,  // the newest installation is undone and gone from the record;
                // `left` lists what was left alone (then it is not all done)
    kHeld,      // a file is held open (`held`): stopped, record and copies kept
    kFailed,    // putting `held` back failed with `code` (disk full, access
                // denied, write protected): stopped, record and copies kept;
                // the next try goes on from there
    kBusy,      // another installation or restore holds the folder: nothing done
    kNothing,   // no recorded installation
    kRefused,   // the record cannot be read (`code`) or is no record (code 13):
                // nothing was touched
    kNotSaved,  // the files are back, but the record could not be written
                // (`code`); the next try finds them back and finishes
    kChanged,   // the record no longer holds what the player agreed to undo
                // (another run changed it meanwhile): nothing done
  };
  Outcome outcome = kNothing;
  unsigned code = 0;
  std::string held;
  Installation undone;  // the installation this was about
  std::vector<LeftAlone> left;
  bool complete() const { return outcome == kRestored && left.empty(); }
};

// The installations that go when the one with id `id` is undone: it and
// every newer one that wrote a file it or another of them wrote (paths
// compared as Windows does, without letter case), newest first. Empty when
// the record holds no such id.
std::vector<unsigned> UndoChain(const Record& record, unsigned id);

// Undoes `chain` (as UndoChain gives it, newest first) under the hold, one
// installation after the other; the first that does not end kRestored with
// nothing left alone ends the run. Nothing is done (kChanged) when the record
// now gives another chain for its last id, and kNothing when that id is gone
// (undone meanwhile). One result per installation tried.
std::vector<RestoreResult> RestoreChain(sys::FileSystem& fs, const std::string& game,
                                        const std::vector<unsigned>& chain);

// Undoes the newest installation recorded for `game` (ending with its
// separator). Each file it wrote:
// - is still what it wrote: goes back to what was there before (the saved
//   copy, copied over it as installing copies, then checked), or is removed
//   when nothing was there; with the original unsaved it stays (kNotSaved);
// - is already what was there before (a try that stopped): counts as back;
// - is anything else: stays (kChanged).
// A saved copy is checked before it is used and removed, when it belongs to
// this installation, only after every file is done and the record rewritten.
// A file held open (sharing or lock violation) or one that cannot be put back
// stops everything at once, and the record keeps the installation whole: a
// file already back counts as back on the next try.
// An installation the record holds as unfinished (its run was cut off) is
// undone the same way; its files not yet staged are untouched, and the
// copies and folders that run made go.
// The folder is held against other runs meanwhile (kBusy when another has it).
RestoreResult RestoreNewest(sys::FileSystem& fs, const std::string& game);

// The same for a caller that holds the folder already, with its record.
RestoreResult UndoNewest(sys::FileSystem& fs, const std::string& game, Record record);

// Undoes installation `index` of `record` (held already) the same way and
// takes it out of the record; newer ones stay. Folders it made that still
// hold files go over to the next newer installation, to go with it.
RestoreResult UndoInstallation(sys::FileSystem& fs, const std::string& game, Record& record,
                               std::size_t index);

}  // namespace install
