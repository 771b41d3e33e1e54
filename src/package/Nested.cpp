/*
 * Finds the package folder below one without setup.ini by walking down single folders, level by
 * level, up to kMaxNestedDepth.
 */
#include <string>
#include <vector>

#include "package/Package.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"

namespace package {

bool IsArchiveName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string extension = sys::AsciiLower(name.substr(dot));
  return extension == ".zip" || extension == ".rar" || extension == ".7z";
}

std::string FindNestedPackage(const sys::FileSystem& fs, const std::string& packageDir) {
  std::string nested;
  for (int depth = 0; depth < kMaxNestedDepth; ++depth) {
    std::vector<std::string> folders;
    std::string holding;
    int holders = 0;
    // Junk and unsafe names never count. Example: the top level holds only "Car" with no
    // setup.ini, and Car holds "Car" with setup.ini; the first pass descends, the second returns
    // "Car\Car\".
    for (const std::string& name : fs.ListFolders(packageDir + nested)) {
      // A device name would be opened, not listed.
      if (IsJunkName(name) || !IsSafeName(name)) continue;
      folders.push_back(name);
      if (fs.IsFile(packageDir + nested + name + "\\setup.ini")) {
        holding = name;
        ++holders;
      }
    }
    if (holders == 1) return nested + holding + "\\";
    if (holders > 1 || folders.size() != 1) return {};
    nested += folders[0] + "\\";
  }
  return {};
}

}  // namespace package
