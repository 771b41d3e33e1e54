// The same cases against the registry in memory and, in the Windows build,
// against Windows' own (a scratch key below HKCU\Software).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "sys/Registry.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using sys::Registry;
using sys::RegistryRoot;
using sys::RegistryView;

// One registry a parameterized test runs against: `name` becomes the test-name suffix through the
// lambda given to INSTANTIATE_TEST_SUITE_P, and `get` returns a registry that every test of that
// kind shares.
struct Kind {
  const char* name;
  Registry& (*get)();
};

// The registry is a function-local static, so one MemoryRegistry lives for the whole run and keeps
// what each test wrote; SetUp and TearDown have to delete the scratch key for that reason.
Registry& Memory() {
  static sys::MemoryRegistry registry;
  return registry;
}

class RegistryTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
#ifdef _WIN32
    // Adding the process id gives each running test program its own scratch key, so two runs at
    // once do not delete each other's data.
    base = "Software\\QuorrelTest-" + std::to_string(GetCurrentProcessId());
#endif
    // Clears whatever an earlier test that stopped halfway left behind; DeleteKey on a key that is
    // absent returns 0, as the last case of SubKeysAreListedAndDeletedWithTheirTree shows.
    reg().DeleteKey(RegistryRoot::CurrentUser, base);
  }
  void TearDown() override { reg().DeleteKey(RegistryRoot::CurrentUser, base); }
  Registry& reg() { return GetParam().get(); }
  // The default scratch key; in the Windows build SetUp replaces it for both kinds.
  std::string base = "Software\\QuorrelTest";
};

TEST_P(RegistryTest, StringsRoundTripWhateverTheLetterCase) {
  const std::string key = base + "\\Games\\Mafia";
  // Key and value are read back spelt in another letter case (GAMES\mafia, path), so the match
  // must ignore case.
  ASSERT_EQ(reg().WriteString(RegistryRoot::CurrentUser, key, "Path", "C:\\Hry\\Mafia ž"), 0u);
  EXPECT_EQ(reg().ReadString(RegistryRoot::CurrentUser, base + "\\GAMES\\mafia", "path"),
            "C:\\Hry\\Mafia ž");
  // An empty string is still a stored value: it reads back as "", not as nothing.
  ASSERT_EQ(reg().WriteString(RegistryRoot::CurrentUser, key, "Path", ""), 0u);
  EXPECT_EQ(reg().ReadString(RegistryRoot::CurrentUser, key, "Path"), "");
}

TEST_P(RegistryTest, MissingKeysValuesAndOtherTypesReadAsNothing) {
  const std::string key = base + "\\Numbers";
  ASSERT_EQ(reg().WriteNumber(RegistryRoot::CurrentUser, key, "NoModify", 1), 0u);
  // A number value read as a string gives nothing, not its digits.
  EXPECT_FALSE(reg().ReadString(RegistryRoot::CurrentUser, key, "NoModify"));
  EXPECT_FALSE(reg().ReadString(RegistryRoot::CurrentUser, key, "Absent"));
  EXPECT_FALSE(reg().ReadString(RegistryRoot::CurrentUser, base + "\\Absent", "x"));
  // Listing a missing key gives an empty list rather than a failure.
  EXPECT_TRUE(reg().SubKeys(RegistryRoot::CurrentUser, base + "\\Absent").empty());
}

TEST_P(RegistryTest, SubKeysAreListedAndDeletedWithTheirTree) {
  reg().WriteString(RegistryRoot::CurrentUser, base + "\\List\\One", "a", "1");
  reg().WriteString(RegistryRoot::CurrentUser, base + "\\List\\Two\\Deep", "b", "2");
  // Only direct children are listed: Two appears, Deep below it does not; the order is not relied
  // on, hence the sort.
  std::vector<std::string> names = reg().SubKeys(RegistryRoot::CurrentUser, base + "\\List");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"One", "Two"}));

  // Deleting List removes the whole tree, down to Two\Deep.
  EXPECT_EQ(reg().DeleteKey(RegistryRoot::CurrentUser, base + "\\List"), 0u);
  EXPECT_TRUE(reg().SubKeys(RegistryRoot::CurrentUser, base + "\\List").empty());
  EXPECT_FALSE(reg().ReadString(RegistryRoot::CurrentUser, base + "\\List\\Two\\Deep", "b"));
  // Gone already: still no failure.
  EXPECT_EQ(reg().DeleteKey(RegistryRoot::CurrentUser, base + "\\List"), 0u);
}

// The Windows kind exists only in the Windows build; elsewhere every case runs against memory
// alone.
const Kind kKinds[] = {
    {"Memory", &Memory},
#ifdef _WIN32
    {"Windows", &sys::SystemRegistry},
#endif
};

INSTANTIATE_TEST_SUITE_P(Registries, RegistryTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& p) { return std::string(p.param.name); });

// Both the root and the view form part of a value's address: a value written to the 32-bit view of
// LocalMachine is absent from its 64-bit view and from CurrentUser.
TEST(MemoryRegistryTest, ViewsAreKeptApart) {
  sys::MemoryRegistry reg;
  const std::string key = "SOFTWARE\\GOG.com\\Games\\1";
  reg.WriteString(RegistryRoot::LocalMachine, key, "path", "C:\\GOG\\Mafia", RegistryView::Bits32);
  EXPECT_EQ(reg.ReadString(RegistryRoot::LocalMachine, key, "path", RegistryView::Bits32),
            "C:\\GOG\\Mafia");
  EXPECT_FALSE(reg.ReadString(RegistryRoot::LocalMachine, key, "path", RegistryView::Bits64));
  EXPECT_FALSE(reg.ReadString(RegistryRoot::CurrentUser, key, "path", RegistryView::Bits32));
}

}  // namespace
