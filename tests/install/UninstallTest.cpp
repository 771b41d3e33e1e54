// The game folder's entry in Windows' list of installed programs, kept in
// the registry in memory.
#include <gtest/gtest.h>

#include <string>

#include "FakeFileSystem.h"
#include "install/Record.h"
#include "install/Uninstall.h"
#include "sys/CommandLine.h"
#include "sys/Errors.h"
#include "sys/Registry.h"

namespace {

using sys::RegistryRoot;

constexpr const char* kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

TEST(UninstallEntry, OneKeyPerFolderHoweverItIsSpelt) {
  const std::string key = install::UninstallKeyName("C:\\Games\\Mafia\\");
  EXPECT_EQ(key.size(), 8u + 16u);
  EXPECT_EQ(key.substr(0, 8), "Quorrel-");
  EXPECT_EQ(install::UninstallKeyName("c:/games/MAFIA"), key);
  EXPECT_EQ(install::UninstallKeyName("C:\\Games\\\\Mafia\\\\"), key);
  EXPECT_NE(install::UninstallKeyName("C:\\Games\\Mafia2\\"), key);
}

TEST(UninstallEntry, StartsTheKeptProgramWithTheFolderAndGoesWithTheLastInstallation) {
  test_support::FakeFileSystem fs;
  sys::MemoryRegistry registry;
  fs.exePath = "C:\\Mods\\Roadster\\quorrel.exe";
  fs.AddFile(fs.exePath, "the program");
  fs.AddFolder("D:\\Hry\\Mafia \xC5\xBD");
  const std::string game = "D:\\Hry\\Mafia \xC5\xBD\\";

  ASSERT_EQ(install::WriteUninstallEntry(fs, registry, game), 0u);
  EXPECT_EQ(fs.Content(game + "install_backup\\quorrel.exe"), "the program");
  const std::string key = kUninstall + install::UninstallKeyName(game);
  const auto read = [&](const char* name) {
    return registry.ReadString(RegistryRoot::CurrentUser, key, name).value_or("<none>");
  };
  EXPECT_EQ(read("DisplayName"), "Mafia cars (Quorrel) \xE2\x80\x94 D:\\Hry\\Mafia \xC5\xBD");
  EXPECT_EQ(read("Publisher"), "Quorrel");
  EXPECT_EQ(read("InstallLocation"), "D:\\Hry\\Mafia \xC5\xBD");
  EXPECT_EQ(read("DisplayIcon"), game + "install_backup\\quorrel.exe,0");
  EXPECT_EQ(registry.ReadNumber(RegistryRoot::CurrentUser, key, "NoModify"), 1u);
  EXPECT_EQ(registry.ReadNumber(RegistryRoot::CurrentUser, key, "NoRepair"), 1u);
  const std::vector<std::string> command = sys::SplitCommandLine(read("UninstallString"));
  EXPECT_EQ(command, (std::vector<std::string>{game + "install_backup\\quorrel.exe", "/restore",
                                               "D:\\Hry\\Mafia \xC5\xBD"}));

  // Started from the kept copy, it does not copy itself over itself.
  fs.exePath = game + "install_backup\\quorrel.exe";
  fs.FailWrite(fs.exePath, sys::kErrorSharingViolation);
  EXPECT_EQ(install::WriteUninstallEntry(fs, registry, game), 0u);

  // The entry stays while the record holds an installation.
  install::Installation one;
  one.id = 1;
  ASSERT_EQ(install::SaveRecord(fs, game, install::Record{{one}}), 0u);
  EXPECT_EQ(install::UpdateUninstallEntry(fs, registry, game), 0u);
  EXPECT_TRUE(registry.HasKey(RegistryRoot::CurrentUser, key));
  ASSERT_EQ(install::SaveRecord(fs, game, install::Record{}), 0u);
  EXPECT_EQ(install::UpdateUninstallEntry(fs, registry, game), 0u);
  EXPECT_FALSE(registry.HasKey(RegistryRoot::CurrentUser, key));
}

// The kept copy runs (its restore window is open) and Windows will not
// replace it: the copy there still serves the entry. Without any copy there
// is nothing the entry could start.
TEST(UninstallEntry, ARunningKeptCopyServesWhenItCannotBeReplaced) {
  for (const bool copyThere : {true, false}) {
    SCOPED_TRACE(copyThere);
    test_support::FakeFileSystem fs;
    sys::MemoryRegistry registry;
    fs.exePath = "C:\\Mods\\Roadster\\quorrel.exe";
    fs.AddFile(fs.exePath, "the new program");
    const std::string game = "D:\\Mafia\\";
    fs.AddFolder("D:\\Mafia\\install_backup");
    if (copyThere) fs.AddFile(game + "install_backup\\quorrel.exe", "the running program");
    fs.FailWrite(game + "install_backup\\quorrel.exe", sys::kErrorAccessDenied);
    const std::string key = kUninstall + install::UninstallKeyName(game);

    const unsigned code = install::WriteUninstallEntry(fs, registry, game);
    EXPECT_EQ(code, copyThere ? 0u : sys::kErrorAccessDenied);
    EXPECT_EQ(registry.HasKey(RegistryRoot::CurrentUser, key), copyThere);
  }
}

// Windows starts the entry's command from a folder of its own choosing: a
// relative game folder would name another one there. A share is as full as
// a drive.
TEST(UninstallEntry, OnlyAFullGameFolderGetsAnEntry) {
  const struct {
    const char* game;
    unsigned code;
  } cases[] = {
      {"D:\\Mafia\\", 0},
      {"\\\\server\\games\\Mafia\\", 0},
      {"Mafia\\", sys::kErrorBadPathname},
      {"..\\Mafia\\", sys::kErrorBadPathname},
      {"D:Mafia\\", sys::kErrorBadPathname},
      {"\\Mafia\\", sys::kErrorBadPathname},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.game);
    test_support::FakeFileSystem fs;
    sys::MemoryRegistry registry;
    fs.exePath = "C:\\Mods\\Roadster\\quorrel.exe";
    fs.AddFile(fs.exePath, "the program");
    fs.AddFolder(c.game);
    const std::string copy = std::string(c.game) + install::kProgramCopy;

    EXPECT_EQ(install::WriteUninstallEntry(fs, registry, c.game), c.code);
    EXPECT_EQ(fs.IsFile(copy), c.code == 0);
    EXPECT_EQ(registry.SubKeys(RegistryRoot::CurrentUser, kUninstall).size(),
              c.code == 0 ? 1u : 0u);
  }
}

}  // namespace
