// The file system through the wide-character Win32 API; paths are UTF-8 in
// the program and UTF-16 at the system's door.
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"

namespace sys {
namespace {

std::wstring Wide(const std::string& utf8) {
  const std::u16string u16 = Utf8ToUtf16(utf8);
  return std::wstring(u16.begin(), u16.end());
}

std::string Narrow(const wchar_t* wide, std::size_t length) {
  std::u16string u16(length, u'\0');
  for (std::size_t i = 0; i < length; ++i) u16[i] = static_cast<char16_t>(wide[i]);
  return Utf16ToUtf8(u16);
}

std::string Narrow(const wchar_t* wide) { return Narrow(wide, wcslen(wide)); }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

unsigned LastError() {
  const DWORD error = GetLastError();
  return error != 0 ? static_cast<unsigned>(error) : 31;  // ERROR_GEN_FAILURE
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

  unsigned CopyOver(const std::string& from, const std::string& to, bool keepExisting) override {
    if (from.empty() || to.empty()) return kErrorPathNotFound;
    const std::wstring source = Wide(from);
    const std::wstring target = Wide(to);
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

    // The temporary file goes beside the target, so that the last step is a
    // rename within one folder.
    std::size_t cut = target.find_last_of(L"\\/");
    if (cut == std::wstring::npos && target.size() >= 2 && target[1] == L':') cut = 1;
    const std::wstring folder = cut == std::wstring::npos ? L"" : target.substr(0, cut + 1);
    std::wstring temp;
    bool copied = false;
    for (int attempt = 0; attempt < 100 && !copied; ++attempt) {
      temp = folder + L"~quorrel-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(counter_++) + L".tmp";
      if (CopyFileW(source.c_str(), temp.c_str(), TRUE)) {
        copied = true;
      } else if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
        const unsigned error = LastError();
        Discard(temp);
        return error;
      }
    }
    if (!copied) return kErrorAlreadyExists;
    if (MoveFileExW(temp.c_str(), target.c_str(), keepExisting ? 0 : MOVEFILE_REPLACE_EXISTING)) {
      return 0;
    }
    unsigned error = LastError();
    Discard(temp);
    if (keepExisting && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
      error = kErrorFileExists;
    }
    return error;
  }

  std::vector<std::string> ListFiles(const std::string& folder) const override {
    return List(folder, false);
  }

  std::vector<std::string> ListFolders(const std::string& folder) const override {
    return List(folder, true);
  }

  std::vector<Entry> ListEntries(const std::string& folder) const override {
    std::vector<Entry> entries;
    if (folder.empty()) return entries;
    std::wstring pattern = Wide(folder);
    if (!IsSeparator(pattern.back())) pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
      if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) continue;
      const DWORD attributes = data.dwFileAttributes;
      entries.push_back({Narrow(data.cFileName), (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                         (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0});
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return entries;
  }

  unsigned ReadAll(const std::string& path, std::string& bytes) const override {
    bytes.clear();
    if (path.empty()) return kErrorPathNotFound;
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return LastError();
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0) {
      bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    }
    std::vector<char> buffer(1 << 16);
    unsigned error = 0;
    for (;;) {
      DWORD read = 0;
      if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
        error = LastError();
        bytes.clear();
        break;
      }
      if (read == 0) break;
      bytes.append(buffer.data(), read);
    }
    CloseHandle(file);
    return error;
  }

  std::string ExecutablePath() const override {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
      const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
      if (n == 0) return {};
      if (n < buffer.size()) return Narrow(buffer.data(), n);
      buffer.resize(buffer.size() * 2);
    }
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

 private:
  // Removes a temporary file, which may carry the source's read-only flag.
  static void Discard(const std::wstring& temp) {
    SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(temp.c_str());
  }

  static std::vector<std::string> List(const std::string& folder, bool folders) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    std::wstring pattern = Wide(folder);
    if (!IsSeparator(pattern.back())) pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      const DWORD attributes = data.dwFileAttributes;
      if (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
      if (((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folders) continue;
      if (wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0) continue;
      names.push_back(Narrow(data.cFileName));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names) keyed.emplace_back(FoldCase(name), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& entry : keyed) names.push_back(std::move(entry.second));
    return names;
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
