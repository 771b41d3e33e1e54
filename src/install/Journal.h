// Keeps the record while an installation runs: decides, before each game
// file is first written, what was there and where it is kept, and after the
// run adds one installation to the record with exactly what was written.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "install/Record.h"

namespace sys {
class FileSystem;
}

namespace install {

class Journal {
 public:
  // `game` ends with its separator; `heading` holds everything but the id
  // and the files. `earlier` is the record as it stood before this run.
  Journal(sys::FileSystem& fs, std::string game, Installation heading, Record earlier);

  // The outcome of keeping a game file's content before it is overwritten:
  // 0 or the error code, and the copy that was meant to be made.
  struct Kept {
    unsigned code = 0;
    std::string copy;  // full path
  };

  // The backup step asks to save `gameFile` (an existing file) as
  // `flatBackup` (install_backup\<name>). An original goes there as before,
  // unless a copy of another content is there already; a file an earlier
  // recorded installation wrote is no original and is kept in this
  // installation's own folder instead. Decides the file's earlier state.
  Kept Save(const std::string& gameFile, const std::string& flatBackup);

  // Before `gameFile` is written: decides its earlier state unless the backup
  // step did (nothing there; a file an earlier installation wrote, which is
  // kept now whatever the backup answer, since undoing that needs it; or an
  // original that was not saved).
  Kept Prepare(const std::string& gameFile);

  // `gameFile` was written; `source` is what it was copied from.
  void Written(const std::string& gameFile, const std::string& source);

  // The run made `folder` (inside the game folder) for its files or backups.
  void Made(const std::string& folder);

  // Adds this installation to the record when it wrote anything; otherwise
  // removes the folders it made. Returns 0 or the error code of writing the
  // record.
  unsigned Finish();

  // The installation as recorded so far (its files in the order first written).
  Installation Current() const;

 private:
  struct State {
    std::string path;  // relative, as recorded
    Before before;
    std::string written;  // empty until written
    std::size_t order = 0;
  };
  std::string Relative(const std::string& gameFile) const;
  // A recorded write of `relative` whose content is `hash`.
  bool EarlierWrote(const std::string& relative, const std::string& hash) const;
  Kept KeepInOwnFolder(const std::string& gameFile, const std::string& relative,
                       const std::string& hash, State& state);
  unsigned EnsureFolders(const std::string& relativeCopy);

  sys::FileSystem& fs_;
  std::string game_;
  Installation entry_;
  Record record_;
  std::map<std::string, State> states_;  // by folded relative path
  std::vector<std::string> folders_;      // relative, in the order made
  std::size_t next_ = 0;
};

}  // namespace install
