// The few registry operations the wizard needs: reading where games are,
// remembering the last game folder and keeping the entry in Windows' list
// of installed programs. Keys and names are UTF-8, looked up without regard
// to letter case; failures are Windows system error codes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace sys {

enum class RegistryRoot { CurrentUser, LocalMachine };

// Which half of a 64-bit Windows' registry a key is looked up in: the one of
// this program's own kind, the 32-bit programs' one (where GOG writes), or
// the 64-bit programs' one. On 32-bit Windows all three are the same.
enum class RegistryView { Own, Bits32, Bits64 };

class Registry {
 public:
  virtual ~Registry() = default;

  // A string value (REG_SZ, or REG_EXPAND_SZ left unexpanded); nothing when
  // the key or the value is missing or holds another type. The empty name is
  // the key's default value.
  virtual std::optional<std::string> ReadString(RegistryRoot root, const std::string& key,
                                                const std::string& name,
                                                RegistryView view = RegistryView::Own) const = 0;

  // Names of the direct subkeys of `key`, in no particular order; empty when
  // it is missing.
  virtual std::vector<std::string> SubKeys(RegistryRoot root, const std::string& key,
                                           RegistryView view = RegistryView::Own) const = 0;

  // Sets a string (REG_SZ) or number (REG_DWORD) value, creating the key and
  // the keys above it. Returns 0 or the error code.
  virtual unsigned WriteString(RegistryRoot root, const std::string& key, const std::string& name,
                               const std::string& value,
                               RegistryView view = RegistryView::Own) = 0;
  virtual unsigned WriteNumber(RegistryRoot root, const std::string& key, const std::string& name,
                               std::uint32_t value, RegistryView view = RegistryView::Own) = 0;

  // Deletes `key` with its values and subkeys. A key that is not there is no
  // failure. Returns 0 or the error code.
  virtual unsigned DeleteKey(RegistryRoot root, const std::string& key,
                             RegistryView view = RegistryView::Own) = 0;
};

// Windows' registry; elsewhere an empty one that forgets what is written.
Registry& SystemRegistry();

// A registry in memory, for tests and systems without one. The three views
// are kept apart, as on 64-bit Windows.
class MemoryRegistry : public Registry {
 public:
  std::optional<std::string> ReadString(RegistryRoot root, const std::string& key,
                                        const std::string& name,
                                        RegistryView view = RegistryView::Own) const override;
  std::vector<std::string> SubKeys(RegistryRoot root, const std::string& key,
                                   RegistryView view = RegistryView::Own) const override;
  unsigned WriteString(RegistryRoot root, const std::string& key, const std::string& name,
                       const std::string& value, RegistryView view = RegistryView::Own) override;
  unsigned WriteNumber(RegistryRoot root, const std::string& key, const std::string& name,
                       std::uint32_t value, RegistryView view = RegistryView::Own) override;
  unsigned DeleteKey(RegistryRoot root, const std::string& key,
                     RegistryView view = RegistryView::Own) override;

  // Whether `key` exists.
  bool HasKey(RegistryRoot root, const std::string& key,
              RegistryView view = RegistryView::Own) const;
  // A number value, for tests.
  std::optional<std::uint32_t> ReadNumber(RegistryRoot root, const std::string& key,
                                          const std::string& name,
                                          RegistryView view = RegistryView::Own) const;

 private:
  struct Value {
    bool number = false;
    std::string text;
    std::uint32_t dword = 0;
  };
  struct Key {
    std::string spelling;                  // as first written
    std::map<std::string, Value> values;   // by folded name
  };
  using Path = std::tuple<RegistryRoot, RegistryView, std::string>;  // folded key path
  static Path PathOf(RegistryRoot root, const std::string& key, RegistryView view);
  Key& Make(RegistryRoot root, const std::string& key, RegistryView view);
  std::map<Path, Key> keys_;
};

}  // namespace sys
