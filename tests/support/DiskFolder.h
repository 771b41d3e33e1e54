// A fresh folder in the system's temporary folder, for tests over the real
// file system: known by its native path and by the Windows-style path the
// program's file system takes ("C:\tmp\..." on POSIX, where C: is the root).
// It goes with everything in it, read-only files too.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace test_support {

class DiskFolder {
 public:
  explicit DiskFolder(const std::string& prefix) {
    static int count = 0;
    for (;;) {
      native_ = std::filesystem::temp_directory_path() /
                (prefix + std::to_string(Pid()) + "-" + std::to_string(++count));
      if (std::filesystem::create_directory(native_)) break;
    }
#ifdef _WIN32
    root_ = native_.u8string() + "\\";
#else
    root_ = "C:" + native_.string() + "/";
    std::replace(root_.begin(), root_.end(), '/', '\\');
#endif
  }
  ~DiskFolder() {
    // Read-only files would stop the removal on Windows.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(native_, ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(native_, ignored);
  }
  DiskFolder(const DiskFolder&) = delete;
  DiskFolder& operator=(const DiskFolder&) = delete;

  // The folder as the program's file system names it, with its backslash.
  const std::string& root() const { return root_; }
  const std::filesystem::path& native() const { return native_; }

  std::filesystem::path Native(std::string relative) const {
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return native_ / relative;
  }
  void Write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories(Native(relative).parent_path());
    std::ofstream out(Native(relative), std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << relative;
  }
  // The file's bytes, or "<none>" when there is no such file.
  std::string Read(const std::string& relative) const {
    std::ifstream in(Native(relative), std::ios::binary);
    if (!std::filesystem::is_regular_file(Native(relative)) || !in) return "<none>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  static unsigned long Pid() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(::getpid());
#endif
  }

  std::filesystem::path native_;
  std::string root_;
};

}  // namespace test_support
