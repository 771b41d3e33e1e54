// Processes from /proc, their programs shown through drive C:, which leads
// to "/" as in SystemFileSystem().
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "sys/Processes.h"

namespace sys {

// Each all-digit entry in /proc is a process, and its exe link names the program, read up to 4096
// bytes. Links that cannot be read, or that are not absolute, are skipped.
std::vector<std::string> RunningPrograms() {
  std::vector<std::string> programs;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return programs;
  while (const dirent* entry = ::readdir(proc)) {
    const std::string name = entry->d_name;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(("/proc/" + name + "/exe").c_str(), target.data(), target.size());
    if (n <= 0 || target[0] != '/') continue;
    target.resize(static_cast<std::size_t>(n));
    std::string path = "C:" + target;
    std::replace(path.begin(), path.end(), '/', '\\');
    programs.push_back(std::move(path));
  }
  ::closedir(proc);
  return programs;
}

std::string EnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? value : "";
}

}  // namespace sys
