// The registry through the wide-character API; names are UTF-8 in the
// program and UTF-16 at the system's door.
#include <windows.h>

#include <vector>

#include "sys/Registry.h"
#include "sys/WinText.h"

#ifndef KEY_WOW64_64KEY
// Defined here for headers that lack these flags.
#define KEY_WOW64_64KEY 0x0100
#endif
#ifndef KEY_WOW64_32KEY
#define KEY_WOW64_32KEY 0x0200
#endif

namespace sys {
namespace {

HKEY RootKey(RegistryRoot root) {
  // Only two roots exist, so anything other than CurrentUser is the local machine.
  return root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

// 32-bit Windows ignores the view flags, so they are safe everywhere.
REGSAM ViewFlag(RegistryView view) {
  switch (view) {
    case RegistryView::Bits32: return KEY_WOW64_32KEY;
    case RegistryView::Bits64: return KEY_WOW64_64KEY;
    case RegistryView::Own: break;
  }
  // Own adds no flag, so the key opens in the half that matches this program's own bitness.
  return 0;
}

// Owns one open key and closes it at the end of its scope. out() lets a Reg call fill it in, and
// copying is deleted so the key is closed only once.
class Key {
 public:
  Key() = default;
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

unsigned Open(RegistryRoot root, const std::string& key, RegistryView view, REGSAM access,
              Key& opened) {
  // The view flag is ORed into the requested access, which is how RegOpenKeyExW chooses the half
  // of the registry.
  return static_cast<unsigned>(
      RegOpenKeyExW(RootKey(root), Wide(key).c_str(), 0, access | ViewFlag(view), opened.out()));
}

unsigned Create(RegistryRoot root, const std::string& key, RegistryView view, Key& created) {
  // RegCreateKeyExW opens the key when it exists, and otherwise creates it together with any
  // missing keys above it. Only setting values is asked for.
  return static_cast<unsigned>(RegCreateKeyExW(RootKey(root), Wide(key).c_str(), 0, nullptr,
                                               REG_OPTION_NON_VOLATILE,
                                               KEY_SET_VALUE | ViewFlag(view), nullptr,
                                               created.out(), nullptr));
}

// RegDeleteTree is Vista's; this walks the tree itself.
unsigned DeleteTree(HKEY parent, const sys::WideString& name, REGSAM view) {
  {
    // The block closes the handle to this key before RegDeleteKeyW below removes it.
    HKEY raw = nullptr;
    LONG opened = RegOpenKeyExW(parent, name.c_str(), 0,
                                KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | view, &raw);
    // A missing key counts as already deleted, as DeleteKey promises.
    if (opened == ERROR_FILE_NOT_FOUND) return 0;
    if (opened != ERROR_SUCCESS) return static_cast<unsigned>(opened);
    // The raw handle goes into a Key so that every return below closes it.
    Key key;
    *key.out() = raw;
    for (;;) {
      // Always the first child: each one is gone before the next look.
      wchar_t child[256];
      DWORD length = 256;
      // Any failure of the enumeration, including having no more subkeys, ends the loop.
      if (RegEnumKeyExW(key.get(), 0, child, &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS)
        break;
      // The recursion removes the child's whole subtree first. A failure stops the walk and is
      // returned, leaving the keys that were not yet reached.
      if (const unsigned code = DeleteTree(key.get(), sys::WideString(child, length), view))
        return code;
    }
  }
  // RegDeleteKeyEx (with a view) is missing on 32-bit XP; the plain call
  // deletes in this program's own view, which is where it writes.
  const LONG deleted = RegDeleteKeyW(parent, name.c_str());
  // A key that is already gone counts as deleted.
  return deleted == ERROR_FILE_NOT_FOUND ? 0 : static_cast<unsigned>(deleted);
}

class Win32Registry : public Registry {
 public:
  std::optional<std::string> ReadString(RegistryRoot root, const std::string& key,
                                        const std::string& name,
                                        RegistryView view) const override {
    Key opened;
    if (Open(root, key, view, KEY_QUERY_VALUE, opened) != 0) return std::nullopt;
    const sys::WideString wideName = Wide(name);
    DWORD type = 0, size = 0;
    // The first call asks only for the type and the size in bytes, with no buffer.
    if (RegQueryValueExW(opened.get(), wideName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
      return std::nullopt;
    // The value may change between the two calls; a few tries are enough.
    for (int attempt = 0; attempt < 4; ++attempt) {
      // One extra zeroed wchar_t leaves room for a closing NUL when the stored data has none. For
      // example, a size of 10 bytes gives 6 wide characters, of which 5, or 10 bytes, are offered.
      std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
      DWORD got = static_cast<DWORD>((data.size() - 1) * sizeof(wchar_t));
      const LONG read = RegQueryValueExW(opened.get(), wideName.c_str(), nullptr, &type,
                                         reinterpret_cast<BYTE*>(data.data()), &got);
      // On ERROR_MORE_DATA, got holds the size now needed, so the next try allocates that much.
      if (read == ERROR_MORE_DATA) {
        size = got;
        continue;
      }
      if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
      // Stored strings need not end in a NUL, or may hold several.
      std::size_t length = got / sizeof(wchar_t);
      for (std::size_t i = 0; i < length; ++i)
        if (data[i] == L'\0') length = i;
      return Narrow(std::wstring_view(data.data(), length));
    }
    return std::nullopt;
  }

  std::vector<std::string> SubKeys(RegistryRoot root, const std::string& key,
                                   RegistryView view) const override {
    std::vector<std::string> names;
    Key opened;
    if (Open(root, key, view, KEY_ENUMERATE_SUB_KEYS, opened) != 0) return names;
    for (DWORD index = 0;; ++index) {
      wchar_t name[256];  // the longest key name Windows allows, with its NUL
      DWORD length = 256;
      const LONG got =
          RegEnumKeyExW(opened.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
      // ERROR_MORE_DATA skips a name longer than the buffer and moves on to the next index.
      if (got == ERROR_MORE_DATA) continue;
      // ERROR_NO_MORE_ITEMS, or any other failure, ends the list.
      if (got != ERROR_SUCCESS) break;
      names.push_back(Narrow(std::wstring_view(name, length)));
    }
    return names;
  }

  unsigned WriteString(RegistryRoot root, const std::string& key, const std::string& name,
                       const std::string& value, RegistryView view) override {
    Key created;
    if (const unsigned code = Create(root, key, view, created)) return code;
    const sys::WideString data = Wide(value);
    // The size counts the closing NUL, in bytes, so "ab" is stored as 6 bytes.
    return static_cast<unsigned>(RegSetValueExW(
        created.get(), Wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
        static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))));
  }

  unsigned WriteNumber(RegistryRoot root, const std::string& key, const std::string& name,
                       std::uint32_t value, RegistryView view) override {
    Key created;
    if (const unsigned code = Create(root, key, view, created)) return code;
    // REG_DWORD stores four bytes in this machine's byte order.
    const DWORD data = value;
    return static_cast<unsigned>(RegSetValueExW(created.get(), Wide(name).c_str(), 0, REG_DWORD,
                                                reinterpret_cast<const BYTE*>(&data),
                                                sizeof data));
  }

  unsigned DeleteKey(RegistryRoot root, const std::string& key, RegistryView view) override {
    // The view flag goes to every open in the walk, while the deletes themselves use the plain
    // call in DeleteTree.
    return DeleteTree(RootKey(root), Wide(key), ViewFlag(view));
  }
};

}  // namespace

Registry& SystemRegistry() {
  // One registry object serves the whole process and is made on first use.
  static Win32Registry registry;
  return registry;
}

}  // namespace sys
