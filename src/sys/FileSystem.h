// The few file-system operations the wizard needs, with Windows semantics on
// every platform: backslash separates folders, letter case is ignored when a
// name is looked up, failures are Windows system error codes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // True for an existing entry that is not a folder.
  virtual bool IsFile(const std::string& path) const = 0;
  // True for an existing folder.
  virtual bool IsFolder(const std::string& path) const = 0;

  // Creates one folder whose parent must exist. Returns 0 or the Windows
  // error code (3 parent missing, 5 access denied, 183 something in the way).
  virtual unsigned MakeFolder(const std::string& path) = 0;

  // Copies `from` over `to`. The data goes to a temporary file in the
  // destination folder first and replaces `to` in one step, so a failed copy
  // never leaves a half-written file. With `keepExisting` an existing `to` is
  // left alone and the call fails with 80. Returns 0 or the error code.
  virtual unsigned CopyOver(const std::string& from, const std::string& to,
                            bool keepExisting = false) = 0;

  // Names of the plain files directly inside `folder` (hidden and system
  // files dropped), sorted without regard to case. Empty when unreadable.
  virtual std::vector<std::string> ListFiles(const std::string& folder) const = 0;
  // Names of the visible subfolders directly inside `folder`, sorted likewise.
  virtual std::vector<std::string> ListFolders(const std::string& folder) const = 0;

  // Every entry directly inside `folder` as spelt on disk, hidden and system
  // entries and subfolders included, unsorted. Empty when unreadable; a file
  // system that cannot tell lists nothing.
  struct Entry {
    std::string name;
    bool folder = false;
    bool hidden = false;  // hidden or system: never listed by ListFiles
  };
  virtual std::vector<Entry> ListEntries(const std::string& folder) const {
    (void)folder;
    return {};
  }

  // Reads a whole file. Returns 0 or the error code.
  virtual unsigned ReadAll(const std::string& path, std::string& bytes) const = 0;

  // Full path of the running program, backslash-separated.
  virtual std::string ExecutablePath() const = 0;

  // Roots of the drives, such as "C:\".
  virtual std::vector<std::string> Drives() const = 0;
};

// The platform's file system (Win32 on Windows, POSIX elsewhere).
FileSystem& SystemFileSystem();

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
