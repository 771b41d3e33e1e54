// An in-memory file system with Windows rules (backslash paths, case ignored,
// CopyFileA/CreateDirectoryA error codes) that records every change it is
// asked for and can be told to fail.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"

namespace install_test {

class FakeFileSystem : public sys::FileSystem {
 public:
  // A folder and every folder above it.
  void AddFolder(const std::string& path) {
    const std::string key = Key(path);
    for (std::size_t i = key.find('\\'); i != std::string::npos; i = key.find('\\', i + 1)) {
      entries_.emplace(key.substr(0, i), Entry{true, "", false});
    }
    entries_[key] = Entry{true, "", false};
  }

  // A file, with the folders above it.
  void AddFile(const std::string& path, const std::string& content, bool readOnly = false) {
    const std::string key = Key(path);
    const std::size_t slash = key.rfind('\\');
    if (slash != std::string::npos) AddFolder(key.substr(0, slash));
    entries_[key] = Entry{false, content, readOnly};
  }

  // The content of a file; nothing for a folder or a missing entry.
  std::optional<std::string> Content(const std::string& path) const {
    const Entry* e = Find(path);
    if (e == nullptr || e->folder) return std::nullopt;
    return e->content;
  }

  // Makes MakeFolder(path) fail with `code`.
  void FailMakeFolder(const std::string& path, unsigned code) { folderFailures_[Key(path)] = code; }
  // Makes every copy onto `path` fail with `code`.
  void FailWrite(const std::string& path, unsigned code) { writeFailures_[Key(path)] = code; }
  // Bytes that all files together may hold; a copy beyond it fails as a full disk.
  void SetCapacity(std::size_t bytes) { capacity_ = bytes; }

  // "mkdir <path>", "copy <from> -> <to>", or "keep <from> -> <to>" for a
  // copy that must not replace an existing file; in call order.
  const std::vector<std::string>& log() const { return log_; }
  void ClearLog() { log_.clear(); }

  bool IsFile(const std::string& path) const override {
    const Entry* e = Find(path);
    return e != nullptr && !e->folder;
  }
  bool IsFolder(const std::string& path) const override {
    const Entry* e = Find(path);
    return e != nullptr && e->folder;
  }

  unsigned MakeFolder(const std::string& path) override {
    log_.push_back("mkdir " + path);
    const auto injected = folderFailures_.find(Key(path));
    if (injected != folderFailures_.end()) return injected->second;
    if (Find(path) != nullptr) return sys::kErrorAlreadyExists;
    if (!ParentIsFolder(path)) return sys::kErrorPathNotFound;
    entries_[Key(path)] = Entry{true, "", false};
    return 0;
  }

  unsigned CopyOver(const std::string& from, const std::string& to, bool keepExisting) override {
    log_.push_back((keepExisting ? "keep " : "copy ") + from + " -> " + to);
    const Entry* source = Find(from);
    if (source == nullptr) {
      return ParentIsFolder(from) ? sys::kErrorFileNotFound : sys::kErrorPathNotFound;
    }
    if (source->folder) return sys::kErrorAccessDenied;
    if (!ParentIsFolder(to)) return sys::kErrorPathNotFound;
    const Entry* target = Find(to);
    if (target != nullptr && target->folder) return sys::kErrorAccessDenied;
    if (target != nullptr && keepExisting) return sys::kErrorFileExists;
    const auto injected = writeFailures_.find(Key(to));
    if (injected != writeFailures_.end()) return injected->second;
    if (target != nullptr && target->readOnly) return sys::kErrorAccessDenied;
    // The new data is written beside the old file before it replaces it.
    if (UsedBytes() + source->content.size() > capacity_) return sys::kErrorDiskFull;
    entries_[Key(to)] = Entry{false, source->content, false};
    return 0;
  }

  std::vector<std::string> ListFiles(const std::string& folder) const override {
    return List(folder, false);
  }
  std::vector<std::string> ListFolders(const std::string& folder) const override {
    return List(folder, true);
  }
  // Memory holds no temporary files.
  void RemoveStaleTemporaries(const std::string& folder) override { tidied_.push_back(folder); }
  // The folders RemoveStaleTemporaries was asked to tidy, in order.
  const std::vector<std::string>& tidied() const { return tidied_; }
  unsigned ReadAll(const std::string& path, std::string& bytes,
                   std::uint64_t maxBytes) const override {
    const Entry* e = Find(path);
    if (e == nullptr) return sys::kErrorFileNotFound;
    if (e->folder) return sys::kErrorAccessDenied;
    if (e->content.size() > maxBytes) return sys::kErrorFileTooLarge;
    bytes = e->content;
    return 0;
  }
  std::string ExecutablePath() const override { return "D:\\Mod\\quorrel.exe"; }
  std::vector<std::string> Drives() const override { return {"C:\\", "D:\\"}; }

 private:
  struct Entry {
    bool folder;
    std::string content;
    bool readOnly;
  };

  // Lookup key: lower case, "/" read as "\", without closing backslashes
  // ("C:\Mafia\" names the folder C:\Mafia).
  static std::string Key(const std::string& path) {
    std::string key = sys::AsciiLower(path);
    for (char& c : key)
      if (c == '/') c = '\\';
    while (!key.empty() && key.back() == '\\') key.pop_back();
    return key;
  }
  const Entry* Find(const std::string& path) const {
    const auto it = entries_.find(Key(path));
    return it == entries_.end() ? nullptr : &it->second;
  }
  bool ParentIsFolder(const std::string& path) const {
    const std::string key = Key(path);
    const std::size_t slash = key.rfind('\\');
    return slash != std::string::npos && IsFolder(key.substr(0, slash));
  }
  std::size_t UsedBytes() const {
    std::size_t used = 0;
    for (const auto& [key, e] : entries_) used += e.content.size();
    return used;
  }
  std::vector<std::string> List(const std::string& folder, bool folders) const {
    const std::string prefix = Key(folder) + "\\";
    std::vector<std::string> names;
    for (const auto& [key, e] : entries_) {
      if (e.folder == folders && key.compare(0, prefix.size(), prefix) == 0 &&
          key.find('\\', prefix.size()) == std::string::npos) {
        names.push_back(key.substr(prefix.size()));
      }
    }
    return names;
  }

  std::map<std::string, Entry> entries_;
  std::map<std::string, unsigned> folderFailures_;
  std::map<std::string, unsigned> writeFailures_;
  std::size_t capacity_ = static_cast<std::size_t>(-1);
  std::vector<std::string> log_;
  std::vector<std::string> tidied_;
};

}  // namespace install_test
