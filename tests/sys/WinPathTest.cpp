#include <gtest/gtest.h>

#include <string>

#include "sys/WinPath.h"

namespace {

namespace winpath = sys::winpath;

// The game path as typed becomes the game folder with its closing separator.
TEST(WinPath, GameFolderFromTypedText) {
  const struct {
    const char* typed;
    const char* folder;
  } cases[] = {
      {"C:\\Games\\Mafia", "C:\\Games\\Mafia\\"},
      {"C:\\Games\\Mafia\\", "C:\\Games\\Mafia\\"},
      {"  C:\\Games\\Mafia\t ", "C:\\Games\\Mafia\\"},
      {"C:/Games/Mafia/", "C:/Games/Mafia/"},
      {"D:", "D:\\"},
      {"C:\\My Games\\Mafia 1", "C:\\My Games\\Mafia 1\\"},
      {"\\\\server\\share", "\\\\server\\share\\"},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(winpath::GameFolder(c.typed), c.folder) << c.typed;
}

// One folder, however it is spelt, is shown one way and compares as one.
TEST(WinPath, ShownAndComparedForms) {
  const struct {
    const char* path;
    const char* shown;
    const char* compared;
  } cases[] = {
      {"C:\\Games\\Mafia\\", "C:\\Games\\Mafia", "c:\\games\\mafia"},
      {"c:/games//MAFIA/", "c:\\games\\MAFIA", "c:\\games\\mafia"},
      {"C:\\Games\\\\\\Mafia\\\\", "C:\\Games\\Mafia", "c:\\games\\mafia"},
      {"D:\\", "D:\\", "d:\\"},  // a drive's root keeps its separator
      {"D:/", "D:\\", "d:\\"},
      {"D:\\\\", "D:\\", "d:\\"},
      {"\\\\Server\\Share\\Mafia\\", "\\\\Server\\Share\\Mafia", "\\\\server\\share\\mafia"},
      {"//server//share/", "\\\\server\\share", "\\\\server\\share"},
      {"\\\\\\server\\share", "\\\\server\\share", "\\\\server\\share"},
      {"\\\\?\\C:\\Games\\", "\\\\?\\C:\\Games", "\\\\?\\c:\\games"},
      {"C:\\Hry\\MAFIA \xC5\xBD", "C:\\Hry\\MAFIA \xC5\xBD", "c:\\hry\\mafia \xC5\xBE"},  // Ž
      {"\\", "\\", "\\"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(winpath::ShownFolder(c.path), c.shown) << c.path;
    EXPECT_EQ(winpath::ComparedPath(c.path), c.compared) << c.path;
  }
  EXPECT_TRUE(winpath::SamePath("C:\\Games\\Mafia\\", "c:/games//MAFIA"));
  EXPECT_FALSE(winpath::SamePath("C:\\Games\\Mafia\\", "C:\\Games\\Mafia2\\"));
  EXPECT_FALSE(winpath::SamePath("\\\\server\\share", "\\server\\share"));
}

// What lies below a folder, found name by name.
TEST(WinPath, PathBelowAFolder) {
  const struct {
    const char* folder;
    const char* path;
    const char* below;  // empty: not below
  } cases[] = {
      {"C:\\Games\\Mafia\\", "C:\\Games\\Mafia\\models\\car1.4ds", "models\\car1.4ds"},
      {"C:\\Games\\Mafia\\", "c:/games//MAFIA/models/car1.4ds", "models/car1.4ds"},
      {"c:/games//mafia", "C:\\Games\\Mafia\\Game.exe", "Game.exe"},
      {"C:\\Games\\Mafia\\", "C:\\Games\\Mafia\\\\maps\\x.tga", "maps\\x.tga"},
      {"C:\\", "C:\\Games\\Mafia", "Games\\Mafia"},
      {"\\\\server\\share\\", "\\\\SERVER\\share\\Mafia\\x", "Mafia\\x"},
      {"C:\\Hry\\MAFIA \xC5\xBD\\", "c:\\hry\\mafia \xC5\xBE\\x.tga", "x.tga"},
      {"C:\\Games\\Mafia\\", "C:\\Games\\Mafia\\", ""},  // the folder itself
      {"C:\\Games\\Mafia\\", "C:\\Games\\Mafia 2\\mafia2.exe", ""},
      {"C:\\Games\\Mafia\\", "C:\\Games\\Mafiaa.exe", ""},
      {"C:\\Games\\Mafia\\", "C:\\Games", ""},
      {"D:\\Mafia\\", "C:\\Mafia\\Game.exe", ""},
      {"\\\\server\\share\\", "\\server\\share\\Mafia", ""},  // rooted is no share
      {"", "C:\\Games\\Mafia\\Game.exe", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(winpath::PathBelow(c.folder, c.path), c.below) << c.folder << " " << c.path;
    EXPECT_EQ(winpath::IsInside(c.folder, c.path), *c.below != '\0') << c.folder << " " << c.path;
    EXPECT_EQ(winpath::ShownBelow(c.folder, c.path), *c.below ? c.below : c.path)
        << c.folder << " " << c.path;
  }
}

// Inner paths as Windows finds them: it drops dots and blanks at the end of
// a name.
TEST(WinPath, InnerPathAsWindowsFindsIt) {
  const struct {
    const char* path;
    const char* inner;
  } cases[] = {
      {"maps/body/door.tga", "maps\\body\\door.tga"},
      {"maps\\\\body\\door.tga", "maps\\body\\door.tga"},
      {"maps\\body. \\door.tga. ", "maps\\body\\door.tga"},
      {"\\models\\car1.4ds\\", "models\\car1.4ds"},
      {"maps\\..\\x", "maps\\..\\x"},  // left for the caller to refuse
      {".\\x", ".\\x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(winpath::InnerPath(c.path), c.inner) << c.path;
}

// Only a full path names the same folder wherever the program runs.
TEST(WinPath, FullPathsOnADriveOrAShare) {
  const struct {
    const char* path;
    bool full;
    bool onDrive;
  } cases[] = {
      {"C:\\Games\\Mafia\\", true, true},
      {"c:/games/mafia", true, true},
      {"C:\\", true, true},
      {"\\\\server\\share\\Mafia", true, false},
      {"\\\\server\\share", true, false},
      {"//server/share/Mafia", true, false},
      {"\\\\?\\C:\\Games\\Mafia", true, false},
      {"\\\\server", false, false},
      {"\\\\server\\", false, false},
      {"\\\\\\share\\Mafia", false, false},  // no server
      {"..\\game", false, false},
      {"game", false, false},
      {"C:game", false, false},  // the drive's current folder
      {"C:", false, false},
      {"\\game", false, false},  // the current drive's root
      {"/game", false, false},
      {"1:\\game", false, false},
      {" C:\\Games", false, false},  // judged as written
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(winpath::IsFullPath(c.path), c.full) << c.path;
    EXPECT_EQ(winpath::IsDrivePath(c.path), c.onDrive) << c.path;
  }
}

}  // namespace
