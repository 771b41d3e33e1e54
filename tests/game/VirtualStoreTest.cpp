/*
 * Tests the per-user VirtualStore copy of a game folder and the moving of stored copies aside.
 * VirtualStoreFolder maps a game folder under one of the given Program Files folders to the same
 * relative path under Local AppData\VirtualStore, or to an empty path when there is none.
 * FindHiddenFiles lists each installed file that has a copy in the store. MoveIntoBackup then
 * moves those copies under the game's install_backup\VirtualStore and returns the ones it could
 * not move. Running FindHiddenFiles again after a full move finds nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeFileSystem.h"
#include "game/VirtualStore.h"
#include "sys/Errors.h"

namespace {

using test_support::FakeFileSystem;

// A user name with letters outside ASCII is used throughout.
const std::string kLocal = "C:\\Users\\Hráč\\AppData\\Local";
// The x86 folder appears twice; every case still expects a single store path.
const std::vector<std::string> kProgramFolders = {"C:\\Program Files (x86)",
                                                  "C:\\Program Files (x86)", "C:\\Program Files"};

TEST(VirtualStore, OnlyFoldersUnderProgramFilesHaveOne) {
  const struct {
    const char* game;
    std::string local;
    const char* store;
  } cases[] = {
      {"C:\\Program Files (x86)\\Mafia\\", kLocal,
       "C:\\Users\\Hráč\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Mafia\\"},
      {"c:\\program files\\Illusion Softworks\\Mafia", kLocal + "\\",
       "C:\\Users\\Hráč\\AppData\\Local\\VirtualStore\\program files\\Illusion Softworks\\Mafia\\"},
      {"C:\\Games\\Mafia\\", kLocal, ""},
      {"C:\\Program Files Mafia\\", kLocal, ""},
      {"C:\\Program Files\\", kLocal, ""},
      {"D:\\Program Files\\Mafia\\", kLocal, ""},
      {"C:\\Program Files\\Mafia\\", "", ""},  // Windows XP
  };
  for (const auto& c : cases) {
    EXPECT_EQ(game::VirtualStoreFolder(c.game, c.local, kProgramFolders), c.store) << c.game;
  }
}

class HiddenFilesTest : public ::testing::Test {
 protected:
  const std::string game = "C:\\Program Files (x86)\\Mafia\\";
  const std::string store = kLocal + "\\VirtualStore\\Program Files (x86)\\Mafia\\";
  // The last entry repeats the first in other letters, yet the first test expects only one hidden
  // file for it.
  const std::vector<std::string> installed = {
      game + "models\\car1.4ds", game + "maps\\body\\door.tga", game + "maps\\glass.bmp",
      game + "sounds\\horn_x.wav", game + "MODELS\\CAR1.4DS"};
  FakeFileSystem fs;
};

// Copies of files the install did not write hide nothing it wrote.
TEST_F(HiddenFilesTest, CopiesOfInstalledFilesAreFoundAndMovedIntoTheBackup) {
  // The store's copy is spelled "Models" while the installed list says "models".
  fs.AddFile(store + "Models\\car1.4ds", "old car");
  fs.AddFile(store + "maps\\body\\door.tga", "old door");
  fs.AddFile(store + "maps\\other.bmp", "not installed");
  fs.AddFile(store + "savegame\\slot1.sav", "the player's");
  fs.AddFolder(game + "models");

  // Copies that match no installed file, such as other.bmp or the save game, are not listed.
  // Results follow the installed list's order and its spelling, even for the copy's own path.
  const std::vector<game::HiddenFile> hidden = game::FindHiddenFiles(fs, game, store, installed);
  ASSERT_EQ(hidden.size(), 2u);
  EXPECT_EQ(hidden[0].copy, store + "models\\car1.4ds");
  EXPECT_EQ(hidden[0].installed, game + "models\\car1.4ds");
  EXPECT_EQ(hidden[0].inner, "models\\car1.4ds");
  EXPECT_EQ(hidden[1].inner, "maps\\body\\door.tga");

  // An empty list of failures means every copy was moved; each keeps its inner path under
  // install_backup\VirtualStore.
  EXPECT_TRUE(game::MoveIntoBackup(fs, game, hidden).empty());
  EXPECT_EQ(fs.Content(game + "install_backup\\VirtualStore\\models\\car1.4ds"), "old car");
  EXPECT_EQ(fs.Content(game + "install_backup\\VirtualStore\\maps\\body\\door.tga"), "old door");
  EXPECT_FALSE(fs.IsFile(store + "models\\car1.4ds"));
  EXPECT_TRUE(fs.IsFile(store + "maps\\other.bmp"));
  EXPECT_TRUE(game::FindHiddenFiles(fs, game, store, installed).empty());
}

TEST_F(HiddenFilesTest, ACopyThatCannotBeMovedIsReportedAndStays) {
  fs.AddFile(store + "models\\car1.4ds", "old car");
  fs.AddFile(store + "maps\\glass.bmp", "old glass");
  fs.AddFile(store + "sounds\\horn_x.wav", "old horn");
  // A backup copy already exists, so this file cannot be moved into place.
  fs.AddFile(game + "install_backup\\VirtualStore\\models\\car1.4ds", "moved before");
  // A file occupies the path where a backup folder is needed.
  fs.AddFile(game + "install_backup\\VirtualStore\\sounds", "a file in the way");
  const std::vector<game::HiddenFile> hidden = game::FindHiddenFiles(fs, game, store, installed);
  ASSERT_EQ(hidden.size(), 3u);

  // The failure for models\car1.4ds does not stop the others: glass.bmp is still moved. The
  // failures come back in the order of the hidden list, each with its own error code.
  const std::vector<game::MoveFailure> failed = game::MoveIntoBackup(fs, game, hidden);
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0].file.inner, "models\\car1.4ds");
  EXPECT_EQ(failed[0].code, sys::kErrorFileExists);
  EXPECT_EQ(failed[1].file.inner, "sounds\\horn_x.wav");
  EXPECT_EQ(failed[1].code, sys::kErrorAlreadyExists);
  // A failed copy stays in the store, and the older backup stays untouched.
  EXPECT_EQ(fs.Content(store + "models\\car1.4ds"), "old car");
  EXPECT_EQ(fs.Content(game + "install_backup\\VirtualStore\\models\\car1.4ds"), "moved before");
  EXPECT_EQ(fs.Content(game + "install_backup\\VirtualStore\\maps\\glass.bmp"), "old glass");
}

TEST_F(HiddenFilesTest, NoStoreNoCopies) {
  fs.AddFile(store + "models\\car1.4ds");
  // With no store path nothing is reported, even though a copy lies where the store would be.
  EXPECT_TRUE(game::FindHiddenFiles(fs, game, "", installed).empty());
}

}  // namespace
