// The file system with Windows semantics on a POSIX system: drive letters
// lead to mapped folders, both slashes separate, letter case is ignored when
// an existing name is looked up, dot-files are hidden, and errno becomes the
// Windows error code that the same failure gives there.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sys/ChunkCopy.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"

namespace sys {
namespace {

unsigned WinErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kErrorAccessDenied;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:  // a lock or lease of another holder
      return kErrorSharingViolation;
    case EEXIST:
      return kErrorAlreadyExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrorDiskFull;
    case ENAMETOOLONG:
      return kErrorFilenameExcedRange;
    case EINVAL:
    case EILSEQ:
      return kErrorInvalidName;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case EIO:
      return kErrorIoDevice;
    case ENXIO:
    case ENODEV:
      return kErrorNotReady;
    default:
      return kErrorGenFailure;
  }
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Whether the entry exists (following links) and, if so, its stat.
bool Stat(const std::string& path, struct stat& st) {
  return ::stat(path.empty() ? "." : path.c_str(), &st) == 0;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Deletes a temporary file however the writing ends, unless it is kept.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  void Keep() { path_.clear(); }

 private:
  std::string path_;
};

// A Windows path turned into the POSIX path of the entry it names.
struct Resolved {
  bool valid = false;         // false for an unmapped drive or an empty path
  std::string path;           // POSIX path; the existing spelling where found
  bool parentExists = false;  // the folder that would hold the entry exists
  bool exists = false;        // the entry itself exists
  bool mustBeFolder = false;  // written with a closing separator
  struct stat st {};          // valid when `exists`
};

// 0 when `r` is an entry that is there and no folder, else the code Windows
// gives for it.
unsigned ExistingFile(const Resolved& r) {
  if (!r.valid || !r.parentExists) return kErrorPathNotFound;
  if (!r.exists) return kErrorFileNotFound;
  if (S_ISDIR(r.st.st_mode)) return kErrorAccessDenied;
  return 0;
}

// 0 when a file could ever take `dst`'s name, else the code Windows gives:
// a folder never can, nor a name that ends in a separator.
unsigned NameRefusal(const Resolved& dst) {
  if (!dst.valid || !dst.parentExists) return kErrorPathNotFound;
  if (dst.exists && S_ISDIR(dst.st.st_mode)) return kErrorAccessDenied;
  if (!dst.exists && dst.mustBeFolder) return kErrorInvalidName;
  return 0;
}

// 0 when a file may be put at `dst` now. No write bit plays the part of the
// read-only attribute; checked on the bits because root may write anything.
unsigned TargetRefusal(const Resolved& dst, bool keepExisting) {
  if (dst.exists && keepExisting) return kErrorFileExists;
  if (const unsigned code = NameRefusal(dst)) return code;
  if (dst.exists && (dst.st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return kErrorAccessDenied;
  }
  return 0;
}

// `path` with its last name replaced by `name`, in the caller's spelling.
std::string Beside(const std::string& path, const std::string& name) {
  std::size_t cut = path.find_last_of("/\\");
  if (cut == std::string::npos && path.size() >= 2 && path[1] == ':') cut = 1;
  return (cut == std::string::npos ? std::string() : path.substr(0, cut + 1)) + name;
}

// A hold: the lock of its open file, whose name goes before the lock does,
// so that a newcomer never locks a file that is about to vanish unseen.
class PosixHold : public FileSystem::Hold {
 public:
  PosixHold(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~PosixHold() override { ::unlink(path_.c_str()); }

 private:
  std::string path_;
  FileDescriptor fd_;
};

// Whether process `pid` may still be running. A process of another user
// counts; an id no process here can have does not.
bool ProcessAlive(std::uint32_t pid) {
  if (pid == 0 || pid > static_cast<std::uint32_t>(INT_MAX)) return false;
  if (pid == static_cast<std::uint32_t>(::getpid())) return true;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// Reads `fd` from where its offset is.
ChunkReader ReaderOf(int fd) {
  return [fd](char* buffer, std::size_t size, std::size_t& got) -> unsigned {
    for (;;) {
      const ssize_t n = ::read(fd, buffer, size);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return 0;
      }
      if (errno != EINTR) return WinErrorFromErrno(errno);
    }
  };
}

// Reads `fd` from its start on a position of its own, leaving its offset to
// another reader.
ChunkReader ReaderAt(int fd) {
  return [fd, at = off_t{0}](char* buffer, std::size_t size, std::size_t& got) mutable -> unsigned {
    for (;;) {
      const ssize_t n = ::pread(fd, buffer, size, at);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        at += n;
        return 0;
      }
      if (errno != EINTR) return WinErrorFromErrno(errno);
    }
  };
}

// Writes a chunk whole to `fd`.
ChunkWriter WriterOf(int fd) {
  return [fd](const char* data, std::size_t size) -> unsigned {
    for (std::size_t written = 0; written < size;) {
      const ssize_t n = ::write(fd, data + written, size - written);
      if (n < 0) {
        if (errno == EINTR) continue;
        return WinErrorFromErrno(errno);
      }
      written += static_cast<std::size_t>(n);
    }
    return 0;
  };
}

class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(const std::map<char, std::string>& drives) {
    for (const auto& [letter, root] : drives) {
      std::string r = root;
      while (r.size() > 1 && r.back() == '/') r.pop_back();
      drives_[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = r;
    }
  }

  bool IsFile(const std::string& path) const override {
    const Resolved r = Resolve(path);
    return r.exists && !S_ISDIR(r.st.st_mode);
  }

  bool IsFolder(const std::string& path) const override {
    const Resolved r = Resolve(path);
    return r.exists && S_ISDIR(r.st.st_mode);
  }

  Kind KindOf(const std::string& path) const override {
    const Resolved r = Resolve(path);
    if (!r.exists) return Kind::kNone;
    return S_ISDIR(r.st.st_mode) ? Kind::kFolder : Kind::kFile;
  }

  unsigned MakeFolder(const std::string& path) override {
    const Resolved r = Resolve(path);
    if (!r.valid || !r.parentExists) return kErrorPathNotFound;
    if (r.exists) return kErrorAlreadyExists;
    if (::mkdir(r.path.c_str(), 0777) != 0) return WinErrorFromErrno(errno);
    return 0;
  }

  unsigned CopyOver(const std::string& from, const std::string& to, bool keepExisting) override {
    const Resolved src = Resolve(from);
    if (const unsigned code = ExistingFile(src)) return code;
    const Resolved dst = Resolve(to);
    if (const unsigned code = TargetRefusal(dst, keepExisting)) return code;
    std::string temp;
    if (const unsigned code = StageResolved(src, dst.path, temp, nullptr)) return code;
    return PlaceOrDiscard(temp, dst, keepExisting);
  }

  unsigned Stage(const std::string& from, const std::string& to, std::string& staged,
                 const std::function<void(std::string_view)>& sink) override {
    staged.clear();
    const Resolved src = Resolve(from);
    if (const unsigned code = ExistingFile(src)) return code;
    const Resolved dst = Resolve(to);
    if (const unsigned code = NameRefusal(dst)) return code;
    std::string temp;
    if (const unsigned code = StageResolved(src, dst.path, temp, sink)) return code;
    // Named as the caller names `to`, so that it reads like its other paths.
    staged = Beside(to, temp.substr(temp.rfind('/') + 1));
    return 0;
  }

  unsigned Place(const std::string& staged, const std::string& to, bool keepExisting) override {
    const Resolved temp = Resolve(staged);
    if (const unsigned code = ExistingFile(temp)) return code;
    return PlaceResolved(temp.path, Resolve(to), keepExisting);
  }

  void RemoveStaleTemporaries(const std::string& folder) override {
    const Resolved r = Resolve(folder);
    if (!r.exists || !S_ISDIR(r.st.st_mode)) return;
    DIR* dir = ::opendir(r.path.empty() ? "." : r.path.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
      std::uint32_t pid = 0;
      if (!ParseTemporaryFileName(entry->d_name, pid) || ProcessAlive(pid)) continue;
      struct stat st {};
      if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(st.st_mode)) {
        stale.emplace_back(entry->d_name);
      }
    }
    // Removed after the listing, which need not survive changes to it.
    for (const std::string& name : stale) ::unlinkat(::dirfd(dir), name.c_str(), 0);
    ::closedir(dir);
  }

  std::vector<Entry> ListEntries(const std::string& folder) const override {
    std::vector<Entry> entries;
    Resolved r = Resolve(folder);
    if (!r.exists || !S_ISDIR(r.st.st_mode)) return entries;
    DIR* dir = ::opendir(r.path.empty() ? "." : r.path.c_str());
    if (dir == nullptr) return entries;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      // Such a name would come back as another name from the program's text.
      if (!IsValidUtf8(name)) continue;
      struct stat own {};
      if (::fstatat(::dirfd(dir), entry->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) continue;
      struct stat st = own;
      const bool link = S_ISLNK(own.st_mode);
      if (link && ::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0) continue;
      const bool special = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ||
                           S_ISSOCK(st.st_mode);
      entries.push_back({name, S_ISDIR(st.st_mode), name[0] == '.', link, special});
    }
    ::closedir(dir);
    return entries;
  }

  Location Locate(const std::string& path) const override {
    Location location;
    const Resolved r = Resolve(path);
    if (!r.exists) return location;
    // stat and realpath never open the entry, so a FIFO cannot block here.
    location.special = !S_ISREG(r.st.st_mode) && !S_ISDIR(r.st.st_mode);
    char* real = ::realpath(r.path.empty() ? "." : r.path.c_str(), nullptr);
    if (real == nullptr) return location;
    location.real = real;
    ::free(real);
    return location;
  }

  unsigned ReadAll(const std::string& path, std::string& bytes,
                   std::uint64_t maxBytes) const override {
    bytes.clear();
    int fd = -1;
    struct stat st {};
    if (const unsigned code = OpenPlainFile(path, fd, st)) return code;
    FileDescriptor in(fd);
    // Sizes stay 64-bit until they are known to fit the string.
    const std::uint64_t limit = std::min<std::uint64_t>(maxBytes, bytes.max_size());
    if (st.st_size > 0) {
      if (static_cast<std::uint64_t>(st.st_size) > limit) return kErrorFileTooLarge;
      bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    // The size may change, and files such as those of /proc claim none: the
    // limit holds for what is read as well.
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        const unsigned error = WinErrorFromErrno(errno);
        bytes.clear();
        return error;
      }
      if (static_cast<std::uint64_t>(n) > limit - bytes.size()) {
        bytes.clear();
        bytes.shrink_to_fit();
        return kErrorFileTooLarge;
      }
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return 0;
  }

  unsigned ReadableSize(const std::string& path, std::uint64_t& size) const override {
    size = 0;
    int fd = -1;
    struct stat st {};
    if (const unsigned code = OpenPlainFile(path, fd, st)) return code;
    ::close(fd);
    size = static_cast<std::uint64_t>(st.st_size);
    return 0;
  }

  unsigned FileSize(const std::string& path, std::uint64_t& size) const override {
    size = 0;
    const Resolved r = Resolve(path);
    if (const unsigned code = ExistingFile(r)) return code;
    size = static_cast<std::uint64_t>(r.st.st_size);
    return 0;
  }

  unsigned FreeSpace(const std::string& folder, std::uint64_t& bytes) const override {
    bytes = 0;
    const Resolved r = Resolve(folder);
    if (!r.exists) return r.valid && r.parentExists ? kErrorFileNotFound : kErrorPathNotFound;
    if (!S_ISDIR(r.st.st_mode)) return kErrorDirectory;
    struct statvfs vfs {};
    if (::statvfs(r.path.empty() ? "." : r.path.c_str(), &vfs) != 0) {
      return WinErrorFromErrno(errno);
    }
    // What an unprivileged user may use, as Windows gives the caller's share.
    bytes = static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
    return 0;
  }

  std::unique_ptr<Hold> HoldExclusively(const std::string& path, unsigned& code) override {
    const Resolved r = Resolve(path);
    code = NameRefusal(r);
    if (code == 0 && r.exists && !S_ISREG(r.st.st_mode)) code = kErrorAccessDenied;
    if (code != 0) return nullptr;
    // A holder that lets go between our opening and our locking removes the
    // file we locked; then the name is taken again.
    for (int attempt = 0; attempt < 100; ++attempt) {
      FileDescriptor fd(::open(r.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666));
      if (fd.get() < 0) {
        code = WinErrorFromErrno(errno);
        return nullptr;
      }
      // Per open file description: a second hold in this process is refused
      // as one in another process is.
      if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        code = WinErrorFromErrno(errno);
        return nullptr;
      }
      struct stat locked {};
      struct stat named {};
      if (::fstat(fd.get(), &locked) != 0) {
        code = WinErrorFromErrno(errno);
        return nullptr;
      }
      if (::stat(r.path.c_str(), &named) == 0 && named.st_dev == locked.st_dev &&
          named.st_ino == locked.st_ino) {
        code = 0;
        return std::make_unique<PosixHold>(r.path, fd.release());
      }
    }
    code = kErrorSharingViolation;  // taken and let go again all the while
    return nullptr;
  }

  std::string ExecutablePath() const override {
    std::string target(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", target.data(), target.size());
    if (n <= 0) return {};
    target.resize(static_cast<std::size_t>(n));
    // Shown through the drive whose folder holds it, as Windows would.
    char drive = 0;
    std::size_t best = 0;
    for (const auto& [letter, root] : drives_) {
      const bool under = root == "/" || target == root ||
                         (target.compare(0, root.size(), root) == 0 && target[root.size()] == '/');
      const std::size_t length = root == "/" ? 1 : root.size() + 1;
      if (under && length > best) {
        drive = letter;
        best = length;
      }
    }
    std::string result;
    if (drive != 0) {
      result = std::string(1, drive) + ":/" + (best <= target.size() ? target.substr(best) : "");
    } else {
      result = target;
    }
    std::replace(result.begin(), result.end(), '/', '\\');
    return result;
  }

  unsigned Move(const std::string& from, const std::string& to) override {
    const Resolved src = Resolve(from);
    if (const unsigned code = ExistingFile(src)) return code;
    const Resolved dst = Resolve(to);
    if (!dst.valid || !dst.parentExists) return kErrorPathNotFound;
    if (dst.exists) return kErrorFileExists;
    // A link fails rather than replace a file that appeared meanwhile.
    if (::link(src.path.c_str(), dst.path.c_str()) == 0) {
      return ::unlink(src.path.c_str()) == 0 ? 0 : WinErrorFromErrno(errno);
    }
    if (errno == EEXIST) return kErrorFileExists;
    if (errno != EXDEV && errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) {
      return WinErrorFromErrno(errno);
    }
    // Another file system, or one without links: a copy, then the original goes.
    if (const unsigned error = CopyOver(from, to, /*keepExisting=*/true)) return error;
    return ::unlink(src.path.c_str()) == 0 ? 0 : WinErrorFromErrno(errno);
  }

  std::vector<std::string> Drives() const override {
    std::vector<std::string> result;
    for (const auto& entry : drives_) result.push_back(std::string(1, entry.first) + ":\\");
    return result;
  }

  // --- The record of installations and its undo.

  unsigned ReadChunks(const std::string& path,
                      const std::function<void(std::string_view)>& sink) const override {
    const Resolved r = Resolve(path);
    if (const unsigned code = ExistingFile(r)) return code;
    FileDescriptor in(::open(r.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return WinErrorFromErrno(errno);
    return ShowChunks(ReaderOf(in.get()), sink);
  }

  unsigned WriteAll(const std::string& path, std::string_view bytes) override {
    const Resolved dst = Resolve(path);
    if (const unsigned code = TargetRefusal(dst, /*keepExisting=*/false)) return code;
    const auto fill = [&](int out) { return WriterOf(out)(bytes.data(), bytes.size()); };
    std::string temp;
    if (const unsigned code = WriteTemporary(dst.path, fill, temp)) return code;
    return PlaceOrDiscard(temp, dst, /*keepExisting=*/false);
  }

  unsigned RemoveFile(const std::string& path) override {
    const Resolved r = Resolve(path);
    if (const unsigned code = ExistingFile(r)) return code;
    // Windows refuses to delete a read-only file; so does this.
    if ((r.st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return kErrorAccessDenied;
    return ::unlink(r.path.c_str()) == 0 ? 0 : WinErrorFromErrno(errno);
  }

  unsigned RemoveFolder(const std::string& path) override {
    const Resolved r = Resolve(path);
    if (!r.valid || !r.parentExists) return kErrorPathNotFound;
    if (!r.exists) return kErrorFileNotFound;
    if (!S_ISDIR(r.st.st_mode)) return kErrorDirectory;
    if (::rmdir(r.path.c_str()) == 0) return 0;
    return errno == ENOTEMPTY || errno == EEXIST ? kErrorDirNotEmpty : WinErrorFromErrno(errno);
  }

 private:
  // Splits a Windows or POSIX path, folds "." and ".." the way Windows does
  // (by the text, never beyond the root) and finds each part, without regard
  // to case when the exact name does not exist.
  Resolved Resolve(const std::string& path) const {
    Resolved r;
    if (path.empty()) return r;
    std::string root;
    std::size_t pos = 0;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
      const auto it =
          drives_.find(static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))));
      if (it == drives_.end()) return r;
      root = it->second;
      pos = 2;
    } else if (IsSeparator(path[0])) {
      root = "/";
    }

    std::vector<std::string> parts;
    while (pos < path.size()) {
      std::size_t end = pos;
      while (end < path.size() && !IsSeparator(path[end])) ++end;
      std::string part = path.substr(pos, end - pos);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(std::move(part));
      }
      pos = end + 1;
    }
    r.mustBeFolder = IsSeparator(path.back());
    // Windows drops dots and blanks at the end of the last name.
    if (!r.mustBeFolder && !parts.empty()) {
      std::string& last = parts.back();
      const std::size_t keep = last.find_last_not_of(". ");
      if (keep == std::string::npos) {
        parts.pop_back();
      } else {
        last.resize(keep + 1);
      }
    }
    r.valid = true;

    // The exact spelling is the common case and costs one stat.
    std::string full = root;
    for (const std::string& part : parts) full = Join(full, part);
    if (Stat(full, r.st)) {
      r.path = full;
      r.exists = !r.mustBeFolder || S_ISDIR(r.st.st_mode);
      r.parentExists = true;
      return r;
    }

    std::string current = root;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      struct stat st {};
      if (!Stat(current, st) || !S_ISDIR(st.st_mode)) {
        // A missing or non-folder part on the way: nothing below exists.
        for (std::size_t k = i; k < parts.size(); ++k) current = Join(current, parts[k]);
        r.path = current;
        return r;
      }
      std::string name = parts[i];
      const std::string exact = Join(current, name);
      if (::lstat(exact.c_str(), &st) != 0) {
        const std::string match = FindIgnoringCase(current, name);
        if (!match.empty()) name = match;
      }
      current = Join(current, name);
    }
    r.path = current;
    r.parentExists = true;  // the loop checked the last folder on the way
    if (Stat(current, r.st)) r.exists = !r.mustBeFolder || S_ISDIR(r.st.st_mode);
    return r;
  }

  // Opens an existing plain file for reading; `st` describes what was
  // opened. A FIFO or device is never opened: opening one may wait forever,
  // and reading one may never end. Folders are refused the same way.
  unsigned OpenPlainFile(const std::string& path, int& fd, struct stat& st) const {
    const Resolved r = Resolve(path);
    if (!r.valid || !r.parentExists) return kErrorPathNotFound;
    if (!r.exists) return kErrorFileNotFound;
    if (!S_ISREG(r.st.st_mode)) return kErrorAccessDenied;
    // Without waiting, should a FIFO have taken the file's place meanwhile.
    FileDescriptor in(::open(r.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (in.get() < 0) return WinErrorFromErrno(errno);
    if (::fstat(in.get(), &st) != 0) return WinErrorFromErrno(errno);
    if (!S_ISREG(st.st_mode)) return kErrorAccessDenied;
    fd = in.release();
    return 0;
  }

  // The name in `folder` equal to `name` without regard to case; when several
  // are, the first in raw order. Empty when none is.
  static std::string FindIgnoringCase(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return {};
    const std::string wanted = FoldCase(name);
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string candidate = entry->d_name;
      if (candidate == "." || candidate == "..") continue;
      if (FoldCase(candidate) == wanted && (found.empty() || candidate < found)) found = candidate;
    }
    ::closedir(dir);
    return found;
  }

  // Copies the whole of `in` to `out`, in the kernel where it can;
  // `copied` counts the bytes.
  static unsigned CopyData(int in, int out, off_t size, std::uint64_t& copied) {
    copied = 0;
    off_t done = 0;
    bool kernel = true;
    while (kernel) {
      const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kCopyChunk * 16, 0);
      if (n > 0) {
        done += n;
        continue;
      }
      if (n == 0 && (done >= size || done > 0)) {
        copied = static_cast<std::uint64_t>(done);
        return 0;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP &&
          errno != EBADF) {
        return WinErrorFromErrno(errno);
      }
      kernel = false;  // not supported here, or a file that reports no data
    }
    kernel = done == 0;
    while (kernel) {
      const ssize_t n = ::sendfile(out, in, nullptr, kCopyChunk * 16);
      if (n > 0) {
        done += n;
        continue;
      }
      if (n == 0 && done > 0) {
        copied = static_cast<std::uint64_t>(done);
        return 0;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EINVAL && errno != ENOSYS) return WinErrorFromErrno(errno);
      kernel = false;
    }
    // On from where the kernel stopped, if it began at all.
    const unsigned code = CopyChunks(ReaderOf(in), WriterOf(out), copied);
    copied += static_cast<std::uint64_t>(done);
    return code;
  }

  // Writes a new file beside `target` through `fill` and puts it on the
  // disk before it may take `target`'s place, so that a failure or a power
  // cut never leaves a half-written or empty file under that name; `temp`
  // is its path. After a failure nothing of it is left. `settle`, if any,
  // has the last word once the file is on the disk: a code it returns, or
  // what it throws, discards the file too.
  static unsigned WriteTemporary(const std::string& target,
                                 const std::function<unsigned(int)>& fill, std::string& temp,
                                 const std::function<unsigned()>& settle = nullptr) {
    temp.clear();
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string name;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      name =
          folder + TemporaryFileName(static_cast<std::uint32_t>(::getpid()), counter_.fetch_add(1));
      fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) return WinErrorFromErrno(errno);
    }
    if (fd < 0) return kErrorAlreadyExists;
    TemporaryFile guard(name);
    FileDescriptor out(fd);
    unsigned error = fill(out.get());
    if (error == 0 && ::fdatasync(out.get()) != 0) error = WinErrorFromErrno(errno);
    if (error == 0 && ::close(out.release()) != 0) error = WinErrorFromErrno(errno);
    if (error == 0 && settle) error = settle();
    if (error != 0) return error;
    guard.Keep();
    temp = name;
    return 0;
  }

  // Copies the file `src` into a new temporary file beside `target`, which
  // keeps the mode it was created with: a package file without write bits
  // must not make the game's file read-only.
  static unsigned StageResolved(const Resolved& src, const std::string& target, std::string& temp,
                                const std::function<void(std::string_view)>& sink) {
    FileDescriptor in(::open(src.path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return WinErrorFromErrno(errno);
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) return WinErrorFromErrno(errno);
    if (S_ISDIR(st.st_mode)) return kErrorAccessDenied;
    std::uint64_t copied = 0;
    const auto fill = [&](int out) { return CopyData(in.get(), out, st.st_size, copied); };
    if (!sink) return WriteTemporary(target, fill, temp);
    // The sink reads the source again on a thread of its own, while the
    // copy is made (in the kernel where it can be) and flushed.
    const ChunkReader again = ReaderAt(in.get());
    ReadBeside beside(again, sink);
    return WriteTemporary(target, fill, temp, [&] { return beside.Finish(copied); });
  }

  // Puts the finished temporary file in place of `dst` in one step. No retry
  // as on Windows: nothing here holds a file against a rename for a moment.
  static unsigned PlaceResolved(const std::string& temp, const Resolved& dst, bool keepExisting) {
    if (const unsigned code = TargetRefusal(dst, keepExisting)) return code;
    const std::string& to = dst.path;
    if (!keepExisting) {
      return ::rename(temp.c_str(), to.c_str()) == 0 ? 0 : WinErrorFromErrno(errno);
    }
    // A link fails rather than replace a file that appeared meanwhile.
    if (::link(temp.c_str(), to.c_str()) == 0) {
      ::unlink(temp.c_str());
      return 0;
    }
    if (errno == EEXIST) return kErrorFileExists;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return WinErrorFromErrno(errno);
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return kErrorFileExists;
    return ::rename(temp.c_str(), to.c_str()) == 0 ? 0 : WinErrorFromErrno(errno);
  }

  // The last step of a whole write: the temporary file goes when it cannot
  // take its place.
  static unsigned PlaceOrDiscard(const std::string& temp, const Resolved& dst, bool keepExisting) {
    const unsigned error = PlaceResolved(temp, dst, keepExisting);
    if (error != 0) ::unlink(temp.c_str());
    return error;
  }

  std::map<char, std::string> drives_;
  static std::atomic<unsigned> counter_;
};

std::atomic<unsigned> PosixFileSystem::counter_{0};

}  // namespace

std::unique_ptr<FileSystem> MakePosixFileSystem(const std::map<char, std::string>& drives) {
  return std::make_unique<PosixFileSystem>(drives);
}

FileSystem& SystemFileSystem() {
  static PosixFileSystem system({{'C', "/"}});
  return system;
}

}  // namespace sys
