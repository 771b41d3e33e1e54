/*
 * Keeps a registry in a map keyed by root, view and folded key path, so lookups ignore letter case
 * and stray separators, while each key remembers how it was first spelt. Writes go through Make,
 * which creates every key on the way down, as Windows does. Reads and SubKeys find keys through
 * the same normal path from PathOf. DeleteKey erases a key and everything under it within one root
 * and view.
 */
#include "sys/Registry.h"

#include "sys/FileSystem.h"

namespace sys {
namespace {

// Key paths as compared: folded, without separators at either end or
// doubled ones inside.
std::string NormalKey(const std::string& key) {
  std::string out;
  for (char c : FoldCase(key)) {
    if (c == '/') c = '\\';
    // Forward slashes count as backslashes. A separator at the start or after another one is
    // dropped, and trailing ones are trimmed below, so "/Soft//Game\" becomes the folded form of
    // "Soft\Game".
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

}  // namespace

MemoryRegistry::Path MemoryRegistry::PathOf(RegistryRoot root, const std::string& key,
                                            RegistryView view) {
  return Path(root, view, NormalKey(key));
}

MemoryRegistry::Key& MemoryRegistry::Make(RegistryRoot root, const std::string& key,
                                          RegistryView view) {
  // The keys above exist too, as Windows creates them, spelt as written.
  std::string spelt;
  Key* made = nullptr;
  // Walks the key's parts. After the last part, start passes key.size() and the loop ends. Empty
  // parts from doubled separators are skipped, so "A//B" makes "A" and then "A\B".
  for (std::size_t start = 0; start <= key.size();) {
    std::size_t end = key.find_first_of("\\/", start);
    if (end == std::string::npos) end = key.size();
    if (end > start) {
      spelt += (spelt.empty() ? "" : "\\") + key.substr(start, end - start);
      made = &keys_[PathOf(root, spelt, view)];
      // Only the first spelling is kept, so a later write in other letter case leaves it as it
      // was.
      if (made->spelling.empty()) made->spelling = spelt;
    }
    start = end + 1;
  }
  // A key that is empty or made only of separators has no parts, so the entry under the empty
  // normal path is used.
  return made ? *made : keys_[PathOf(root, key, view)];
}

std::optional<std::string> MemoryRegistry::ReadString(RegistryRoot root, const std::string& key,
                                                      const std::string& name,
                                                      RegistryView view) const {
  const auto found = keys_.find(PathOf(root, key, view));
  if (found == keys_.end()) return std::nullopt;
  const auto value = found->second.values.find(FoldCase(name));
  // A value holds either text or a number, and asking for the other type gives nothing, as a
  // Windows read of another type does.
  if (value == found->second.values.end() || value->second.number) return std::nullopt;
  return value->second.text;
}

std::optional<std::uint32_t> MemoryRegistry::ReadNumber(RegistryRoot root, const std::string& key,
                                                        const std::string& name,
                                                        RegistryView view) const {
  const auto found = keys_.find(PathOf(root, key, view));
  if (found == keys_.end()) return std::nullopt;
  const auto value = found->second.values.find(FoldCase(name));
  if (value == found->second.values.end() || !value->second.number) return std::nullopt;
  return value->second.dword;
}

bool MemoryRegistry::HasKey(RegistryRoot root, const std::string& key, RegistryView view) const {
  return keys_.count(PathOf(root, key, view)) != 0;
}

std::vector<std::string> MemoryRegistry::SubKeys(RegistryRoot root, const std::string& key,
                                                 RegistryView view) const {
  const std::string prefix = NormalKey(key) + "\\";
  std::vector<std::string> names;
  for (const auto& [path, entry] : keys_) {
    if (std::get<0>(path) != root || std::get<1>(path) != view) continue;
    const std::string& p = std::get<2>(path);
    // A direct subkey begins with the parent's path and a backslash, and has no further backslash
    // after that.
    if (p.size() <= prefix.size() || p.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = p.substr(prefix.size());
    if (rest.find('\\') != std::string::npos) continue;
    // The name as written, when this key was written itself.
    std::string spelt = entry.spelling;
    const std::size_t cut = spelt.find_last_of("\\/");
    // Make stores a spelling for every key it passes, so the last part of that spelling is used.
    // The folded rest is used only when no spelling was stored.
    names.push_back(spelt.empty() ? rest : cut == std::string::npos ? spelt : spelt.substr(cut + 1));
  }
  return names;
}

unsigned MemoryRegistry::WriteString(RegistryRoot root, const std::string& key,
                                     const std::string& name, const std::string& value,
                                     RegistryView view) {
  Value v;
  v.text = value;
  // Writing replaces any earlier value of that name, whatever its type.
  Make(root, key, view).values[FoldCase(name)] = v;
  return 0;
}

unsigned MemoryRegistry::WriteNumber(RegistryRoot root, const std::string& key,
                                     const std::string& name, std::uint32_t value,
                                     RegistryView view) {
  Value v;
  v.number = true;
  v.dword = value;
  Make(root, key, view).values[FoldCase(name)] = v;
  return 0;
}

unsigned MemoryRegistry::DeleteKey(RegistryRoot root, const std::string& key, RegistryView view) {
  const std::string normal = NormalKey(key);
  for (auto it = keys_.begin(); it != keys_.end();) {
    const std::string& p = std::get<2>(it->first);
    const bool below = std::get<0>(it->first) == root && std::get<1>(it->first) == view &&
                       (p == normal || p.compare(0, normal.size() + 1, normal + "\\") == 0);
    it = below ? keys_.erase(it) : std::next(it);
  }
  return 0;
}

}  // namespace sys
