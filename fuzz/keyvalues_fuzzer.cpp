// Steam's libraryfolders.vdf and appmanifest_*.acf as the game finder reads
// them: any bytes, whole or broken.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FakeFileSystem.h"
#include "FuzzCheck.h"
#include "game/Find.h"
#include "game/KeyValues.h"
#include "sys/Registry.h"

namespace {

// The tree as a text that the reader must read whole and back into the same
// tree.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string Write(const game::KeyValues& node) {
  std::string out;
  for (const game::KeyValues& child : node.children) {
    out += Quote(child.key);
    out += child.block ? " {\n" + Write(child) + "}\n" : " " + Quote(child.value) + "\n";
  }
  return out;
}

bool Same(const game::KeyValues& a, const game::KeyValues& b) {
  if (a.key != b.key || a.value != b.value || a.block != b.block ||
      a.children.size() != b.children.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.children.size(); ++i) {
    if (!Same(a.children[i], b.children[i])) return false;
  }
  return true;
}

// Depth and number of keys below `node`.
std::size_t Depth(const game::KeyValues& node, std::size_t& keys) {
  std::size_t deepest = 0;
  for (const game::KeyValues& child : node.children) {
    ++keys;
    FUZZ_CHECK(child.block || child.children.empty());
    FUZZ_CHECK(!child.block || child.value.empty());
    const std::size_t depth = child.block ? 1 + Depth(child, keys) : 0;
    if (depth > deepest) deepest = depth;
  }
  return deepest;
}

// A found folder lies on a drive, ends with its separator, holds no control
// character and, from a manifest, is one folder inside the library's
// steamapps\common\.
void CheckFound(const std::string& folder, const std::string& library) {
  FUZZ_CHECK(folder.size() >= 3 && folder[1] == ':' && folder[2] == '\\');
  FUZZ_CHECK(folder.back() == '\\');
  for (char c : folder) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != '/');
  if (!library.empty()) {
    const std::string common = library + "steamapps\\common\\";
    FUZZ_CHECK(fuzz::StartsWith(folder, common));
    const std::string inner = folder.substr(common.size(), folder.size() - common.size() - 1);
    FUZZ_CHECK(!inner.empty() && inner != "." && inner != "..");
    FUZZ_CHECK(inner.find_first_of("\\/:") == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  game::KeyValues root;
  game::ReadKeyValues(bytes, root);
  std::size_t keys = 0;
  FUZZ_CHECK(Depth(root, keys) < game::kMaxKeyValuesDepth);
  FUZZ_CHECK(keys <= game::kMaxKeyValuesKeys);
  game::KeyValues again;
  FUZZ_CHECK(game::ReadKeyValues(Write(root), again));
  FUZZ_CHECK(Same(root, again));

  // The same bytes as Steam's library list and as the game's manifest in
  // Steam's own folder.
  const std::string steam = "C:\\Steam\\";
  test_support::FakeFileSystem fs;
  sys::MemoryRegistry registry;
  registry.WriteString(sys::RegistryRoot::CurrentUser, "Software\\Valve\\Steam", "SteamPath",
                       "C:/Steam");
  fs.AddFile(steam + "steamapps\\libraryfolders.vdf", bytes);
  fs.AddFile(steam + "steamapps\\appmanifest_40990.acf", bytes);
  for (const std::string& folder : game::SteamFolders(registry, fs)) CheckFound(folder, steam);
  return 0;
}
