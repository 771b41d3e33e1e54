// An in-memory file system with Windows rules (backslash or slash paths,
// letter case ignored, CopyFileA/CreateDirectoryA error codes) for every test
// that needs no real disk. It records the changes it is asked for and the
// files it is asked about, and can be told to fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"

namespace test_support {

class FakeFileSystem : public sys::FileSystem {
 public:
  // A folder and every folder above it.
  void AddFolder(const std::string& path) {
    const std::string spelt = Normal(path);
    for (std::size_t i = spelt.find('\\'); i != std::string::npos; i = spelt.find('\\', i + 1)) {
      if (i > 0) entries_.emplace(Key(spelt.substr(0, i)), Node{spelt.substr(0, i), true});
    }
    entries_.insert_or_assign(Key(spelt), Node{spelt, true});
  }

  // A file, with the folders above it.
  void AddFile(const std::string& path, const std::string& content = "") {
    const std::string spelt = Normal(path);
    const std::size_t slash = spelt.rfind('\\');
    if (slash != std::string::npos && slash > 0) AddFolder(spelt.substr(0, slash));
    entries_.insert_or_assign(Key(spelt), Node{spelt, false, content});
  }

  // The file keeps its content but cannot be written over (access denied).
  void SetReadOnly(const std::string& path) { entries_.at(Key(path)).readOnly = true; }
  // The file exists but reading it fails with `code`.
  void FailRead(const std::string& path, unsigned code) { entries_.at(Key(path)).readError = code; }
  // Makes MakeFolder(path) fail with `code`.
  void FailMakeFolder(const std::string& path, unsigned code) { folderFailures_[Key(path)] = code; }
  // Makes every copy onto `path` fail with `code`.
  void FailWrite(const std::string& path, unsigned code) { writeFailures_[Key(path)] = code; }
  // Bytes that all files together may hold; a copy beyond it fails as a full disk.
  void SetCapacity(std::size_t bytes) { capacity_ = bytes; }

  // Another program holds the file open: a copy onto it is refused (sharing
  // violation) and retried as on Windows, each wait adding to sleptMs.
  void HoldOpen(const std::string& path) { held_.insert(Key(path)); }
  // The other program let go of every file it held.
  void LetGo() { held_.clear(); }
  unsigned sleptMs = 0;

  // The content of a file; nothing for a folder or a missing entry.
  std::optional<std::string> Content(const std::string& path) const {
    const Node* e = Find(path);
    if (e == nullptr || e->folder) return std::nullopt;
    return e->content;
  }

  // "mkdir <path>", "copy <from> -> <to>", "keep <from> -> <to>" for a
  // copy that must not replace an existing file, or "move <from> -> <to>";
  // in call order.
  const std::vector<std::string>& log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // The folders RemoveStaleTemporaries was asked to tidy, in order.
  const std::vector<std::string>& tidied() const { return tidied_; }
  // Every path IsFile was asked about, in order.
  mutable std::vector<std::string> asked;

  std::string exePath = "C:\\Mods\\Roadster\\quorrel.exe";
  std::vector<std::string> drives = {"C:\\", "D:\\"};

  bool IsFile(const std::string& path) const override {
    asked.push_back(path);
    const Node* e = Find(path);
    return e != nullptr && !e->folder;
  }
  bool IsFolder(const std::string& path) const override {
    const Node* e = Find(path);
    return e != nullptr && e->folder;
  }

  unsigned MakeFolder(const std::string& path) override {
    Change();
    log_.push_back("mkdir " + path);
    const auto injected = folderFailures_.find(Key(path));
    if (injected != folderFailures_.end()) return injected->second;
    if (Find(path) != nullptr) return sys::kErrorAlreadyExists;
    if (!ParentIsFolder(path)) return sys::kErrorPathNotFound;
    entries_.insert_or_assign(Key(path), Node{Normal(path), true});
    return 0;
  }

  unsigned CopyOver(const std::string& from, const std::string& to, bool keepExisting) override {
    Change();
    log_.push_back((keepExisting ? "keep " : "copy ") + from + " -> " + to);
    const Node* source = Find(from);
    if (source == nullptr) {
      return ParentIsFolder(from) ? sys::kErrorFileNotFound : sys::kErrorPathNotFound;
    }
    if (source->folder) return sys::kErrorAccessDenied;
    if (!ParentIsFolder(to)) return sys::kErrorPathNotFound;
    if (const unsigned code = Replaceable(to, keepExisting)) return code;
    // The new data is written beside the old file before it replaces it.
    if (UsedBytes() + source->content.size() > capacity_) return sys::kErrorDiskFull;
    const std::string content = source->content;
    entries_.insert_or_assign(Key(to), Node{Normal(to), false, content});
    return 0;
  }

  // Every process but the test's is gone: each temporary file there goes.
  void RemoveStaleTemporaries(const std::string& folder) override {
    tidied_.push_back(folder);
    for (const Entry& entry : ListEntries(folder)) {
      std::uint32_t pid = 0;
      if (!entry.folder && sys::ParseTemporaryFileName(entry.name, pid)) {
        entries_.erase(Key(folder + "\\" + entry.name));
      }
    }
  }

  // A crash: the next change asked for after `changes` more throws Crash,
  // so that a run stops there as a killed process would.
  struct Crash {};
  void CrashAfter(int changes) { crashAfter_ = changes; }

  unsigned Stage(const std::string& from, const std::string& to, std::string& staged,
                 const std::function<void(std::string_view)>& sink) override {
    Change();
    log_.push_back("stage " + from + " -> " + to);
    const Node* source = Find(from);
    if (source == nullptr) {
      return ParentIsFolder(from) ? sys::kErrorFileNotFound : sys::kErrorPathNotFound;
    }
    if (source->folder) return sys::kErrorAccessDenied;
    if (source->readError != 0) return source->readError;
    if (!ParentIsFolder(to)) return sys::kErrorPathNotFound;
    if (UsedBytes() + source->content.size() > capacity_) return sys::kErrorDiskFull;
    const std::string content = source->content;
    const std::string key = Key(to);
    ++staged_;
    staged = Normal(to).substr(0, Normal(to).rfind('\\') + 1) + sys::TemporaryFileName(1, staged_);
    if (sink) {
      sink(std::string_view(content).substr(0, content.size() / 2));
      sink(std::string_view(content).substr(content.size() / 2));
    }
    entries_.insert_or_assign(Key(staged), Node{staged, false, content});
    sources_[Key(staged)] = from;
    return 0;
  }

  unsigned Place(const std::string& staged, const std::string& to, bool keepExisting) override {
    Change();
    const auto source = sources_.find(Key(staged));
    log_.push_back((keepExisting ? "keep " : "copy ") +
                   (source == sources_.end() ? staged : source->second) + " -> " + to);
    const Node* file = Find(staged);
    if (file == nullptr) return sys::kErrorFileNotFound;
    if (const unsigned code = Replaceable(to, keepExisting)) return code;
    const std::string content = file->content;
    entries_.erase(Key(staged));
    entries_.insert_or_assign(Key(to), Node{Normal(to), false, content});
    return 0;
  }

  unsigned ReadableSize(const std::string& path, std::uint64_t& size) const override {
    size = 0;
    const Node* file = Find(path);
    if (file == nullptr) {
      return ParentIsFolder(path) ? sys::kErrorFileNotFound : sys::kErrorPathNotFound;
    }
    if (file->folder) return sys::kErrorAccessDenied;
    if (file->readError != 0) return file->readError;
    size = file->content.size();
    return 0;
  }

  unsigned FreeSpace(const std::string&, std::uint64_t& bytes) const override {
    bytes = 0;
    if (capacity_ == static_cast<std::size_t>(-1)) return sys::kErrorNotSupported;
    bytes = capacity_ - UsedBytes();
    return 0;
  }

  // One hold per path, as another process would find it; the file is there
  // while held.
  std::unique_ptr<Hold> HoldExclusively(const std::string& path, unsigned& code) override {
    code = 0;
    if (!locks_.insert(Key(path)).second) {
      code = sys::kErrorSharingViolation;
      return nullptr;
    }
    if (!ParentIsFolder(path)) {
      locks_.erase(Key(path));
      code = sys::kErrorPathNotFound;
      return nullptr;
    }
    entries_.insert_or_assign(Key(path), Node{Normal(path), false, ""});
    struct Held : Hold {
      FakeFileSystem& fs;
      std::string key;
      Held(FakeFileSystem& owner, std::string k) : fs(owner), key(std::move(k)) {}
      ~Held() override {
        fs.locks_.erase(key);
        fs.entries_.erase(key);
      }
    };
    return std::make_unique<Held>(*this, Key(path));
  }

  std::vector<Entry> ListEntries(const std::string& folder) const override {
    std::vector<Entry> found;
    const std::string prefix = Key(folder) + "\\";
    for (const auto& [key, e] : entries_) {
      if (key.compare(0, prefix.size(), prefix) == 0 &&
          key.find('\\', prefix.size()) == std::string::npos) {
        found.push_back({e.spelt.substr(e.spelt.rfind('\\') + 1), e.folder, false});
      }
    }
    return found;
  }

  unsigned ReadAll(const std::string& path, std::string& bytes,
                   std::uint64_t maxBytes) const override {
    bytes.clear();
    const Node* e = Find(path);
    if (e == nullptr) return sys::kErrorFileNotFound;
    if (e->folder) return sys::kErrorAccessDenied;
    if (e->readError != 0) return e->readError;
    if (e->content.size() > maxBytes) return sys::kErrorFileTooLarge;
    bytes = e->content;
    return 0;
  }

  unsigned Move(const std::string& from, const std::string& to) override {
    log_.push_back("move " + from + " -> " + to);
    const Node* source = Find(from);
    if (source == nullptr) {
      return ParentIsFolder(from) ? sys::kErrorFileNotFound : sys::kErrorPathNotFound;
    }
    if (source->folder) return sys::kErrorAccessDenied;
    if (!ParentIsFolder(to)) return sys::kErrorPathNotFound;
    if (Find(to) != nullptr) return sys::kErrorFileExists;
    const auto injected = writeFailures_.find(Key(to));
    if (injected != writeFailures_.end()) return injected->second;
    Node moved = *source;
    moved.spelt = Normal(to);
    entries_.erase(Key(from));
    entries_.insert_or_assign(Key(to), std::move(moved));
    return 0;
  }

  std::string ExecutablePath() const override { return exePath; }
  std::vector<std::string> Drives() const override { return drives; }

  // --- The record of installations and its undo: whole-file writes (logged
  // "write <path>", failing as copies onto that path fail), removals
  // ("remove <path>", "rmdir <path>") and reads in pieces.

  // Makes RemoveFile(path) fail with `code` (32: the game holds it open).
  void FailRemove(const std::string& path, unsigned code) { removeFailures_[Key(path)] = code; }
  // Copies, writes and removals work again (the game let go of its files).
  void ClearWriteFailures() {
    writeFailures_.clear();
    removeFailures_.clear();
  }
  // Every file below `folder` (all when empty) by its path as spelt, with
  // its content: a picture of the disk to compare.
  std::map<std::string, std::string> Files(const std::string& folder = "") const {
    std::map<std::string, std::string> files;
    const std::string prefix = folder.empty() ? "" : Key(folder) + "\\";
    for (const auto& [key, e] : entries_) {
      if (!e.folder && key.compare(0, prefix.size(), prefix) == 0) files[e.spelt] = e.content;
    }
    return files;
  }

  unsigned ReadChunks(const std::string& path,
                      const std::function<void(std::string_view)>& sink) const override {
    std::string bytes;
    if (const unsigned code = ReadAll(path, bytes, sys::kReadAllLimit)) return code;
    // Two pieces, so that readers cannot count on one.
    const std::size_t half = bytes.size() / 2;
    sink(std::string_view(bytes).substr(0, half));
    sink(std::string_view(bytes).substr(half));
    return 0;
  }

  unsigned WriteAll(const std::string& path, std::string_view bytes) override {
    Change();
    log_.push_back("write " + path);
    if (!ParentIsFolder(path)) return sys::kErrorPathNotFound;
    const Node* target = Find(path);
    if (target != nullptr && target->folder) return sys::kErrorAccessDenied;
    const auto injected = writeFailures_.find(Key(path));
    if (injected != writeFailures_.end()) return injected->second;
    if (target != nullptr && target->readOnly) return sys::kErrorAccessDenied;
    entries_.insert_or_assign(Key(path), Node{Normal(path), false, std::string(bytes)});
    return 0;
  }

  unsigned RemoveFile(const std::string& path) override {
    Change();
    log_.push_back("remove " + path);
    const Node* target = Find(path);
    if (target == nullptr) return sys::kErrorFileNotFound;
    if (target->folder) return sys::kErrorAccessDenied;
    const auto injected = removeFailures_.find(Key(path));
    if (injected != removeFailures_.end()) return injected->second;
    if (held_.count(Key(path)) != 0) return sys::kErrorSharingViolation;
    if (target->readOnly) return sys::kErrorAccessDenied;
    entries_.erase(Key(path));
    return 0;
  }

  bool IsHeld(const std::string& path) const override { return held_.count(Key(path)) != 0; }

  unsigned RemoveFolder(const std::string& path) override {
    Change();
    log_.push_back("rmdir " + path);
    const Node* target = Find(path);
    if (target == nullptr) return sys::kErrorFileNotFound;
    if (!target->folder) return sys::kErrorDirectory;
    if (!ListEntries(path).empty()) return sys::kErrorDirNotEmpty;
    entries_.erase(Key(path));
    return 0;
  }

 private:
  struct Node {
    Node(std::string path, bool isFolder, std::string bytes = "")
        : spelt(std::move(path)), folder(isFolder), content(std::move(bytes)) {}
    std::string spelt;  // the path as first written, "\" separated
    bool folder;
    std::string content;
    bool readOnly = false;
    unsigned readError = 0;
  };

  // "/" read as "\", without closing backslashes ("C:\Mafia\" names C:\Mafia).
  static std::string Normal(const std::string& path) {
    std::string spelt = path;
    for (char& c : spelt)
      if (c == '/') c = '\\';
    while (spelt.size() > 1 && spelt.back() == '\\') spelt.pop_back();
    return spelt;
  }
  // Lookup key: the normal form in the case-folded spelling Windows compares.
  static std::string Key(const std::string& path) { return sys::FoldCase(Normal(path)); }

  const Node* Find(const std::string& path) const {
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

  std::map<std::string, Node> entries_;
  std::map<std::string, unsigned> folderFailures_;
  std::map<std::string, unsigned> writeFailures_;
  std::map<std::string, unsigned> removeFailures_;
  std::set<std::string> held_;
  std::size_t capacity_ = static_cast<std::size_t>(-1);
  std::vector<std::string> log_;
  std::vector<std::string> tidied_;
  std::set<std::string> locks_;
  std::map<std::string, std::string> sources_;  // of staged files
  std::uint32_t staged_ = 0;
  int crashAfter_ = -1;

  // Whether `to` may take a new file, as Windows' replace decides: 0 or the
  // code it refuses with (a refused replace is retried as on Windows).
  unsigned Replaceable(const std::string& to, bool keepExisting) {
    const Node* target = Find(to);
    if (target != nullptr && target->folder) return sys::kErrorAccessDenied;
    if (target != nullptr && keepExisting) return sys::kErrorFileExists;
    const auto injected = writeFailures_.find(Key(to));
    if (injected != writeFailures_.end()) return injected->second;
    if (target != nullptr && target->readOnly) return sys::kErrorAccessDenied;
    if (held_.count(Key(to)) != 0) {
      unsigned own = 0;
      return sys::RetryWhileRefusedWithin([] { return unsigned{sys::kErrorSharingViolation}; },
                                          [this](unsigned ms) { sleptMs += ms; }, RetryBudget(own));
    }
    return 0;
  }

  void Change() {
    if (crashAfter_ < 0) return;
    if (crashAfter_ == 0) {
      crashAfter_ = -1;
      throw Crash{};
    }
    --crashAfter_;
  }
};

}  // namespace test_support
