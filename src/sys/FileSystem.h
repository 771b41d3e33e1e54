// The few file-system operations the wizard needs, with Windows semantics on
// every platform: backslash separates folders, letter case is ignored when a
// name is looked up, failures are Windows system error codes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sys {

// What ReadAll reads at most unless told otherwise: far more than any text or
// picture of a package, far less than a 32-bit process can hold.
constexpr std::uint64_t kReadAllLimit = 64u << 20;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True for an existing entry that is not a folder.
  virtual bool IsFile(const std::string& path) const = 0;
  // True for an existing folder.
  virtual bool IsFolder(const std::string& path) const = 0;
  // What is at `path`, found with one look: under Wine each look for a name
  // that is not there reads its whole folder. By default IsFile, then
  // IsFolder.
  enum class Kind { kNone, kFile, kFolder };
  virtual Kind KindOf(const std::string& path) const;

  // Creates one folder whose parent must exist. Returns 0 or the Windows
  // error code (3 parent missing, 5 access denied, 183 something in the way).
  virtual unsigned MakeFolder(const std::string& path) = 0;

  // Copies `from` over `to`. The data goes to a temporary file in the
  // destination folder first, is flushed to disk and replaces `to` in one
  // step, so a failed copy or a power cut never leaves a half-written file;
  // the temporary file is gone when the call returns. The copy is a plain
  // writable file whatever the read-only, hidden or system state of `from`.
  // A replace refused for a moment (sharing violation, access denied) is
  // tried again for about two seconds. With `keepExisting` an existing `to`
  // is left alone and the call fails with 80. Returns 0 or the error code.
  virtual unsigned CopyOver(const std::string& from, const std::string& to,
                            bool keepExisting = false) = 0;

  // Deletes the temporary files that copies of runs no longer alive left
  // directly inside `folder` (names as TemporaryFileName gives them); every
  // other entry, and the files of running processes, stay. Best effort.
  virtual void RemoveStaleTemporaries(const std::string& folder) = 0;

  // Every entry directly inside `folder` as spelt on disk, hidden and system
  // entries and subfolders included, unsorted. Names that are not valid
  // Unicode, and so could not be found again, are left out. Empty when
  // unreadable.
  // Links are described by what they lead to; a link whose target is
  // missing is left out like an unreadable entry.
  struct Entry {
    std::string name;
    bool folder = false;
    bool hidden = false;   // hidden or system: never listed by ListFiles
    bool link = false;     // a symbolic link or junction (see RealPath)
    bool special = false;  // a FIFO, device or socket: opening it may block
  };
  virtual std::vector<Entry> ListEntries(const std::string& folder) const = 0;

  // What `path` is once every link on the way is followed, found without
  // reading the entry or waiting for it: where it really lies, as a full
  // path in the platform's own spelling that is comparable only with other
  // results of this call (empty when that cannot be found out), and whether
  // it is a FIFO, device or socket rather than a file or folder. A file
  // system without links gives `path` itself.
  struct Location {
    std::string real;
    bool special = false;
  };
  virtual Location Locate(const std::string& path) const { return {path, false}; }

  // Names of the plain files directly inside `folder` (hidden and system
  // files dropped), sorted as a sorted list box sorts. Empty when unreadable.
  std::vector<std::string> ListFiles(const std::string& folder) const;
  // Names of the visible subfolders directly inside `folder`, sorted likewise.
  std::vector<std::string> ListFolders(const std::string& folder) const;

  // Reads a whole file of at most `maxBytes` bytes. Returns 0 or the error
  // code: 223 for a larger file, found out without reading it all. `bytes` is
  // empty after a failure.
  virtual unsigned ReadAll(const std::string& path, std::string& bytes,
                           std::uint64_t maxBytes = kReadAllLimit) const = 0;

  // Full path of the running program, backslash-separated.
  virtual std::string ExecutablePath() const = 0;

  // Roots of the drives, such as "C:\".
  virtual std::vector<std::string> Drives() const = 0;

  // --- Reading in pieces, writing whole files, removing: the record of
  // installations and their undo. Not pure, so that file systems made for
  // other tests need not know them; the platforms' own override all four.

  // Passes the file's bytes to `sink` in order, a piece at a time (at most
  // about 1 MiB each), so that memory stays flat whatever the file's size.
  // Returns 0 or the error code. This default reads the whole file.
  virtual unsigned ReadChunks(const std::string& path,
                              const std::function<void(std::string_view)>& sink) const;

  // Makes `bytes` the whole content of `path` as CopyOver writes: into a
  // temporary file beside it, flushed, then put in its place in one step, so
  // that a failure never leaves a half-written file. Returns 0 or the error
  // code (50, not supported, by default).
  virtual unsigned WriteAll(const std::string& path, std::string_view bytes);

  // Deletes a file, never a folder; a refusal for a moment is tried again as
  // CopyOver does. Returns 0 or the error code (2 when there is no such file;
  // 50 by default).
  virtual unsigned RemoveFile(const std::string& path);

  // Deletes an empty folder. Returns 0 or the error code (50 by default).
  virtual unsigned RemoveFolder(const std::string& path);

  // Whether another program holds the file open so that it can be neither
  // replaced nor removed (Windows then often says "access denied", as for a
  // write-protected file). False by default and where files are never held.
  virtual bool IsHeld(const std::string& path) const;
  // Moves the file `from` to `to`, also onto another drive; an existing `to`
  // is left alone and the call fails with 80. Returns 0 or the error code;
  // 50 from a file system that cannot move.
  virtual unsigned Move(const std::string& from, const std::string& to);

  // --- Installing in two steps: every new file is first written whole beside
  // its target, and only when all are there are they put in place. Not pure,
  // like the four above; the platforms' own override them.

  // Copies `from` into a new temporary file (named as TemporaryFileName gives
  // it) in the folder of `to`, flushed to disk, passing every byte copied to
  // `sink` (when there is one) in order; `staged` is its full path. `to` itself is not touched.
  // On Windows the sink sees each chunk as it is copied; on POSIX, where
  // the kernel copies, it sees the source read a second time on a thread of
  // its own while the copy is made and flushed, and 13 (invalid data) tells
  // when that reading found another length than the copy (the file changed
  // meanwhile). Either way all before the call returns.
  // Returns 0 or the error code; after a failure no temporary file is left.
  // 50 by default.
  virtual unsigned Stage(const std::string& from, const std::string& to, std::string& staged,
                         const std::function<void(std::string_view)>& sink);

  // Puts the staged file in `to`'s place in one step, replacing `to` unless
  // `keepExisting` (then 80 when `to` exists); a refusal for a moment is
  // tried again as CopyOver does. After a failure the staged file stays
  // (RemoveFile discards it). Returns 0 or the error code; 50 by default.
  virtual unsigned Place(const std::string& staged, const std::string& to,
                         bool keepExisting = false);

  // A package file opened for reading as ReadableSize checks it, and kept
  // open for the copies StageSource makes of it: it is opened once (each
  // opening costs round trips under Wine), and no one writes it meanwhile.
  class Source {
   public:
    Source(const FileSystem* maker, std::string path, std::uint64_t size)
        : maker_(maker), path_(std::move(path)), size_(size) {}
    virtual ~Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    const FileSystem* maker() const { return maker_; }
    const std::string& path() const { return path_; }
    std::uint64_t size() const { return size_; }

   private:
    const FileSystem* maker_;
    std::string path_;
    std::uint64_t size_;
  };
  // Opens `path` as a Source. Returns null with `code` as ReadableSize gives
  // it. By default a Source that only names the file (found readable by
  // ReadableSize), which StageSource then stages by its path.
  virtual std::unique_ptr<Source> OpenSource(const std::string& path, unsigned& code) const;

  // Stage, from a Source: copied whole from its start, however often. The
  // platforms' own do not look at `to` first, as Stage does: the checks
  // that opened the Source have, and Place refuses a folder there. By
  // default (and for a Source another file system made) Stage of its path.
  virtual unsigned StageSource(const Source& from, const std::string& to, std::string& staged,
                               const std::function<void(std::string_view)>& sink);

  // The size of a file that can be opened for reading, found without reading
  // it. Returns 0 or the error code (2 missing, 5 a folder or no rights, 32
  // held). By default the file is read through ReadChunks.
  virtual unsigned ReadableSize(const std::string& path, std::uint64_t& size) const;

  // The size of a file as its folder tells it, without opening the file (an
  // open costs a round trip under Wine): for sums, not for checks that it
  // can be read. Returns 0 or the error code (2 missing, 5 a folder). By
  // default ReadableSize.
  virtual unsigned FileSize(const std::string& path, std::uint64_t& size) const;

  // The bytes this user may still write on the drive that holds `folder`.
  // Returns 0 or the error code; 50 where the system cannot tell (default).
  virtual unsigned FreeSpace(const std::string& folder, std::uint64_t& bytes) const;

  // A hold on `path` that no other process (nor another hold in this one)
  // can take at the same time: the file is made if missing and opened
  // without sharing. It is let go, and the file removed, when the Hold is
  // destroyed or the process ends, however it ends. Returns null with `code`
  // 32 when another holds it, or with the error code of making the file.
  // By default every hold is granted (a file system without processes).
  class Hold {
   public:
    virtual ~Hold() = default;
  };
  virtual std::unique_ptr<Hold> HoldExclusively(const std::string& path, unsigned& code);

  // While set, the retries of refused replaces in CopyOver draw on this one
  // budget of milliseconds instead of about two seconds each: a run of
  // copies that meets many held files waits that long in all, and once it
  // is spent a refused copy fails at once. Null: two seconds each again.
  void ShareRetryBudget(unsigned* budgetMs) { sharedRetryMs_ = budgetMs; }

 protected:
  // The budget CopyOver's next retries use up: the shared one, or `own`
  // filled with a copy's own two seconds.
  unsigned& RetryBudget(unsigned& own) const;

 private:
  unsigned* sharedRetryMs_ = nullptr;
};

// The platform's file system (Win32 on Windows, POSIX elsewhere).
FileSystem& SystemFileSystem();

// Name of the `n`th temporary file of process `pid`: "~quorrel-<pid>-<n>.tmp".
std::string TemporaryFileName(std::uint32_t pid, std::uint32_t n);

// Whether `name` is exactly such a name (decimal numbers without leading
// zeros, a process id above 0); if so, `pid` is its process.
bool ParseTemporaryFileName(std::string_view name, std::uint32_t& pid);

// Runs `attempt` until it gives something other than a sharing violation or
// access denied, sleeping between tries by `sleep(milliseconds)` for about
// `budgetMs` in all. Returns the last result.
unsigned RetryWhileRefused(const std::function<unsigned()>& attempt,
                           const std::function<void(unsigned)>& sleep, unsigned budgetMs = 2000);
// The same, using up `budgetMs`: what is left of it stays there for the next
// call.
unsigned RetryWhileRefusedWithin(const std::function<unsigned()>& attempt,
                                 const std::function<void(unsigned)>& sleep, unsigned& budgetMs);

// Sort order of a sorted list box: case-insensitive, then by the raw text.
bool ListBoxLess(const std::string& a, const std::string& b);

// A name in the case-folded form that names are compared in (lower case for
// the Latin, Greek and Cyrillic letters; other text unchanged).
std::string FoldCase(std::string_view name);

#ifndef _WIN32
// A POSIX file system whose drive letters ("C:\...") lead to the given
// folders, such as {{'C', "/"}}, which is what SystemFileSystem() uses.
std::unique_ptr<FileSystem> MakePosixFileSystem(const std::map<char, std::string>& drives);
#endif

}  // namespace sys
