// Finding the game through each source, with the registry and the disk in
// memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FakeFileSystem.h"
#include "game/Find.h"
#include "sys/Errors.h"
#include "sys/Registry.h"

namespace {

using sys::RegistryRoot;
using sys::RegistryView;
using test_support::FakeFileSystem;
using Folders = std::vector<std::string>;

// The design's own path: StartPath returns it when it holds the game and also when no other source
// does.
const std::string kDesign = "C:\\Program Files\\Mafia\\";
const std::string kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Library list in the older flat format, in which numbered keys hold the paths directly beside
// unrelated keys such as TimeNextStatsReport and ContentStatsID.
const char* const kOldLibraries = R"("LibraryFolders"
{
	"TimeNextStatsReport"		"1623940000"
	"ContentStatsID"		"-4383548395098450829"
	"1"		"D:\\SteamLibrary"
	"2"		"E:\\Spiele\\Steam"
}
)";

// Library list in the newer format, in which each numbered block holds a path. The apps lists do
// not name 40990 for Steam's own folder, yet the tests still find the game there by its manifest.
const char* const kNewLibraries = R"("libraryfolders"
{
	"contentstatsid"		"-4383548395098450829"
	"0"
	{
		"path"		"C:\\Program Files (x86)\\Steam"
		"label"		""
		"apps"
		{
			"228980"		"405413538"
		}
	}
	"1"
	{
		"path"		"E:\\Spiele\\Steam"
		"label"		""
		"apps"
		{
			"40990"		"1546842112"
		}
	}
}
)";

// Builds an app manifest for app 40990. The install folder is inserted unescaped, so the key-value
// reader decodes any backslash escapes in it.
std::string Manifest(const std::string& installdir) {
  return "\"AppState\"\n{\n\t\"appid\"\t\t\"40990\"\n\t\"name\"\t\t\"Mafia\"\n"
         "\t\"StateFlags\"\t\t\"4\"\n\t\"installdir\"\t\t\"" +
         installdir + "\"\n}\n";
}

// Each test works on an in-memory registry and a fake file system. Tests that loop reset both
// before each case so that no entry carries over.
class FindTest : public ::testing::Test {
 protected:
  // A folder that holds the game: its program or one of its engine files.
  void AddGame(const std::string& folder, const char* file = "Game.exe") {
    fs.AddFile(folder + file, "MZ");
  }
  // Writes a GOG entry under HKLM, in the 32-bit view unless another view is given.
  void AddGog(const std::string& id, const std::string& name, const std::string& path,
              RegistryView view = RegistryView::Bits32) {
    const std::string key = "SOFTWARE\\GOG.com\\Games\\" + id;
    reg.WriteString(RegistryRoot::LocalMachine, key, "gameName", name, view);
    reg.WriteString(RegistryRoot::LocalMachine, key, "path", path, view);
  }
  // Writes a Windows uninstall entry with its display name and install location.
  void AddUninstall(RegistryRoot root, RegistryView view, const std::string& id,
                    const std::string& name, const std::string& location) {
    reg.WriteString(root, kUninstall + id, "DisplayName", name, view);
    reg.WriteString(root, kUninstall + id, "InstallLocation", location, view);
  }
  // SteamPath is written in the default view, which is where Steam's own path is looked for under
  // the current user.
  void SetSteamPath(const std::string& path) {
    reg.WriteString(RegistryRoot::CurrentUser, "Software\\Valve\\Steam", "SteamPath", path);
  }

  sys::MemoryRegistry reg;
  FakeFileSystem fs;
};

TEST_F(FindTest, LastInstallationIsRememberedPerUser) {
  // A fresh registry yields no remembered folder; after a success code of 0 the folder is read
  // back from the per-user settings key.
  EXPECT_EQ(game::LastInstallFolders(reg), Folders{});
  ASSERT_EQ(game::RememberGameFolder(reg, "D:\\Hry\\Mafia\\"), 0u);
  EXPECT_EQ(reg.ReadString(RegistryRoot::CurrentUser, "Software\\Quorrel", "GameFolder"),
            "D:\\Hry\\Mafia\\");
  EXPECT_EQ(game::LastInstallFolders(reg), Folders{"D:\\Hry\\Mafia\\"});
}

// A relative folder would name another one once the wizard starts from
// elsewhere: it is not kept, and the last full one stays.
TEST_F(FindTest, OnlyAFullGameFolderIsRemembered) {
  // Drive-absolute and UNC folders are kept. Relative, drive-relative (D:Mafia), root-relative
  // (\Mafia) and empty folders return kErrorBadPathname.
  const struct {
    const char* folder;
    unsigned code;
  } cases[] = {
      {"D:\\Hry\\Mafia\\", 0},
      {"\\\\server\\games\\Mafia\\", 0},
      {"Mafia\\", sys::kErrorBadPathname},
      {"..\\Mafia\\", sys::kErrorBadPathname},
      {"D:Mafia\\", sys::kErrorBadPathname},
      {"\\Mafia\\", sys::kErrorBadPathname},
      {"", sys::kErrorBadPathname},
  };
  for (const auto& c : cases) {
    reg = sys::MemoryRegistry();
    // A full folder is stored first, so a rejected one can be seen to leave it in place.
    game::RememberGameFolder(reg, "E:\\Last\\");
    EXPECT_EQ(game::RememberGameFolder(reg, c.folder), c.code) << c.folder;
    EXPECT_EQ(
        reg.ReadString(RegistryRoot::CurrentUser, game::kSettingsKey, game::kLastGameFolderValue),
        c.code == 0 ? c.folder : "E:\\Last\\")
        << c.folder;
  }
}

TEST_F(FindTest, GogKeysOfTheGameInThe32BitView) {
  AddGog("1207658695", "Mafia", "C:\\GOG Games\\Mafia");
  AddGog("1207658696", "Mafia II", "C:\\GOG Games\\Mafia II");
  // The name matches after trimming blanks and in any letter case; "Mafia II" does not match.
  AddGog("1207658697", " mafia ", "D:\\GOG\\Mafia\\");
  // Entries in the 64-bit view are ignored, and so is the key below that has no path.
  AddGog("1207658698", "Mafia", "E:\\Elsewhere\\Mafia", RegistryView::Bits64);
  reg.WriteString(RegistryRoot::LocalMachine, "SOFTWARE\\GOG.com\\Games\\1", "gameName", "Mafia",
                  RegistryView::Bits32);  // no path
  Folders found = game::GogFolders(reg);
  // Sorted because only the set of folders is checked. Each folder ends in exactly one backslash.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (Folders{"C:\\GOG Games\\Mafia\\", "D:\\GOG\\Mafia\\"}));
}

TEST_F(FindTest, SteamLibrariesOfBothFormats) {
  struct Case {
    const char* what;
    std::string steamPath;  // HKCU SteamPath as Steam writes it
    std::string list;       // where libraryfolders.vdf is, inside Steam's folder
    std::string libraries;  // its text
    Folders manifests;      // libraries that hold the game's manifest
    Folders found;
  };
  const std::string steam = "C:\\Program Files (x86)\\Steam\\";
  const Case cases[] = {
      {"the game in Steam's own folder, as Steam spells it",
       "c:/program files (x86)/steam",
       "steamapps",
       "",
       {steam},
       {"c:\\program files (x86)\\steam\\steamapps\\common\\Mafia\\"}},
      {"old list",
       "C:/Program Files (x86)/Steam",
       "steamapps",
       kOldLibraries,
       {"E:\\Spiele\\Steam\\"},
       {"E:\\Spiele\\Steam\\steamapps\\common\\Mafia\\"}},
      {"new list",
       "C:/Program Files (x86)/Steam",
       "steamapps",
       kNewLibraries,
       {"E:\\Spiele\\Steam\\", steam},
       {steam + "steamapps\\common\\Mafia\\", "E:\\Spiele\\Steam\\steamapps\\common\\Mafia\\"}},
      {"list in config",
       "C:/Program Files (x86)/Steam",
       "config",
       kNewLibraries,
       {"E:\\Spiele\\Steam\\"},
       {"E:\\Spiele\\Steam\\steamapps\\common\\Mafia\\"}},
      {"broken list",
       "C:/Program Files (x86)/Steam",
       "steamapps",
       std::string(kOldLibraries).substr(0, 140),
       {"D:\\SteamLibrary\\", "E:\\Spiele\\Steam\\"},
       {"D:\\SteamLibrary\\steamapps\\common\\Mafia\\"}},
      {"no manifest anywhere", "C:/Program Files (x86)/Steam", "steamapps", kOldLibraries, {}, {}},
  };
  for (const Case& c : cases) {
    reg = sys::MemoryRegistry();
    fs = FakeFileSystem();
    SetSteamPath(c.steamPath);
    fs.AddFolder(steam + "steamapps");
    // With no list text, no library file is created at all.
    if (!c.libraries.empty()) fs.AddFile(steam + c.list + "\\libraryfolders.vdf", c.libraries);
    for (const std::string& library : c.manifests) {
      fs.AddFile(library + "steamapps\\appmanifest_40990.acf", Manifest("Mafia"));
    }
    EXPECT_EQ(game::SteamFolders(reg, fs), c.found) << c.what;
  }
}

TEST_F(FindTest, SteamManifestsNameOnlyAFolderInsideTheLibrary) {
  const std::string steam = "C:\\Steam\\";
  const struct {
    std::string manifest;
    Folders found;
  } cases[] = {
      {Manifest("Mafia"), {steam + "steamapps\\common\\Mafia\\"}},
      {Manifest(" Mafia 1 "), {steam + "steamapps\\common\\Mafia 1\\"}},
      {Manifest(".."), {}},
      {Manifest("..\\\\..\\\\Windows"), {}},
      {Manifest("C:/Windows"), {}},
      {Manifest(""), {}},
      {Manifest("Mafia").substr(0, 60), {}},  // cut off before installdir
      {"\"AppState\" { \"installdir\" \"Mafia\" \"name", {steam + "steamapps\\common\\Mafia\\"}},
      {std::string(2u << 20, ' ') + Manifest("Mafia"), {}},  // too large for Steam's file
  };
  for (const auto& c : cases) {
    reg = sys::MemoryRegistry();
    fs = FakeFileSystem();
    // Here Steam is found through HKLM InstallPath in the 32-bit view instead of the per-user
    // SteamPath.
    reg.WriteString(RegistryRoot::LocalMachine, "SOFTWARE\\Valve\\Steam", "InstallPath",
                    "C:\\Steam", RegistryView::Bits32);
    fs.AddFile(steam + "steamapps\\appmanifest_40990.acf", c.manifest);
    EXPECT_EQ(game::SteamFolders(reg, fs), c.found) << c.manifest.substr(0, 80);
  }
}

TEST_F(FindTest, UninstallKeysOfBothViewsAndTheUser) {
  AddUninstall(RegistryRoot::LocalMachine, RegistryView::Bits32, "Mafia 1.0", "Mafia",
               "C:\\Illusion Softworks\\Mafia");
  // The surrounding quotes in this location are removed.
  AddUninstall(RegistryRoot::LocalMachine, RegistryView::Bits64, "{ABC}", "Mafia",
               "\"D:\\Games\\Mafia\\\"");
  // The display name matches in any letter case.
  AddUninstall(RegistryRoot::CurrentUser, RegistryView::Own, "mafia", "MAFIA", "E:\\Mafia");
  AddUninstall(RegistryRoot::LocalMachine, RegistryView::Bits32, "Mafia II", "Mafia II",
               "C:\\Mafia II");
  // A matching name with an empty location gives no folder, and "Mafia II" is not the game.
  AddUninstall(RegistryRoot::LocalMachine, RegistryView::Bits32, "Other", "Mafia", "");
  EXPECT_EQ(game::UninstallFolders(reg),
            (Folders{"C:\\Illusion Softworks\\Mafia\\", "D:\\Games\\Mafia\\", "E:\\Mafia\\"}));
}

TEST_F(FindTest, OnlyPathsOnADriveAreCandidates) {
  const struct {
    const char* path;
    const char* folder;  // nullptr: not taken
  } cases[] = {
      {"D:\\Mafia", "D:\\Mafia\\"},
      {"  D:/Spiele/Mafia/ ", "D:\\Spiele\\Mafia\\"},
      {"\\\\server\\share\\Mafia", nullptr},
      {"Mafia", nullptr},
      {"\\Mafia", nullptr},
      {"D:Mafia", nullptr},
      {"D:\\Ma\nfia", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    reg = sys::MemoryRegistry();
    // Written there by hand or by an older wizard, which kept any folder.
    reg.WriteString(RegistryRoot::CurrentUser, game::kSettingsKey, game::kLastGameFolderValue,
                    c.path);
    EXPECT_EQ(game::LastInstallFolders(reg), c.folder ? Folders{c.folder} : Folders{}) << c.path;
  }
}

// The sources in their order, each taken only when its folder holds the
// game; the design's path stays when it holds the game itself or nothing
// else does.
TEST_F(FindTest, StartPathIsTheFirstFolderThatHoldsTheGame) {
  const std::string last = "D:\\Last\\";
  const std::string gog = "D:\\GOG\\Mafia\\";
  const std::string steamGame = "D:\\Steam\\steamapps\\common\\Mafia\\";
  const std::string uninstalled = "D:\\Uninstall\\Mafia\\";
  const struct {
    const char* what;
    Folders games;  // the folders that hold the game
    std::string start;
  } cases[] = {
      {"every source", {kDesign, last, gog, steamGame, uninstalled}, kDesign},
      {"all but the design's", {last, gog, steamGame, uninstalled}, last},
      {"GOG first", {gog, steamGame, uninstalled}, gog},
      {"Steam next", {steamGame, uninstalled}, steamGame},
      {"Windows' list last", {uninstalled}, uninstalled},
      {"none", {}, kDesign},
  };
  for (const auto& c : cases) {
    reg = sys::MemoryRegistry();
    fs = FakeFileSystem();
    // Every source names its folder in every case; only the game files placed below decide which
    // one is taken.
    game::RememberGameFolder(reg, last);
    AddGog("1207658695", "Mafia", gog);
    SetSteamPath("D:/Steam");
    fs.AddFile("D:\\Steam\\steamapps\\appmanifest_40990.acf", Manifest("Mafia"));
    AddUninstall(RegistryRoot::CurrentUser, RegistryView::Own, "Mafia", "Mafia", uninstalled);
    for (const std::string& folder : {kDesign, last, gog, steamGame, uninstalled}) {
      fs.AddFolder(folder + "maps");  // data alone is no game
    }
    for (const std::string& folder : c.games) AddGame(folder);
    EXPECT_EQ(game::StartPath(kDesign, reg, fs), c.start) << c.what;
  }
}

TEST_F(FindTest, ProgramOrEngineMakesTheGame) {
  const std::string folder = "D:\\Mafia\\";
  for (const char* file : {"Game.exe", "GameV12.exe", "LS3DF.dll", "rw_data.dll", "game.EXE"}) {
    fs = FakeFileSystem();
    AddGame(folder, file);
    // The remembered folder is rewritten each round; since reg is not reset, it stays the same
    // folder throughout.
    game::RememberGameFolder(reg, folder);
    EXPECT_EQ(game::FindGameFolder(reg, fs), folder) << file;
  }
  fs = FakeFileSystem();
  // The folder is still remembered here, so the empty result comes from its contents: a folder
  // named Game.exe and an unrelated program do not make the game.
  fs.AddFolder(folder + "Game.exe");  // a folder of that name is no program
  fs.AddFile(folder + "Setup.exe");
  EXPECT_EQ(game::FindGameFolder(reg, fs), "");
}

}  // namespace
