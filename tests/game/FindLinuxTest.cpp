// Finding the game under Wine on the Linux side: fake home folders in
// memory, as Steam (native, flatpak, snap), Heroic, Lutris, Bottles and
// Wine leave them, and broken or hostile files among them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeFileSystem.h"
#include "game/Find.h"
#include "sys/Registry.h"

namespace {

using test_support::FakeFileSystem;
using Folders = std::vector<std::string>;

// Wine shows the Linux root as drive Z, so /home/deck/ becomes this path; its closing backslash
// lets relative folders be appended directly.
const std::string kHome = "Z:\\home\\deck\\";

// No prefix is set here, so only the default places are searched unless a test sets one, as
// PlainPrefixes does.
sys::wine::Host Deck() {
  sys::wine::Host host;
  host.root = "Z:\\";
  host.home = kHome;
  return host;
}

// A Steam app manifest for app 40990 whose installdir tells the finder which folder under
// steamapps\common holds the game.
std::string Manifest(const std::string& installdir) {
  return "\"AppState\"\n{\n\t\"appid\"\t\t\"40990\"\n\t\"installdir\"\t\t\"" + installdir +
         "\"\n}\n";
}

// Steam's library list since 2021, with Linux paths.
std::string NewList(const std::vector<std::string>& paths) {
  // Libraries are numbered blocks from 0, each with a Linux path and an apps block listing 40990;
  // the finder must map each path onto drive Z, so /mnt/games/SteamLibrary becomes
  // Z:\mnt\games\SteamLibrary\.
  std::string vdf = "\"libraryfolders\"\n{\n";
  for (std::size_t i = 0; i < paths.size(); ++i) {
    vdf += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + paths[i] +
           "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"40990\"\t\t\"1546842112\"\n\t\t}\n\t}\n";
  }
  return vdf + "}\n";
}

// And before.
std::string OldList(const std::vector<std::string>& paths) {
  // The older format numbers libraries from 1 as plain key and value pairs beside a
  // TimeNextStatsReport entry, which must not be taken for a library.
  std::string vdf = "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1623940000\"\n";
  for (std::size_t i = 0; i < paths.size(); ++i)
    vdf += "\t\"" + std::to_string(i + 1) + "\"\t\t\"" + paths[i] + "\"\n";
  return vdf + "}\n";
}

// Each test fills fs and reg, then asks FindGameFolder for the game; loops replace fs per case so
// no case sees another's files.
class FindLinuxTest : public ::testing::Test {
 protected:
  // The game in a library (a Windows path with its closing backslash).
  std::string AddSteamGame(const std::string& library, const std::string& dir = "Mafia") {
    // Writes the manifest and a Game.exe starting with MZ, and returns the install folder with its
    // closing backslash, as the finder is expected to report it.
    fs.AddFile(library + "steamapps\\appmanifest_40990.acf", Manifest(dir));
    const std::string folder = library + "steamapps\\common\\" + dir + "\\";
    fs.AddFile(folder + "Game.exe", "MZ");
    return folder;
  }
  // Passes Deck() as the host, so the Linux-side sources are searched too.
  std::string Found() { return game::FindGameFolder(reg, fs, Deck()); }

  sys::MemoryRegistry reg;
  FakeFileSystem fs;
};

TEST_F(FindLinuxTest, SteamInTheHomeFolderAndItsLibraries) {
  const struct {
    const char* what;
    std::string steam;  // Steam's folder in the home folder
    std::string list;   // its library list, inside it
    // The list's text; empty, like list, when the case has no list.
    std::string vdf;
    std::string library;  // where the game is
    // The expected folder, or empty when nothing must be found.
    std::string found;
  } cases[] = {
      {"native, the game in Steam's own library", ".local\\share\\Steam\\", "", "",
       kHome + ".local\\share\\Steam\\",
       kHome + ".local\\share\\Steam\\steamapps\\common\\Mafia\\"},
      {"Debian's package, a library on another disk", ".steam\\debian-installation\\",
       "steamapps\\libraryfolders.vdf",
       NewList({"/home/deck/.steam/debian-installation", "/mnt/games/SteamLibrary"}),
       "Z:\\mnt\\games\\SteamLibrary\\", "Z:\\mnt\\games\\SteamLibrary\\steamapps\\common\\Mafia\\"},
      {"the Steam Deck's SD card", ".local\\share\\Steam\\", "steamapps\\libraryfolders.vdf",
       NewList({"/home/deck/.local/share/Steam", "/run/media/mmcblk0p1"}),
       "Z:\\run\\media\\mmcblk0p1\\", "Z:\\run\\media\\mmcblk0p1\\steamapps\\common\\Mafia\\"},
      {"flatpak, only its config list", ".var\\app\\com.valvesoftware.Steam\\.local\\share\\Steam\\",
       "config\\libraryfolders.vdf", NewList({"/run/media/deck/SD Karte/"}),
       "Z:\\run\\media\\deck\\SD Karte\\",
       "Z:\\run\\media\\deck\\SD Karte\\steamapps\\common\\Mafia\\"},
      {"flatpak's older place", ".var\\app\\com.valvesoftware.Steam\\data\\Steam\\",
       "steamapps\\libraryfolders.vdf", OldList({"/media/deck/Spiele"}), "Z:\\media\\deck\\Spiele\\",
       "Z:\\media\\deck\\Spiele\\steamapps\\common\\Mafia\\"},
      {"snap", "snap\\steam\\common\\.local\\share\\Steam\\", "", "",
       kHome + "snap\\steam\\common\\.local\\share\\Steam\\",
       kHome + "snap\\steam\\common\\.local\\share\\Steam\\steamapps\\common\\Mafia\\"},
      {"the .steam link", ".steam\\steam\\", "steamapps\\libraryfolders.vdf",
       OldList({"/home/deck/Games"}), kHome + "Games\\",
       kHome + "Games\\steamapps\\common\\Mafia\\"},
      {"no Steam in the home folder", "", "", "", "Z:\\mnt\\games\\", ""},
  };
  for (const auto& c : cases) {
    // A fresh file system per case; reg is never written here, so it stays empty.
    fs = FakeFileSystem();
    // Only the steamapps folder is made, so in the native and snap cases, which have no list,
    // Steam's own folder must serve as a library.
    if (!c.steam.empty()) fs.AddFolder(kHome + c.steam + "steamapps");
    if (!c.list.empty()) fs.AddFile(kHome + c.steam + c.list, c.vdf);
    // In the last case the game still exists under Z:\mnt\games\, but no Steam folder or list
    // leads there, so nothing is found.
    AddSteamGame(c.library);
    EXPECT_EQ(Found(), c.found) << c.what;
  }
}

// Steam's folder names in another letter case, as Linux may have them.
TEST_F(FindLinuxTest, SteamFoldersInAnyLetterCase) {
  // The files use SteamApps and Common while the expected result spells them in lower case, so
  // these folder names must match in any letter case.
  fs.AddFile(kHome + ".local\\share\\Steam\\SteamApps\\libraryfolders.vdf",
             OldList({"/home/deck/Lib"}));
  fs.AddFile(kHome + "Lib\\SteamApps\\appmanifest_40990.acf", Manifest("Mafia"));
  // Only GameV12.exe is present, no Game.exe, and the folder is still taken as the game.
  fs.AddFile(kHome + "Lib\\SteamApps\\Common\\Mafia\\GameV12.exe", "MZ");
  EXPECT_EQ(Found(), kHome + "Lib\\steamapps\\common\\Mafia\\");
}

// What a library list or manifest names is taken only as a plain absolute
// Linux path: the game placed where a hostile one leads is not found.
TEST_F(FindLinuxTest, HostileLibraryPathsAreNotFollowed) {
  // Each path is relative, climbs with . or .., starts at ~, names a drive or a share, mixes in
  // backslashes, or holds a control byte; every doubled backslash in these literals puts two
  // backslashes into the list.
  for (const std::string& path :
       {std::string("/home/deck/../../etc"), std::string("/home/deck/./x/.."), std::string("etc"),
        std::string("~/etc"), std::string("Z:\\\\etc"), std::string("\\\\\\\\server\\\\etc"),
        std::string("/etc\\\\..\\\\x"), std::string("/et\x01" "c")}) {
    fs = FakeFileSystem();
    fs.AddFile(kHome + ".local\\share\\Steam\\config\\libraryfolders.vdf", NewList({path}));
    // Games sit where such paths would lead if followed, at Z:\etc, Z:\x and the home folder's
    // etc, so following any of them would give a non-empty result.
    AddSteamGame("Z:\\etc\\");
    AddSteamGame("Z:\\x\\");
    AddSteamGame("Z:\\home\\deck\\etc\\");
    EXPECT_EQ(Found(), "") << path;
  }
}

// In the first case the header takes 19 characters and the first library block 72, so it ends at
// 91 of the 120 kept and is used, while the second is cut inside. Two thousand open braces, or 2
// MiB of spaces before a valid list, give nothing at all.
TEST_F(FindLinuxTest, BrokenSteamFilesGiveWhatTheyHeldBeforeTheBreak) {
  const std::string steam = kHome + ".local\\share\\Steam\\";
  const struct {
    const char* what;
    std::string vdf;
    std::string found;
  } cases[] = {
      {"cut off after the first library", NewList({"/mnt/a", "/mnt/b"}).substr(0, 120),
       "Z:\\mnt\\a\\steamapps\\common\\Mafia\\"},
      {"nested past the limit",
       std::string(2000, '{') + NewList({"/mnt/a"}), ""},
      {"too large", std::string(2u << 20, ' ') + NewList({"/mnt/a"}), ""},
      {"binary", std::string(1, '\0') + "\x01\xff\"libraryfolders\"{\"1\"", ""},
  };
  for (const auto& c : cases) {
    fs = FakeFileSystem();
    // Steam has no steamapps folder here, so only this list can lead to the library at Z:\mnt\a.
    fs.AddFile(steam + "config\\libraryfolders.vdf", c.vdf);
    AddSteamGame("Z:\\mnt\\a\\");
    EXPECT_EQ(Found(), c.found) << c.what;
  }
}

TEST_F(FindLinuxTest, HeroicsGogInstalls) {
  // Other has a folder but no game file, so the finder must check each install for the game rather
  // than take the first entry.
  const std::string json =
      R"({"installed":[{"install_path":"/home/deck/Games/Heroic/Other","appName":"1"},)"
      R"({"install_path":"/home/deck/Games/Heroic/Mafia","appName":"1207658695"}]})";
  // Heroic's native and flatpak config folders.
  for (const std::string place :
       {".config\\heroic\\", ".var\\app\\com.heroicgameslauncher.hgl\\config\\heroic\\"}) {
    fs = FakeFileSystem();
    fs.AddFile(kHome + place + "gog_store\\installed.json", json);
    fs.AddFolder(kHome + "Games\\Heroic\\Other");
    fs.AddFile(kHome + "Games\\Heroic\\Mafia\\Game.exe", "MZ");
    EXPECT_EQ(Found(), kHome + "Games\\Heroic\\Mafia\\") << place;
  }
  // A path that leaves its folder, and a file too large, name nothing.
  for (const std::string& bad :
       {std::string(R"({"install_path":"/home/deck/x/../Games/Heroic/Mafia"})"),
        std::string(R"({"install_path":"/home/deck/Games/Heroic/Mafia"})") +
            std::string(2u << 20, ' ')}) {
    // The first path climbs out with ..; the second is valid JSON followed by 2 MiB of spaces, so
    // the whole file is turned down.
    fs = FakeFileSystem();
    fs.AddFile(kHome + ".config\\heroic\\gog_store\\installed.json", bad);
    fs.AddFile(kHome + "Games\\Heroic\\Mafia\\Game.exe", "MZ");
    // Only the start is printed, so the padding does not flood the message.
    EXPECT_EQ(Found(), "") << bad.substr(0, 60);
  }
}

TEST_F(FindLinuxTest, LutrisGamesAndBottles) {
  const std::string lutris = kHome + ".local\\share\\lutris\\games\\";
  const std::string prefix = kHome + "Games\\mafia\\drive_c\\";
  // From the top: a Lutris exe gives its folder; a setup exe gives GOG Games in the prefix; a bare
  // prefix in quotes gives the retail Program Files folder; Bottles give their bottle's drive_c;
  // an exe with .. gives nothing.
  const struct {
    const char* what;
    std::string file;  // in the home folder
    std::string content;
    std::string game;  // where the game is
  } cases[] = {
      {"Lutris: the folder of the game's exe", lutris + "mafia-1639.yml",
       "game:\n  exe: /home/deck/Games/mafia/drive_c/Games/Mafia 1.2/GameV12.exe\n"
       "  prefix: /home/deck/Games/mafia\nname: Mafia\n",
       prefix + "Games\\Mafia 1.2\\"},
      {"Lutris's flatpak: a GOG install in its prefix",
       kHome + ".var\\app\\net.lutris.Lutris\\data\\lutris\\games\\mafia.yml",
       "game:\n  exe: setup_mafia.exe\n  prefix: /home/deck/Games/mafia\n",
       prefix + "GOG Games\\Mafia\\"},
      {"Lutris: a retail install in the prefix's Program Files", lutris + "m.yml",
       "game:\n  prefix: '/home/deck/Games/mafia'\n",
       prefix + "Program Files (x86)\\Illusion Softworks\\Mafia\\"},
      {"Bottles", kHome + ".local\\share\\bottles\\bottles\\Mafia\\bottle.yml", "Name: Mafia\n",
       kHome + ".local\\share\\bottles\\bottles\\Mafia\\drive_c\\Program Files\\Mafia\\"},
      {"Bottles' flatpak",
       kHome + ".var\\app\\com.usebottles.bottles\\data\\bottles\\bottles\\Games\\bottle.yml", "",
       kHome +
           ".var\\app\\com.usebottles.bottles\\data\\bottles\\bottles\\Games\\drive_c\\"
           "Program Files (x86)\\GOG Galaxy\\Games\\Mafia\\"},
      {"Lutris: a hostile exe", lutris + "x.yml",
       "game:\n  exe: /home/deck/Games/mafia/drive_c/x/../Games/Mafia 1.2/Game.exe\n",
       ""},
  };
  for (const auto& c : cases) {
    fs = FakeFileSystem();
    fs.AddFile(c.file, c.content);
    // Folders a prefix always has, and a game elsewhere that is not looked for.
    fs.AddFolder(prefix + "Program Files\\Common Files");
    fs.AddFolder(prefix + "windows");
    // A game in the prefix's users folder that no case expects; finding it would mean the search
    // went beyond the places each source names.
    fs.AddFile(prefix + "users\\deck\\Mafia\\Game.exe", "MZ");
    // The hostile case adds no game of its own, so the only candidate is the one under users.
    if (!c.game.empty()) fs.AddFile(c.game + "Game.exe", "MZ");
    EXPECT_EQ(Found(), c.game) << c.what;
  }
}

TEST_F(FindLinuxTest, PlainPrefixes) {
  // rw_data.dll alone marks the folder as the game, with no exe.
  fs.AddFile(kHome + ".wine\\drive_c\\Program Files (x86)\\Mafia\\rw_data.dll", "MZ");
  EXPECT_EQ(Found(), kHome + ".wine\\drive_c\\Program Files (x86)\\Mafia\\");

  fs = FakeFileSystem();
  fs.AddFile("Z:\\srv\\pfx\\drive_c\\GOG Games\\Mafia\\LS3DF.dll", "MZ");
  sys::wine::Host host = Deck();
  // A prefix given on the host is searched as well, here holding only LS3DF.dll.
  host.prefix = "Z:\\srv\\pfx\\";
  EXPECT_EQ(game::FindGameFolder(reg, fs, host), "Z:\\srv\\pfx\\drive_c\\GOG Games\\Mafia\\");
}

// Windows' sources first, then Steam, Heroic, Lutris and Bottles, the
// prefixes last; on Windows (no host) none of the Linux side.
TEST_F(FindLinuxTest, TheFirstSourceWins) {
  // Steam, Heroic and the .wine prefix all hold the game, and Steam is expected to win.
  const std::string steamGame = AddSteamGame(kHome + ".local\\share\\Steam\\");
  fs.AddFile(kHome + ".config\\heroic\\gog_store\\installed.json",
             R"({"install_path":"/home/deck/Heroic/Mafia"})");
  fs.AddFile(kHome + "Heroic\\Mafia\\Game.exe", "MZ");
  fs.AddFile(kHome + ".wine\\drive_c\\GOG Games\\Mafia\\Game.exe", "MZ");
  EXPECT_EQ(Found(), steamGame);
  // Without a host none of the Linux places are looked at, so the same files give nothing.
  EXPECT_EQ(game::FindGameFolder(reg, fs), "");

  fs.AddFile("C:\\GOG Games\\Mafia\\Game.exe", "MZ");
  // A GOG entry in the registry's 32-bit view now wins over Steam, as Windows' sources come first.
  reg.WriteString(sys::RegistryRoot::LocalMachine, "SOFTWARE\\GOG.com\\Games\\1207658695",
                  "gameName", "Mafia", sys::RegistryView::Bits32);
  reg.WriteString(sys::RegistryRoot::LocalMachine, "SOFTWARE\\GOG.com\\Games\\1207658695", "path",
                  "C:\\GOG Games\\Mafia", sys::RegistryView::Bits32);
  EXPECT_EQ(Found(), "C:\\GOG Games\\Mafia\\");

  fs = FakeFileSystem();
  fs.AddFile(kHome + ".config\\heroic\\gog_store\\installed.json",
             R"({"install_path":"/home/deck/Heroic/Mafia"})");
  fs.AddFile(kHome + "Heroic\\Mafia\\Game.exe", "MZ");
  fs.AddFile(kHome + ".wine\\drive_c\\GOG Games\\Mafia\\Game.exe", "MZ");
  // The registry is reset and Steam removed, so Heroic must win over the .wine prefix.
  reg = sys::MemoryRegistry();
  EXPECT_EQ(Found(), kHome + "Heroic\\Mafia\\");
}

TEST_F(FindLinuxTest, StartPathWithinGivesTheFoundFolder) {
  const std::string steamGame = AddSteamGame(kHome + ".local\\share\\Steam\\");
  // No files exist under the given C:\Program Files\Mafia\, and with the host the Steam install
  // found on the Linux side is returned.
  EXPECT_EQ(game::StartPathWithin(60000, "C:\\Program Files\\Mafia\\", reg, fs, Deck()), steamGame);
  // An empty path with no host gives an empty result.
  EXPECT_EQ(game::StartPathWithin(60000, "", reg, fs, {}), "");
}

}  // namespace
