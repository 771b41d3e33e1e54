/*
 * Tests how a folder's contents decide between holding the game, being foreign, or neither, and
 * which running programs lie inside a folder. HoldsGame and IsForeignFolder both look only at what
 * the fake file system lists under the folder, so each case builds a fresh one. ProgramsInside
 * filters a list of running program paths by folder. RunningInside does the same with the file
 * system's own program path, but also leaves the wizard's own file out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeFileSystem.h"
#include "game/GameFolder.h"
#include "sys/FileSystem.h"

namespace {

using test_support::FakeFileSystem;
using Paths = std::vector<std::string>;

// What a folder holds decides whether the player gets the question before
// anything is written.
TEST(GameFolder, AFolderWithoutAnythingOfTheGameIsForeign) {
  // The same folder is used in every case; only its contents change.
  const std::string folder = "C:\\Users\\Player\\Documents\\";
  const struct {
    const char* what;
    Paths files;
    Paths folders;
    bool holdsGame;
    bool foreign;
  } cases[] = {
      {"documents", {"letter.doc"}, {"Photos"}, false, true},
      {"empty", {}, {}, false, true},
      {"the program", {"Game.exe"}, {}, true, false},
      {"the engine only", {"LS3DF.dll"}, {}, true, false},
      {"the old program", {"GameV12.exe"}, {}, true, false},
      {"rw_data.dll in other letters", {"RW_DATA.DLL"}, {}, true, false},
      {"a data folder only", {}, {"Maps"}, false, false},
      {"tables", {}, {"tables"}, false, false},
      {"sounds", {}, {"sounds"}, false, false},
      {"models", {}, {"models"}, false, false},
      {"a file named like a data folder", {"maps"}, {}, false, true},
      {"a folder named like the program", {}, {"Game.exe"}, false, true},
  };
  for (const auto& c : cases) {
    FakeFileSystem fs;
    fs.AddFolder(folder);
    for (const std::string& file : c.files) fs.AddFile(folder + file);
    for (const std::string& sub : c.folders) fs.AddFolder(folder + sub);
    EXPECT_EQ(game::HoldsGame(fs, folder), c.holdsGame) << c.what;
    EXPECT_EQ(game::IsForeignFolder(fs, folder), c.foreign) << c.what;
  }
}

TEST(GameFolder, AMissingFolderOrAFileIsNotForeign) {
  FakeFileSystem fs;
  // A file sits where the folder would be. Asking with a trailing backslash must still report that
  // it is not foreign, just as a folder that does not exist at all is not.
  fs.AddFile("C:\\Games\\Mafia");
  EXPECT_FALSE(game::IsForeignFolder(fs, "C:\\Games\\Mafia\\"));
  EXPECT_FALSE(game::IsForeignFolder(fs, "D:\\New\\"));
  // An empty path never holds the game.
  EXPECT_FALSE(game::HoldsGame(fs, ""));
}

TEST(GameFolder, ProgramsInsideTheFolderAtAnyDepth) {
  // Every folder below expects the same spelling as this list, so results keep the running paths
  // as given, forward slashes included.
  const Paths running = {
      "C:\\Windows\\explorer.exe",
      "C:\\Games\\Mafia\\Game.exe",
      "c:\\games\\mafia\\GAME.EXE",  // the same file again
      "C:\\Games\\Mafia\\Setup\\setup.exe",
      "C:\\Games\\Mafia 2\\mafia2.exe",  // a folder beside it, same beginning
      "C:\\Games\\Mafiaa.exe",
      "C:/Games/Mafia/tools/editor.exe",
  };
  const struct {
    const char* folder;
    Paths inside;
  } cases[] = {
      {"C:\\Games\\Mafia\\",
       {"C:\\Games\\Mafia\\Game.exe", "C:\\Games\\Mafia\\Setup\\setup.exe",
        "C:/Games/Mafia/tools/editor.exe"}},
      {"c:/games//mafia",
       {"C:\\Games\\Mafia\\Game.exe", "C:\\Games\\Mafia\\Setup\\setup.exe",
        "C:/Games/Mafia/tools/editor.exe"}},
      {"C:\\Games\\Mafia\\Setup\\", {"C:\\Games\\Mafia\\Setup\\setup.exe"}},
      {"D:\\Mafia\\", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(game::ProgramsInside(c.folder, running), c.inside) << c.folder;
  }
}

// The wizard itself may run from inside the game folder; only other
// programs count.
TEST(GameFolder, RunningInsideLeavesTheWizardOut) {
  FakeFileSystem fs;
  // The wizard's own path, which the running list repeats with "MODS" in other letters.
  fs.exePath = "C:\\Games\\Mafia\\mods\\roadster\\quorrel.exe";
  const Paths running = {"C:\\Games\\Mafia\\Game.exe",
                         "c:\\games\\mafia\\MODS\\roadster\\quorrel.exe",
                         "C:\\Games\\Mafia\\mods\\other\\quorrel.exe"};
  // The wizard's own file drops out even when spelled in other letters, but another quorrel.exe in
  // a sibling folder stays.
  EXPECT_EQ(game::RunningInside(fs, "C:\\Games\\Mafia\\", running),
            (Paths{"C:\\Games\\Mafia\\Game.exe", "C:\\Games\\Mafia\\mods\\other\\quorrel.exe"}));
}

}  // namespace
