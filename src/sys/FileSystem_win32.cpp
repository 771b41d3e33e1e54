// The file system through the wide-character Win32 API; paths are UTF-8 in
// the program and UTF-16 at the system's door.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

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

// Deletes a copy's temporary file however the copy ends, unless it was put
// in place.
class TemporaryFile {
 public:
  explicit TemporaryFile(sys::WideString path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.empty()) Discard(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  void Placed() { path_.clear(); }

 private:
  sys::WideString path_;
};

// Copy sizes: large enough to keep the disk busy, small enough to keep
// memory flat.
constexpr DWORD kChunk = 1 << 20;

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

  // Writes a new file beside `target` through `fill` (a rename within one
  // folder is the last step), puts it on the disk and only then in
  // `target`'s place, so that a failure or a power cut never leaves a
  // half-written or empty file under that name; the temporary file is gone
  // on every way out. A replace refused for a moment is tried again within
  // `retryMs`.
  unsigned WriteReplacing(const sys::WideString& target, const std::function<unsigned(HANDLE)>& fill,
                          bool keepExisting, unsigned& retryMs) {
    std::size_t cut = target.find_last_of(L"\\/");
    if (cut == sys::WideString::npos && target.size() >= 2 && target[1] == L':') cut = 1;
    const sys::WideString folder = cut == sys::WideString::npos ? L"" : target.substr(0, cut + 1);
    sys::WideString temp;
    HANDLE created = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
      temp = folder + Wide(TemporaryFileName(GetCurrentProcessId(), counter_++));
      created = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
      if (created == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
          GetLastError() != ERROR_ALREADY_EXISTS) {
        return LastError();
      }
    }
    if (created == INVALID_HANDLE_VALUE) return kErrorAlreadyExists;
    TemporaryFile guard(temp);
    Handle out(created);
    unsigned error = fill(out.get());
    if (error == 0 && !FlushFileBuffers(out.get())) error = LastError();
    if (!out.Close() && error == 0) error = LastError();
    if (error != 0) return error;
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (keepExisting ? 0 : MOVEFILE_REPLACE_EXISTING);
    error = RetryWhileRefusedWithin(
        [&] { return MoveFileExW(temp.c_str(), target.c_str(), flags) ? 0u : LastError(); },
        SleepMs, retryMs);
    if (error == 0) guard.Placed();
    return error;
  }

  unsigned CopyOver(const std::string& from, const std::string& to, bool keepExisting) override {
    if (from.empty() || to.empty()) return kErrorPathNotFound;
    const sys::WideString source = Wide(from);
    const sys::WideString target = Wide(to);
    const DWORD sourceAttributes = GetFileAttributesW(source.c_str());
    if (sourceAttributes == INVALID_FILE_ATTRIBUTES) return LastError();
    if (sourceAttributes & FILE_ATTRIBUTE_DIRECTORY) return kErrorAccessDenied;
    const DWORD targetAttributes = GetFileAttributesW(target.c_str());
    if (targetAttributes != INVALID_FILE_ATTRIBUTES) {
      if (keepExisting) return kErrorFileExists;
      if (targetAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
        return kErrorAccessDenied;
      }
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
      return LastError();
    }

    Handle in(CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in.valid()) return LastError();

    // Written here rather than by CopyFileW, which would give the copy the
    // source's read-only, hidden and system attributes and leave no handle
    // to flush.
    unsigned own = 0;
    unsigned error = WriteReplacing(
        target,
        [&](HANDLE out) {
          const unsigned copied = CopyData(in.get(), out);
          in.Close();
          return copied;
        },
        keepExisting, RetryBudget(own));
    if (keepExisting && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
      error = kErrorFileExists;
    }
    return error;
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
    std::vector<char> buffer(kChunk);
    for (;;) {
      DWORD read = 0;
      if (!ReadFile(file.get(), buffer.data(), kChunk, &read, nullptr)) return LastError();
      if (read == 0) return 0;
      sink(std::string_view(buffer.data(), read));
    }
  }

  unsigned WriteAll(const std::string& path, std::string_view bytes) override {
    if (path.empty()) return kErrorPathNotFound;
    const sys::WideString target = Wide(path);
    const DWORD targetAttributes = GetFileAttributesW(target.c_str());
    if (targetAttributes != INVALID_FILE_ATTRIBUTES &&
        (targetAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
      return kErrorAccessDenied;
    }
    const auto fill = [&](HANDLE out) -> unsigned {
      for (std::size_t written = 0; written < bytes.size();) {
        const DWORD piece =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, kChunk));
        DWORD n = 0;
        if (!WriteFile(out, bytes.data() + written, piece, &n, nullptr)) return LastError();
        if (n == 0) return kErrorDiskFull;
        written += n;
      }
      return 0;
    };
    unsigned budget = 2000;  // two seconds of its own, whatever budget a run of copies shares
    return WriteReplacing(target, fill, /*keepExisting=*/false, budget);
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
  // Copies the rest of `in` to `out`.
  static unsigned CopyData(HANDLE in, HANDLE out) {
    std::vector<char> buffer(kChunk);
    for (;;) {
      DWORD read = 0;
      if (!ReadFile(in, buffer.data(), kChunk, &read, nullptr)) return LastError();
      if (read == 0) return 0;
      for (DWORD written = 0; written < read;) {
        DWORD n = 0;
        if (!WriteFile(out, buffer.data() + written, read - written, &n, nullptr)) {
          return LastError();
        }
        if (n == 0) return kErrorDiskFull;
        written += n;
      }
    }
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
