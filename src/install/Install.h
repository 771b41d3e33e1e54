// The installation: the plan checked, then carried out in a way that a
// crash at any moment can be undone exactly. Every new file is first copied
// whole beside its target; the record names each file and what was in its
// place before any of them replaces the old one.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "install/Plan.h"
#include "install/Restore.h"

namespace sys {
class FileSystem;
}

namespace install {

// How far a run has come, written by the run and read by the window at its
// own pace: no message per copy crosses between the threads.
class ProgressSnapshot {
 public:
  struct View {
    std::size_t done = 0, total = 0;
    std::string file;  // full path of the file being written; empty before the first
  };
  View Read() const {
    View view;
    view.done = done_.load();
    view.total = total_.load();
    Lock();
    view.file = file_;
    Unlock();
    return view;
  }
  // For the run.
  void Start(std::size_t total) { total_ = total; }
  void Copying(const std::string& file) {
    Lock();
    file_ = file;
    Unlock();
  }
  void Copied() { ++done_; }

 private:
  // The name is copied under a lock so short that spinning costs nothing.
  void Lock() const {
    while (busy_.test_and_set(std::memory_order_acquire)) {
    }
  }
  void Unlock() const { busy_.clear(std::memory_order_release); }

  std::atomic<std::size_t> done_{0}, total_{0};
  mutable std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
  std::string file_;
};

struct Outcome {
  enum Kind {
    kInstalled,  // every planned file is in place and recorded
    kRefused,    // the checks found `failures`: nothing was written
    kBusy,       // another installation or restore holds the folder: nothing written
    kStopped,    // a copy failed before any game file was replaced (`failures`):
                 // nothing of this run is left
    kPartly,     // some files could not be put in place, or the record not
                 // completed (`failures`); what was written is recorded
    kInterrupted,  // an earlier run was cut off and could not be undone
                   // (`recovered` says why): nothing was written
  };
  Kind kind = kInstalled;
  std::vector<Failure> failures;
  std::vector<std::string> installed;  // the game files written, full paths
  // Of those, the ones that replaced a file of which no copy was kept.
  std::vector<std::string> replacedUnsaved;
  // The originals kept for them: game file and copy, full paths.
  std::vector<std::pair<std::string, std::string>> saved;
  unsigned recordId = 0;  // the record's entry for this run; 0 for none
  // What became of the package's vehicles.bin (its bytes left out).
  TableMerge vehicles;
  // An earlier run cut off in this folder, undone before this one began.
  bool recoveredEarlier = false;
  RestoreResult recovered;
  bool written() const { return kind == kInstalled || kind == kPartly; }
};

// Runs `request` (for its folder, see MakePlan). With keepRecord it holds the
// game folder for the whole run, first undoes an installation that an
// earlier run left unfinished, and journals:
// 1. the record gains this installation as unfinished, with every file it
//    will write and the folders it will make, before anything is made;
// 2. the folders are made, the originals asked for are saved (hashed as they
//    are copied), and every new file is copied beside its target (hashed as
//    it is copied); a failure here takes all of it back;
// 3. the record learns each file's new and earlier content;
// 4. the new files replace the old ones; one that cannot (held, write
//    protected) is listed and the game keeps its file;
// 5. the record is completed with exactly what was written.
// A game file an earlier recorded installation wrote is kept in
// install_backup\quorrel-record\<id>\, whatever the backup answer, since
// undoing that one needs it; install_backup\<name> stays the game's first
// original. Copies refused because another program holds the file are
// retried for about two seconds in the whole run.
Outcome InstallFiles(const InstallRequest& request, sys::FileSystem& fs,
                     ProgressSnapshot* progress = nullptr);

}  // namespace install
