#include "check/NearMiss.h"

#include <algorithm>
#include <string_view>

#include "sys/FileSystem.h"

namespace check {
namespace {

constexpr std::size_t kMostNearMisses = 3;

// The folder part (without its backslash) and the name of a package path.
std::string_view FolderOf(std::string_view path) {
  const std::size_t cut = path.rfind('\\');
  return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}
std::string_view NameOf(std::string_view path) {
  const std::size_t cut = path.rfind('\\');
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// The extension with its dot; none for a name that only starts with one.
std::string_view Extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot);
}

// What Windows drops from the end of a name it opens.
std::string_view Trimmed(std::string_view name) {
  const std::size_t keep = name.find_last_not_of(". ");
  return keep == std::string_view::npos ? name : name.substr(0, keep + 1);
}

bool Doubled(std::string_view longer, std::string_view shorter) {
  const std::string_view extension = Extension(shorter);
  return !extension.empty() && longer.size() == shorter.size() + extension.size() &&
         longer.substr(0, shorter.size()) == shorter &&
         longer.substr(shorter.size()) == extension;
}

bool OtherTexture(std::string_view a, std::string_view b) {
  const std::string_view ea = Extension(a), eb = Extension(b);
  if (a.size() - ea.size() != b.size() - eb.size() ||
      a.substr(0, a.size() - ea.size()) != b.substr(0, b.size() - eb.size()))
    return false;
  return (ea == ".tga" && eb == ".bmp") || (ea == ".bmp" && eb == ".tga");
}

// How a file's name differs from the wanted one in the same folder (both
// folded), or nothing.
const char* SameFolderMiss(const std::string& wanted, const std::string& file) {
  if (Doubled(file, wanted) || Doubled(wanted, file))
    return "the extension twice, as renaming in an Explorer that hides extensions makes it";
  if (file == wanted) return "other letter case";
  // The other way round Windows finds it.
  if (Trimmed(file) == Trimmed(wanted)) return "a blank or dot at the end of its name";
  if (OtherTexture(file, wanted)) return "the other texture extension";
  return nullptr;
}

}  // namespace

std::vector<NearMiss> FindNearMisses(const std::string& wanted,
                                     const std::vector<std::string>& files) {
  std::string path = wanted;
  std::replace(path.begin(), path.end(), '/', '\\');
  const std::string folder = sys::FoldCase(FolderOf(path));
  const std::string name = sys::FoldCase(NameOf(path));
  std::vector<NearMiss> misses;
  for (const std::string& file : files) {
    if (misses.size() == kMostNearMisses) break;
    const std::string fileName = sys::FoldCase(NameOf(file));
    const char* why = nullptr;
    if (sys::FoldCase(FolderOf(file)) == folder) {
      why = SameFolderMiss(name, fileName);
    } else if (Trimmed(fileName) == Trimmed(name)) {
      why = "in another folder";
    }
    if (why != nullptr) misses.push_back({file, why});
  }
  return misses;
}

std::string DidYouMean(const std::vector<NearMiss>& misses) {
  std::string text;
  for (std::size_t i = 0; i < misses.size(); ++i) {
    text += std::string(i == 0 ? "; did you mean \"" : " or \"") + misses[i].file + "\" (" +
            misses[i].why + ")";
  }
  return text.empty() ? text : text + "?";
}

}  // namespace check
