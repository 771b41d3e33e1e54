// The file system through the wide-character Win32 API; paths are UTF-8 in
// the program and UTF-16 at the system's door.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "sys/ChunkCopy.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"
#include "sys/WinText.h"

namespace sys {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Reparse points that stand for another name: symbolic links and junctions
// (name surrogates), unlike the placeholders of cloud storage. Wine shows a
// Linux link to a folder as a reparse point without a tag.
bool IsLinkTag(DWORD tag, DWORD attributes) {
  return (tag & 0x20000000u) != 0 || (tag == 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
}

// The FIFOs, devices and sockets that Linux programs leave on NTFS.
bool IsSpecialTag(DWORD tag) {
  return tag == 0x80000023u /* AF_UNIX */ || tag == 0x80000024u /* LX_FIFO */ ||
         tag == 0x80000025u /* LX_CHR */ || tag == 0x80000026u /* LX_BLK */;
}

unsigned LastError() {
  const DWORD error = GetLastError();
  return error != 0 ? static_cast<unsigned>(error) : kErrorGenFailure;
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  // Closes now; false when closing reported a failure.
  bool Close() {
    if (!valid()) return true;
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

void SleepMs(unsigned ms) { Sleep(ms); }

// Whether process `pid` may still be running. One that cannot be opened for
// want of rights counts as running; only an id that names no process, or a
// process that has ended, does not.
bool ProcessAlive(std::uint32_t pid) {
  if (pid == GetCurrentProcessId()) return true;
  // SYNCHRONIZE, not a query right: Windows XP knows no limited query.
  Handle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
  if (!process.valid()) return GetLastError() != ERROR_INVALID_PARAMETER;
  return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// Removes a temporary file, which a scanner may hold for a moment. Older
// builds gave them the source's read-only flag.
void Discard(const sys::WideString& temp) {
  SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
  RetryWhileRefused([&] { return DeleteFileW(temp.c_str()) ? 0u : LastError(); }, SleepMs);
}

// Deletes a temporary file however the writing ends, unless it is kept.
class TemporaryFile {
 public:
  explicit TemporaryFile(sys::WideString path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.empty()) Discard(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  void Keep() { path_.clear(); }

 private:
  sys::WideString path_;
};

// 0 when `source` is a file that is there, else the code Windows gives.
unsigned SourceRefusal(const sys::WideString& source) {
  const DWORD attributes = GetFileAttributesW(source.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return kErrorAccessDenied;
  return 0;
}

// 0 when a file may take `target`'s name now: with `keepExisting` nothing
// may be there, and a folder or a read-only file never gives way. For
// `staging` only a folder counts: the copy takes the name later.
unsigned TargetRefusal(const sys::WideString& target, bool keepExisting, bool staging = false) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : LastError();
  }
  const DWORD refused =
      FILE_ATTRIBUTE_DIRECTORY | (staging ? 0 : static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  if (keepExisting) return kErrorFileExists;
  if (attributes & refused) return kErrorAccessDenied;
  return 0;
}

// The file stays open without sharing, and goes with its last handle.
class Win32Hold : public FileSystem::Hold {
 public:
  explicit Win32Hold(HANDLE handle) : handle_(handle) {}

 private:
  Handle handle_;
};

// A package file kept open from its check to its copies.
class Win32Source : public FileSystem::Source {
 public:
  Win32Source(const FileSystem* maker, std::string path, std::uint64_t size, Handle file)
      : Source(maker, std::move(path), size), file_(std::move(file)) {}
  HANDLE handle() const { return file_.get(); }

 private:
  Handle file_;
};

// Reads `file` from where its file pointer is.
ChunkReader ReaderOf(HANDLE file) {
  return [file](char* buffer, std::size_t size, std::size_t& got) -> unsigned {
    DWORD read = 0;
    if (!ReadFile(file, buffer, static_cast<DWORD>(size), &read, nullptr)) return LastError();
    got = read;
    return 0;
  };
}

// Writes a chunk whole to `file`.
ChunkWriter WriterOf(HANDLE file) {
  return [file](const char* data, std::size_t size) -> unsigned {
    for (std::size_t written = 0; written < size;) {
      DWORD n = 0;
      if (!WriteFile(file, data + written, static_cast<DWORD>(size - written), &n, nullptr)) {
        return LastError();
      }
      if (n == 0) return kErrorDiskFull;
      written += n;
    }
    return 0;
  };
}

class Win32FileSystem : public FileSystem {
 public:
  bool IsFile(const std::string& path) const override {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  }

  bool IsFolder(const std::string& path) const override {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  unsigned MakeFolder(const std::string& path) override {
    if (path.empty()) return kErrorPathNotFound;
    return CreateDirectoryW(Wide(path).c_str(), nullptr) ? 0 : LastError();
  }

  Kind KindOf(const std::string& path) const override {
    if (path.empty()) return Kind::kNone;
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Kind::kNone;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? Kind::kFolder : Kind::kFile;
  }

  unsigned CopyOver(const std::string& from, const std::string& to, bool keepExisting) override {
    if (from.empty() || to.empty()) return kErrorPathNotFound;
    const sys::WideString source = Wide(from);
    const sys::WideString target = Wide(to);
    if (const unsigned code = SourceRefusal(source)) return code;
    if (const unsigned code = TargetRefusal(target, keepExisting)) return code;
    sys::WideString temp;
    if (const unsigned code = StageWide(source, target, temp, nullptr)) return code;
    unsigned own = 0;
    return PlaceOrDiscard(temp, target, keepExisting, RetryBudget(own));
  }

  unsigned Stage(const std::string& from, const std::string& to, std::string& staged,
                 const std::function<void(std::string_view)>& sink) override {
    staged.clear();
    if (from.empty() || to.empty()) return kErrorPathNotFound;
    const sys::WideString source = Wide(from);
    const sys::WideString target = Wide(to);
    if (const unsigned code = SourceRefusal(source)) return code;
    if (const unsigned code = TargetRefusal(target, false, /*staging=*/true)) return code;
    sys::WideString temp;
    if (const unsigned code = StageWide(source, target, temp, sink)) return code;
    staged = Narrow(temp);
    return 0;
  }

  std::unique_ptr<Source> OpenSource(const std::string& path, unsigned& code) const override {
    code = kErrorPathNotFound;
    if (path.empty()) return nullptr;
    Handle file(OpenForReading(Wide(path)));
    LARGE_INTEGER bytes{};
    if (!file.valid() || !GetFileSizeEx(file.get(), &bytes)) {
      code = LastError();
      return nullptr;
    }
    code = 0;
    return std::make_unique<Win32Source>(this, path, static_cast<std::uint64_t>(bytes.QuadPart),
                                         std::move(file));
  }

  unsigned StageSource(const Source& from, const std::string& to, std::string& staged,
                       const std::function<void(std::string_view)>& sink) override {
    if (from.maker() != this) return Stage(from.path(), to, staged, sink);
    staged.clear();
    if (to.empty()) return kErrorPathNotFound;
    const sys::WideString target = Wide(to);
    const HANDLE in = static_cast<const Win32Source&>(from).handle();
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(in, start, nullptr, FILE_BEGIN)) return LastError();
    sys::WideString temp;
    if (const unsigned code = StageOpen(in, nullptr, target, temp, sink)) return code;
    staged = Narrow(temp);
    return 0;
  }

  unsigned Place(const std::string& staged, const std::string& to, bool keepExisting) override {
    if (staged.empty() || to.empty()) return kErrorPathNotFound;
    unsigned own = 0;
    return PlaceWide(Wide(staged), Wide(to), keepExisting, RetryBudget(own));
  }

  void RemoveStaleTemporaries(const std::string& folder) override {
    if (folder.empty()) return;
    sys::WideString prefix = Wide(folder);
    if (!IsSeparator(prefix.back())) prefix += L'\\';
    WIN32_FIND_DATAW data;
    // Every name, checked below: a wildcard would match short names too.
    HANDLE find = FindFirstFileW((prefix + L'*').c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    std::vector<sys::WideString> stale;
    do {
      if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
        continue;
      }
      std::uint32_t pid = 0;
      if (!ParseTemporaryFileName(Narrow(data.cFileName), pid) || ProcessAlive(pid)) continue;
      stale.push_back(prefix + data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    for (const sys::WideString& path : stale) Discard(path);
  }

  std::vector<Entry> ListEntries(const std::string& folder) const override {
    std::vector<Entry> entries;
    if (folder.empty()) return entries;
    sys::WideString pattern = Wide(folder);
    if (!IsSeparator(pattern.back())) pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
      if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) continue;
      // A lone surrogate (NTFS allows it) would come back as another name.
      const std::wstring_view name(data.cFileName);
      if (!IsValidUtf16(std::u16string(name.begin(), name.end()))) continue;
      const DWORD attributes = data.dwFileAttributes;
      const bool reparse = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      entries.push_back({Narrow(name), (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                         (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0,
                         reparse && IsLinkTag(data.dwReserved0, attributes),
                         reparse && IsSpecialTag(data.dwReserved0)});
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return entries;
  }

  Location Locate(const std::string& path) const override {
    Location location;
    if (path.empty()) return location;
    const sys::WideString wide = Wide(path);
    // No access asked: the entry is opened to learn what it is, never read,
    // and opening does not wait even for a pipe. Backup semantics let a
    // folder be opened at all.
    Handle entry(CreateFileW(wide.c_str(), 0,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!entry.valid()) return location;
    // Wine shows a Linux FIFO or device as a plain file; its handle tells.
    location.special = GetFileType(entry.get()) != FILE_TYPE_DISK;
    // Vista and later. Without it a name is taken as it is written, except
    // a reparse point's, which stays unresolved: callers assume the worst.
    using FinalPath = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
    static const auto finalPath = reinterpret_cast<FinalPath>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetFinalPathNameByHandleW")));
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
      DWORD n = 0;
      if (finalPath != nullptr) {
        n = finalPath(entry.get(), buffer.data(), static_cast<DWORD>(buffer.size()), 0);
      } else {
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
          return location;
        n = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(),
                             nullptr);
      }
      if (n == 0) return location;
      if (n < buffer.size()) {
        location.real = Narrow(std::wstring_view(buffer.data(), n));
        return location;
      }
      buffer.resize(n + 1);
    }
  }

  unsigned ReadAll(const std::string& path, std::string& bytes,
                   std::uint64_t maxBytes) const override {
    bytes.clear();
    if (path.empty()) return kErrorPathNotFound;
    Handle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return LastError();
    // Sizes stay 64-bit until they are known to fit the string (size_t has
    // 32 bits in the shipped program).
    const std::uint64_t limit = std::min<std::uint64_t>(maxBytes, bytes.max_size());
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
      if (static_cast<std::uint64_t>(size.QuadPart) > limit) return kErrorFileTooLarge;
      bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    }
    // The size may change while reading: the limit holds for what is read.
    std::vector<char> buffer(1 << 16);
    for (;;) {
      DWORD read = 0;
      if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
        const unsigned error = LastError();
        bytes.clear();
        return error;
      }
      if (read == 0) break;
      if (read > limit - bytes.size()) {
        bytes.clear();
        bytes.shrink_to_fit();
        return kErrorFileTooLarge;
      }
      bytes.append(buffer.data(), read);
    }
    return 0;
  }

  std::string ExecutablePath() const override {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
      const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
      if (n == 0) return {};
      if (n < buffer.size()) return Narrow(std::wstring_view(buffer.data(), n));
      buffer.resize(buffer.size() * 2);
    }
  }

  unsigned Move(const std::string& from, const std::string& to) override {
    if (from.empty() || to.empty()) return kErrorPathNotFound;
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                    MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) {
      return 0;
    }
    const unsigned error = LastError();
    return error == ERROR_ALREADY_EXISTS ? kErrorFileExists : error;
  }

  std::vector<std::string> Drives() const override {
    std::vector<std::string> drives;
    wchar_t buffer[4 * 26 + 2] = {};
    const DWORD n =
        GetLogicalDriveStringsW(static_cast<DWORD>(sizeof buffer / sizeof buffer[0]), buffer);
    if (n == 0 || n >= sizeof buffer / sizeof buffer[0]) return drives;
    for (const wchar_t* p = buffer; *p != L'\0'; p += wcslen(p) + 1) drives.push_back(Narrow(p));
    return drives;
  }

  // --- The record of installations and its undo.

  unsigned ReadChunks(const std::string& path,
                      const std::function<void(std::string_view)>& sink) const override {
    if (path.empty()) return kErrorPathNotFound;
    // Shared for writing too: a file the game holds open can still be read,
    // which is all a hash needs.
    Handle file(CreateFileW(Wide(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) return LastError();
    return ShowChunks(ReaderOf(file.get()), sink);
  }

  unsigned WriteAll(const std::string& path, std::string_view bytes) override {
    if (path.empty()) return kErrorPathNotFound;
    const sys::WideString target = Wide(path);
    if (const unsigned code = TargetRefusal(target, /*keepExisting=*/false)) return code;
    const auto fill = [&](HANDLE out) -> unsigned {
      const ChunkWriter write = WriterOf(out);
      for (std::size_t written = 0; written < bytes.size(); written += kCopyChunk) {
        const std::size_t piece = std::min(bytes.size() - written, kCopyChunk);
        if (const unsigned code = write(bytes.data() + written, piece)) return code;
      }
      return 0;
    };
    sys::WideString temp;
    if (const unsigned code = WriteTemporary(target, fill, temp)) return code;
    unsigned budget = 2000;  // two seconds of its own, whatever budget a run of copies shares
    return PlaceOrDiscard(temp, target, /*keepExisting=*/false, budget);
  }

  unsigned RemoveFile(const std::string& path) override {
    if (path.empty()) return kErrorPathNotFound;
    const sys::WideString wide = Wide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return kErrorAccessDenied;
    const unsigned code = RetryWhileRefused(
        [&] { return DeleteFileW(wide.c_str()) ? 0u : LastError(); }, SleepMs);
    return code == kErrorAccessDenied && IsHeld(path) ? kErrorSharingViolation : code;
  }

  unsigned ReadableSize(const std::string& path, std::uint64_t& size) const override {
    size = 0;
    if (path.empty()) return kErrorPathNotFound;
    // Not shared for writing: a file someone writes to counts as held.
    Handle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return LastError();
    LARGE_INTEGER bytes{};
    if (!GetFileSizeEx(file.get(), &bytes)) return LastError();
    size = static_cast<std::uint64_t>(bytes.QuadPart);
    return 0;
  }

  unsigned FileSize(const std::string& path, std::uint64_t& size) const override {
    size = 0;
    if (path.empty()) return kErrorPathNotFound;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return LastError();
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return kErrorAccessDenied;
    size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return 0;
  }

  unsigned FreeSpace(const std::string& folder, std::uint64_t& bytes) const override {
    bytes = 0;
    if (folder.empty()) return kErrorPathNotFound;
    // With the closing backslash: "C:" alone would mean C:'s current folder,
    // and a network share is taken only so.
    sys::WideString wide = Wide(folder);
    if (!IsSeparator(wide.back())) wide += L'\\';
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(wide.c_str(), &available, nullptr, nullptr)) return LastError();
    bytes = available.QuadPart;
    return 0;
  }

  std::unique_ptr<Hold> HoldExclusively(const std::string& path, unsigned& code) override {
    code = kErrorPathNotFound;
    if (path.empty()) return nullptr;
    const sys::WideString wide = Wide(path);
    // A hold let go a moment ago may still be going: until its last handle
    // closes, its file refuses every opening with "access denied".
    for (unsigned waited = 0;; waited += 10) {
      const HANDLE file =
          CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        code = 0;
        return std::make_unique<Win32Hold>(file);
      }
      code = LastError();
      if (code != kErrorAccessDenied) return nullptr;
      const DWORD attributes = GetFileAttributesW(wide.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES &&
          (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
        return nullptr;
      }
      const bool there =
          attributes != INVALID_FILE_ATTRIBUTES || GetLastError() == ERROR_ACCESS_DENIED;
      if (waited >= 100) {
        if (there) code = kErrorSharingViolation;
        return nullptr;
      }
      Sleep(10);
    }
  }

  bool IsHeld(const std::string& path) const override {
    if (path.empty()) return false;
    // Asking for the right to delete, sharing everything: only a handle of
    // another program that does not share deletion stands in the way.
    Handle probe(CreateFileW(Wide(path).c_str(), DELETE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (probe.valid()) return false;
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
  }

  unsigned RemoveFolder(const std::string& path) override {
    if (path.empty()) return kErrorPathNotFound;
    return RemoveDirectoryW(Wide(path).c_str()) ? 0 : LastError();
  }

 private:
  // Writes a new file beside `target` through `fill` (a rename within one
  // folder is the last step) and puts it on the disk before it may take
  // `target`'s place, so that a failure or a power cut never leaves a
  // half-written or empty file under that name; `temp` is its path. After a
  // failure nothing of it is left. `settle`, if any, has the last word once
  // the file is on the disk: a code it returns, or what it throws, discards
  // the file too.
  static unsigned WriteTemporary(const sys::WideString& target,
                                 const std::function<unsigned(HANDLE)>& fill,
                                 sys::WideString& temp,
                                 const std::function<unsigned()>& settle = nullptr) {
    temp.clear();
    std::size_t cut = target.find_last_of(L"\\/");
    if (cut == sys::WideString::npos && target.size() >= 2 && target[1] == L':') cut = 1;
    const sys::WideString folder = cut == sys::WideString::npos ? L"" : target.substr(0, cut + 1);
    sys::WideString name;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
      name = folder + Wide(TemporaryFileName(GetCurrentProcessId(), counter_++));
      created = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
      if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
          GetLastError() != ERROR_ALREADY_EXISTS) {
        return LastError();
      }
    }
    if (created == INVALID_HANDLE_VALUE) return kErrorAlreadyExists;
    TemporaryFile guard(name);
    Handle out(created);
    unsigned error = fill(out.get());
    if (error == 0 && !FlushFileBuffers(out.get())) error = LastError();
    if (!out.Close() && error == 0) error = LastError();
    if (error == 0 && settle) error = settle();
    if (error != 0) return error;
    guard.Keep();
    temp = name;
    return 0;
  }

  // Copies `source` into a new temporary file beside `target`. Written here
  // rather than by CopyFileW, which would give the copy the source's
  // read-only, hidden and system attributes and leave no handle to flush.
  static unsigned StageWide(const sys::WideString& source, const sys::WideString& target,
                            sys::WideString& temp,
                            const std::function<void(std::string_view)>& sink) {
    Handle in(OpenForReading(source));
    if (!in.valid()) return LastError();
    return StageOpen(in.get(), &in, target, temp, sink);
  }

  // Not shared for writing: no one changes the file while it is read.
  static HANDLE OpenForReading(const sys::WideString& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  }

  // Copies the open file `in`, from where its file pointer is, into a new
  // temporary file beside `target`; `owned`, when set, is closed once the
  // bytes are copied, so that it is not held while the copy is flushed.
  static unsigned StageOpen(HANDLE in, Handle* owned, const sys::WideString& target,
                            sys::WideString& temp,
                            const std::function<void(std::string_view)>& sink) {
    std::uint64_t copied = 0;
    return WriteTemporary(
        target,
        [&](HANDLE out) {
          const ChunkWriter write = WriterOf(out);
          // The sink (the record's fingerprint, faster than the disk) sees
          // each chunk here: handing it to another thread cost more.
          const unsigned code =
              sink ? CopyChunks(ReaderOf(in),
                                [&](const char* data, std::size_t size) {
                                  sink(std::string_view(data, size));
                                  return write(data, size);
                                },
                                copied)
                   : CopyChunks(ReaderOf(in), write, copied);
          if (owned) owned->Close();
          return code;
        },
        temp);
  }

  // Puts the finished temporary file in `target`'s place in one step; a
  // replace refused for a moment is tried again within `retryMs`.
  static unsigned PlaceWide(const sys::WideString& temp, const sys::WideString& target,
                            bool keepExisting, unsigned& retryMs) {
    // Onto a free name first, with no look at the target: under Wine a look
    // for a name that is not there reads its whole folder. Only a name that
    // is taken is looked at (a folder, a write-protected file: refused).
    if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return 0;
    if (const unsigned code = TargetRefusal(target, keepExisting)) return code;
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (keepExisting ? 0 : MOVEFILE_REPLACE_EXISTING);
    const unsigned error = RetryWhileRefusedWithin(
        [&] { return MoveFileExW(temp.c_str(), target.c_str(), flags) ? 0u : LastError(); },
        SleepMs, retryMs);
    if (keepExisting && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
      return kErrorFileExists;
    }
    return error;
  }

  // The last step of a whole write: the temporary file goes when it cannot
  // take its place.
  static unsigned PlaceOrDiscard(const sys::WideString& temp, const sys::WideString& target,
                                 bool keepExisting, unsigned& retryMs) {
    const unsigned error = PlaceWide(temp, target, keepExisting, retryMs);
    if (error != 0) Discard(temp);
    return error;
  }

  static unsigned counter_;
};

unsigned Win32FileSystem::counter_ = 0;

}  // namespace

FileSystem& SystemFileSystem() {
  static Win32FileSystem system;
  return system;
}

}  // namespace sys
