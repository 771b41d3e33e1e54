// An in-memory file system for the package tests: paths are backslash
// separated and looked up without regard to letter case, as on Windows.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sys/FileSystem.h"
#include "sys/Text.h"

namespace package_test {

class FakeFileSystem : public sys::FileSystem {
 public:
  // Adds a file and every folder above it. With `readError` set, the file
  // exists but reading it fails with that code.
  void AddFile(const std::string& path, std::string bytes = "", unsigned readError = 0) {
    files_[Key(path)] = File{std::move(bytes), readError};
    AddParents(path);
  }

  void AddFolder(const std::string& path) {
    folders_.insert(Key(path));
    AddParents(path);
  }

  bool IsFile(const std::string& path) const override { return files_.count(Key(path)) != 0; }
  bool IsFolder(const std::string& path) const override { return folders_.count(Key(path)) != 0; }

  unsigned MakeFolder(const std::string& path) override {
    if (IsFile(path) || IsFolder(path)) return 183;
    folders_.insert(Key(path));
    return 0;
  }

  unsigned CopyOver(const std::string& from, const std::string& to, bool keepExisting) override {
    const auto source = files_.find(Key(from));
    if (source == files_.end()) return 2;
    if (keepExisting && IsFile(to)) return 80;
    files_[Key(to)] = source->second;
    return 0;
  }

  // Listings give the names in lower case; the package reader never lists.
  std::vector<std::string> ListFiles(const std::string& folder) const override {
    std::vector<std::string> names;
    for (const auto& entry : files_) AddIfChild(folder, entry.first, names);
    return names;
  }

  std::vector<std::string> ListFolders(const std::string& folder) const override {
    std::vector<std::string> names;
    for (const std::string& path : folders_) AddIfChild(folder, path, names);
    return names;
  }

  void RemoveStaleTemporaries(const std::string&) override {}

  unsigned ReadAll(const std::string& path, std::string& bytes,
                   std::uint64_t maxBytes) const override {
    const auto file = files_.find(Key(path));
    if (file == files_.end()) return 2;
    if (file->second.readError != 0) return file->second.readError;
    if (file->second.bytes.size() > maxBytes) return 223;
    bytes = file->second.bytes;
    return 0;
  }

  std::string ExecutablePath() const override { return "C:\\Pkg\\quorrel.exe"; }
  std::vector<std::string> Drives() const override { return {"C:\\"}; }

 private:
  struct File {
    std::string bytes;
    unsigned readError = 0;
  };

  // Lower case, without a closing backslash.
  static std::string Key(const std::string& path) {
    std::string key = sys::AsciiLower(path);
    while (key.size() > 1 && key.back() == '\\') key.pop_back();
    return key;
  }

  void AddParents(const std::string& path) {
    std::string key = Key(path);
    for (std::size_t cut = key.rfind('\\'); cut != std::string::npos && cut > 0;
         cut = key.rfind('\\')) {
      key.resize(cut);
      folders_.insert(key);
    }
  }

  static void AddIfChild(const std::string& folder, const std::string& key,
                         std::vector<std::string>& names) {
    const std::string prefix = Key(folder) + "\\";
    if (key.compare(0, prefix.size(), prefix) == 0 &&
        key.find('\\', prefix.size()) == std::string::npos) {
      names.push_back(key.substr(prefix.size()));
    }
  }

  std::map<std::string, File> files_;
  std::set<std::string> folders_;
};

// The package folder the tests read from.
inline const std::string kPackage = "C:\\Mods\\Roadster\\";

// A literal with the NUL bytes inside it.
template <std::size_t N>
std::string Raw(const char (&text)[N]) {
  return std::string(text, N - 1);
}

}  // namespace package_test
