#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "FakeFileSystem.h"
#include "InstallRequests.h"
#include "install/Install.h"
#include "sys/Errors.h"

namespace install {

bool operator==(const Failure& a, const Failure& b) {
  return a.destination == b.destination && a.source == b.source && a.code == b.code;
}
std::ostream& operator<<(std::ostream& os, const Failure& f) {
  return os << "{" << f.destination << " <- " << f.source << ", " << f.code << "}";
}

}  // namespace install

namespace {

using install::Failure;
using install::InstallFiles;
using install::InstallRequest;
using test_support::FakeFileSystem;
using Log = std::vector<std::string>;

const std::string G = "C:\\Games\\Mafia\\";
const std::string P = "D:\\Mod\\";

// A package with everything: two models, two textures, two colours, the five
// sounds and a vehicles.bin.
void AddPackage(FakeFileSystem& fs) {
  fs.AddFile(P + "models\\car.4ds", "pkg model");
  fs.AddFile(P + "models\\car_extra.4ds", "pkg extra");
  fs.AddFile(P + "maps\\body.bmp", "pkg body");
  fs.AddFile(P + "maps\\glass.bmp", "pkg glass");
  fs.AddFile(P + "color\\blue.bmp", "pkg blue");
  fs.AddFile(P + "color\\red.bmp", "pkg red");
  for (const char* name : {"on", "off", "0", "1", "horn"}) {
    fs.AddFile(P + "sounds\\" + name + ".wav", std::string("pkg ") + name);
  }
  fs.AddFile(P + "tables\\vehicles.bin", "pkg vehicles");
}

// A game that holds every file the package replaces.
void AddFullGame(FakeFileSystem& fs) {
  fs.AddFile(G + "models\\car1.4ds", "game car1");
  fs.AddFile(G + "models\\car1_lod.4ds", "game car1_lod");
  fs.AddFile(G + "models\\car1_wreck.4ds", "game car1_wreck");
  fs.AddFile(G + "maps\\body.bmp", "game body");
  fs.AddFile(G + "sounds\\car_on.wav", "game on");
  fs.AddFile(G + "sounds\\horn_x.wav", "game horn");
  fs.AddFile(G + "tables\\vehicles.bin", "game vehicles");
}

// Everything asked for: backup, a colour entry, sounds and vehicles.bin.
InstallRequest FullRequest() { return test_support::FullRequest(G, P); }

std::string Copy(const std::string& from, const std::string& to) {
  return "copy " + from + " -> " + to;
}
std::string Keep(const std::string& from, const std::string& to) {
  return "keep " + from + " -> " + to;
}

// The installing copies after the model backups, for a game that has its
// models and maps folders.
Log InstallCopies() {
  return {Copy(P + "models\\car.4ds", G + "models\\car1.4ds"),
          Copy(P + "models\\car.4ds", G + "models\\car1_lod.4ds"),
          Copy(P + "models\\car_extra.4ds", G + "models\\car1_wreck.4ds"),
          Copy(P + "maps\\body.bmp", G + "maps\\body.bmp"),
          Copy(P + "maps\\glass.bmp", G + "maps\\glass.bmp"),
          Copy(P + "color\\red.bmp", G + "maps\\body.bmp")};
}
Log SoundCopies() {
  return {Copy(P + "sounds\\on.wav", G + "sounds\\car_on.wav"),
          Copy(P + "sounds\\off.wav", G + "sounds\\car_off.wav"),
          Copy(P + "sounds\\0.wav", G + "sounds\\car_0.wav"),
          Copy(P + "sounds\\1.wav", G + "sounds\\car_1.wav"),
          Copy(P + "sounds\\horn.wav", G + "sounds\\horn_x.wav")};
}
Log Join(std::initializer_list<Log> parts) {
  Log all;
  for (const Log& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Full run into a game that has everything, and into one that has nothing
// but its own folder: every file lands where it belongs, in step order, each
// backup before the copy that overwrites its file.
Log FullGameLog() {
  return Join({{"mkdir " + G + "install_backup",
                Keep(G + "models\\car1.4ds", G + "install_backup\\car1.4ds"),
                Keep(G + "models\\car1_lod.4ds", G + "install_backup\\car1_lod.4ds"),
                Keep(G + "models\\car1_wreck.4ds", G + "install_backup\\car1_wreck.4ds"),
                Keep(G + "maps\\body.bmp", G + "install_backup\\body.bmp")},
               InstallCopies(),
               {Keep(G + "sounds\\car_on.wav", G + "install_backup\\car_on.wav"),
                Keep(G + "sounds\\horn_x.wav", G + "install_backup\\horn_x.wav")},
               SoundCopies(),
               {Keep(G + "tables\\vehicles.bin", G + "install_backup\\vehicles.bin"),
                Copy(P + "tables\\vehicles.bin", G + "tables\\vehicles.bin")}});
}
Log EmptyGameLog() {
  return Join(
      {{"mkdir " + G + "install_backup", "mkdir " + G + "models", "mkdir " + G + "maps"},
       InstallCopies(),
       {"mkdir " + G + "sounds"},
       SoundCopies(),
       {"mkdir " + G + "tables", Copy(P + "tables\\vehicles.bin", G + "tables\\vehicles.bin")}});
}

TEST(InstallFullRun, CopiesInStepOrder) {
  struct Case {
    const char* name;
    bool fullGame;
    Log expected;
  };
  const Case cases[] = {{"full game", true, FullGameLog()}, {"empty game", false, EmptyGameLog()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem fs;
    AddPackage(fs);
    fs.AddFolder(G);
    if (c.fullGame) AddFullGame(fs);

    EXPECT_TRUE(InstallFiles(FullRequest(), fs).empty());
    EXPECT_EQ(fs.log(), c.expected);

    EXPECT_EQ(fs.Content(G + "models\\car1.4ds"), "pkg model");
    EXPECT_EQ(fs.Content(G + "models\\car1_lod.4ds"), "pkg model");
    EXPECT_EQ(fs.Content(G + "models\\car1_wreck.4ds"), "pkg extra");
    EXPECT_EQ(fs.Content(G + "maps\\body.bmp"), "pkg red");
    EXPECT_EQ(fs.Content(G + "maps\\glass.bmp"), "pkg glass");
    EXPECT_EQ(fs.Content(G + "sounds\\horn_x.wav"), "pkg horn");
    EXPECT_EQ(fs.Content(G + "tables\\vehicles.bin"), "pkg vehicles");
    EXPECT_FALSE(fs.Content(G + "install_backup\\vehicles.bak"));
    if (c.fullGame) {
      EXPECT_EQ(fs.Content(G + "install_backup\\car1.4ds"), "game car1");
      EXPECT_EQ(fs.Content(G + "install_backup\\car1_lod.4ds"), "game car1_lod");
      EXPECT_EQ(fs.Content(G + "install_backup\\car1_wreck.4ds"), "game car1_wreck");
      EXPECT_EQ(fs.Content(G + "install_backup\\body.bmp"), "game body");
      EXPECT_FALSE(fs.Content(G + "install_backup\\glass.bmp"));  // the game had none
      EXPECT_EQ(fs.Content(G + "install_backup\\car_on.wav"), "game on");
      EXPECT_EQ(fs.Content(G + "install_backup\\vehicles.bin"), "game vehicles");
    }
  }
}

// A folder that cannot be created ends the run at its step with the system's
// code: the log is the empty-game run cut after that folder's creation.
TEST(InstallFolderError, StopsAtTheFolder) {
  struct Case {
    const char* folder;
    bool fileInTheWay;  // else the creation is refused
    unsigned code;
    const char* text;
  };
  const Case cases[] = {
      {"install_backup", true, sys::kErrorAlreadyExists, "I/O-Fehler 183"},
      {"models", true, sys::kErrorAlreadyExists, "I/O-Fehler 183"},
      {"maps", false, sys::kErrorAccessDenied, "Dateizugriff verweigert"},
      {"sounds", true, sys::kErrorAlreadyExists, "I/O-Fehler 183"},
      {"tables", false, sys::kErrorDiskFull, "I/O-Fehler 112"},
  };
  const Log full = EmptyGameLog();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    FakeFileSystem fs;
    AddPackage(fs);
    fs.AddFolder(G);
    if (c.fileInTheWay) {
      fs.AddFile(G + c.folder, "in the way");
    } else {
      fs.FailMakeFolder(G + c.folder, c.code);
    }

    try {
      InstallFiles(FullRequest(), fs);
      ADD_FAILURE() << "no error";
    } catch (const sys::InOutError& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_STREQ(e.what(), c.text);
    }
    const auto cut = std::find(full.begin(), full.end(), "mkdir " + G + c.folder);
    ASSERT_NE(cut, full.end());
    EXPECT_EQ(fs.log(), Log(full.begin(), cut + 1));
  }
}

TEST(InstallPaths, GamePathWithoutClosingBackslashFillsFoldersBesideIt) {
  FakeFileSystem fs;
  AddPackage(fs);
  fs.AddFolder("C:\\Games\\Mafia");
  InstallRequest r = FullRequest();
  r.gamePath = "C:\\Games\\Mafia";
  r.backupModels = r.installSounds = r.backupSounds = false;
  r.installVehicles = r.backupVehicles = false;

  EXPECT_TRUE(InstallFiles(r, fs).empty());
  EXPECT_TRUE(fs.IsFolder("C:\\Games\\Mafiamodels"));
  EXPECT_TRUE(fs.IsFolder("C:\\Games\\Mafiamaps"));
  EXPECT_EQ(fs.Content("C:\\Games\\Mafiamodels\\car1.4ds"), "pkg model");
  EXPECT_EQ(fs.Content("C:\\Games\\Mafiamaps\\glass.bmp"), "pkg glass");
  EXPECT_TRUE(fs.ListFolders("C:\\Games\\Mafia").empty());
}

// Texture lines and the colour choice decide what lands in maps\.
TEST(InstallTextures, TextureLinesAndColourChoice) {
  struct Case {
    const char* name;
    std::vector<std::string> textures;
    bool colourOffered;
    int colourIndex;
    const char* colourName;
    Log mapsCopies;  // sources -> destination names, in order
  };
  const auto tex = [](const std::string& n) { return Copy(P + "maps\\" + n, G + "maps\\" + n); };
  const auto col = [](const std::string& c, const std::string& n) {
    return Copy(P + "color\\" + c, G + "maps\\" + n);
  };
  const Case cases[] = {
      {"five lines: two textures",
       {"body.bmp", "glass.bmp"},
       false,
       -1,
       "",
       {tex("body.bmp"), tex("glass.bmp")}},
      {"three lines: none", {}, false, -1, "", {}},
      {"blank line skipped", {"", "glass.bmp"}, false, -1, "", {tex("glass.bmp")}},
      {"blanks inside a name kept", {"my body.bmp "}, false, -1, "", {tex("my body.bmp ")}},
      {"colour Standard",
       {"body.bmp", "glass.bmp"},
       true,
       0,
       "Standard",
       {tex("body.bmp"), tex("glass.bmp"), tex("body.bmp")}},
      {"colour typed over (-1)",
       {"body.bmp", "glass.bmp"},
       true,
       -1,
       "",
       {tex("body.bmp"), tex("glass.bmp")}},
      {"colour entry",
       {"body.bmp", "glass.bmp"},
       true,
       1,
       "blue.bmp",
       {tex("body.bmp"), tex("glass.bmp"), col("blue.bmp", "body.bmp")}},
      {"colour entry without textures", {}, true, 2, "red.bmp", {}},
      {"colour entry, first line blank", {"", "glass.bmp"}, true, 2, "red.bmp", {tex("glass.bmp")}},
      {"colour box not shown", {"body.bmp"}, false, 2, "red.bmp", {tex("body.bmp")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem fs;
    AddPackage(fs);
    fs.AddFile(P + "maps\\my body.bmp ", "pkg my body");
    fs.AddFolder(G + "models");
    fs.AddFolder(G + "maps");
    InstallRequest r = FullRequest();
    r.backupModels = r.installSounds = r.backupSounds = false;
    r.installVehicles = r.backupVehicles = false;
    r.textureNames = c.textures;
    r.colourOffered = c.colourOffered;
    r.colourIndex = c.colourIndex;
    r.colourName = c.colourName;

    EXPECT_TRUE(InstallFiles(r, fs).empty());
    const Log& log = fs.log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(Log(log.begin() + 3, log.end()), c.mapsCopies);  // after the three models
  }
}

// Sounds and vehicles.bin: backups only of game files that exist, installs
// only of package files that exist, nothing for a slot without a name.
TEST(InstallOptional, OnlyExistingFilesAndNamedSlots) {
  FakeFileSystem fs;
  fs.AddFile(P + "models\\car.4ds", "pkg model");
  fs.AddFile(P + "sounds\\on.wav", "pkg on");
  fs.AddFile(P + "sounds\\off.wav", "pkg off");
  fs.AddFile(P + "sounds\\horn.wav", "pkg horn");
  fs.AddFolder(P + "tables");
  fs.AddFile(G + "sounds\\s_on.wav", "game on");
  fs.AddFile(G + "sounds\\s_0.wav", "game 0");
  fs.AddFile(G + "tables\\vehicles.bin", "game vehicles");
  fs.AddFolder(G + "models");
  fs.AddFolder(G + "maps");
  InstallRequest r = FullRequest();
  r.extraModelSource.clear();
  r.textureNames.clear();
  r.backupModels = false;
  r.car.TargetSoundOn = "s_on.wav";
  r.car.TargetSoundOff = "";
  r.car.TargetSound0 = "s_0.wav";
  r.car.TargetSound1 = "s_1.wav";
  r.car.TargetHorn = "";

  EXPECT_TRUE(InstallFiles(r, fs).empty());
  const Log expected = {
      Copy(P + "models\\car.4ds", G + "models\\car1.4ds"),
      Copy(P + "models\\car.4ds", G + "models\\car1_lod.4ds"),
      "mkdir " + G + "install_backup",
      Keep(G + "sounds\\s_on.wav", G + "install_backup\\s_on.wav"),
      Keep(G + "sounds\\s_0.wav", G + "install_backup\\s_0.wav"),
      Copy(P + "sounds\\on.wav", G + "sounds\\s_on.wav"),
      Keep(G + "tables\\vehicles.bin", G + "install_backup\\vehicles.bin"),
  };
  EXPECT_EQ(fs.log(), expected);
  EXPECT_EQ(fs.Content(G + "tables\\vehicles.bin"), "game vehicles");
}

// Copies that were meant to land and did not are listed, and the game file
// they were meant to replace is left as it was.
TEST(InstallFailures, FailedCopiesAreListed) {
  struct Case {
    const char* name;
    std::function<void(FakeFileSystem&, InstallRequest&)> arrange;
    std::vector<Failure> expected;
    const char* checkFile;  // a game file and what it must hold afterwards
    const char* checkContent;
  };
  const Case cases[] = {
      {"texture the package lacks",
       [](FakeFileSystem&, InstallRequest& r) { r.textureNames.push_back("tyre.bmp"); },
       {{G + "maps\\tyre.bmp", P + "maps\\tyre.bmp", sys::kErrorFileNotFound}},
       nullptr,
       nullptr},
      {"missing model source",
       [](FakeFileSystem&, InstallRequest& r) { r.modelSource = P + "models\\gone.4ds"; },
       {{G + "models\\car1.4ds", P + "models\\gone.4ds", sys::kErrorFileNotFound},
        {G + "models\\car1_lod.4ds", P + "models\\gone.4ds", sys::kErrorFileNotFound}},
       "models\\car1.4ds",
       "game car1"},
      {"write-protected game model",
       [](FakeFileSystem& fs, InstallRequest&) {
         fs.AddFile(G + "models\\car1_wreck.4ds", "game car1_wreck");
         fs.SetReadOnly(G + "models\\car1_wreck.4ds");
       },
       {{G + "models\\car1_wreck.4ds", P + "models\\car_extra.4ds", sys::kErrorAccessDenied}},
       "models\\car1_wreck.4ds",
       "game car1_wreck"},
      {"disk full",
       [](FakeFileSystem& fs, InstallRequest&) {
         fs.AddFile(P + "tables\\vehicles.bin", std::string(1000, 'v'));
         fs.SetCapacity(1500);
       },
       {{G + "tables\\vehicles.bin", P + "tables\\vehicles.bin", sys::kErrorDiskFull}},
       "tables\\vehicles.bin",
       "game vehicles"},
      {"one target twice, listed once",
       [](FakeFileSystem& fs, InstallRequest& r) {
         r.car.TargetModel2 = "CAR1.4ds";
         fs.FailWrite(G + "models\\car1.4ds", sys::kErrorSharingViolation);
       },
       {{G + "models\\CAR1.4ds", P + "models\\car.4ds", sys::kErrorSharingViolation}},
       "models\\car1.4ds",
       "game car1"},
      {"Standard colour repeating a failed texture, listed once",
       [](FakeFileSystem& fs, InstallRequest& r) {
         r.colourIndex = 0;
         fs.FailWrite(G + "maps\\body.bmp", sys::kErrorAccessDenied);
       },
       {{G + "maps\\body.bmp", P + "maps\\body.bmp", sys::kErrorAccessDenied}},
       "maps\\body.bmp",
       "game body"},
      {"missing colour file keeps the package's texture",
       [](FakeFileSystem&, InstallRequest& r) { r.colourName = "green.bmp"; },
       {{G + "maps\\body.bmp", P + "color\\green.bmp", sys::kErrorFileNotFound}},
       "maps\\body.bmp",
       "pkg body"},
      {"colour entry landing where the texture copy failed",
       [](FakeFileSystem&, InstallRequest& r) { r.textureNames = {"tyre.bmp"}; },
       {},
       "maps\\tyre.bmp",
       "pkg red"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem fs;
    AddPackage(fs);
    fs.AddFolder(G);
    AddFullGame(fs);
    InstallRequest r = FullRequest();
    r.backupModels = false;
    c.arrange(fs, r);

    EXPECT_EQ(InstallFiles(r, fs), c.expected);
    if (c.checkFile != nullptr) {
      EXPECT_EQ(fs.Content(G + c.checkFile), c.checkContent);
    }
    EXPECT_EQ(fs.Content(G + "sounds\\car_0.wav"), "pkg 0");  // the run went on
  }
}

// A game file whose backup failed is not overwritten; the skipped copy is
// listed with the backup's code, and the rest of the run goes on.
TEST(InstallFailures, NoOverwriteAfterFailedBackup) {
  struct Case {
    const char* gameFile;
    const char* backupName;
    const char* source;
  };
  const Case cases[] = {
      {"models\\car1_lod.4ds", "car1_lod.4ds", "models\\car.4ds"},
      {"sounds\\horn_x.wav", "horn_x.wav", "sounds\\horn.wav"},
      {"tables\\vehicles.bin", "vehicles.bin", "tables\\vehicles.bin"},
      // The texture and then the colour variant were meant to land on it.
      {"maps\\body.bmp", "body.bmp", "color\\red.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gameFile);
    FakeFileSystem fs;
    AddPackage(fs);
    fs.AddFolder(G);
    AddFullGame(fs);
    const std::string game = G + c.gameFile;
    const std::string backup = G + "install_backup\\" + c.backupName;
    fs.FailWrite(backup, sys::kErrorDiskFull);
    const std::optional<std::string> before = fs.Content(game);

    const std::vector<Failure> expected = {{backup, game, sys::kErrorDiskFull},
                                           {game, P + c.source, sys::kErrorDiskFull}};
    EXPECT_EQ(InstallFiles(FullRequest(), fs), expected);
    EXPECT_EQ(fs.Content(game), before);
    EXPECT_EQ(fs.Content(G + "models\\car1.4ds"), "pkg model");
    EXPECT_EQ(fs.Content(G + "install_backup\\car1.4ds"), "game car1");
    for (const std::string& line : fs.log()) {
      const bool copiesOntoIt = line.rfind("copy ", 0) == 0 && line.size() >= game.size() &&
                                line.compare(line.size() - game.size(), game.size(), game) == 0;
      EXPECT_FALSE(copiesOntoIt) << line;
    }
  }
}

// The first backup is the game's own file; later installs keep it.
TEST(InstallBackups, FirstBackupSurvivesLaterInstalls) {
  FakeFileSystem fs;
  AddPackage(fs);
  fs.AddFolder(G);
  AddFullGame(fs);
  EXPECT_TRUE(InstallFiles(FullRequest(), fs).empty());
  fs.ClearLog();
  EXPECT_TRUE(InstallFiles(FullRequest(), fs).empty());

  const Log& log = fs.log();
  EXPECT_NE(std::find(log.begin(), log.end(),
                      Keep(G + "models\\car1.4ds", G + "install_backup\\car1.4ds")),
            log.end());
  EXPECT_EQ(fs.Content(G + "install_backup\\car1.4ds"), "game car1");
  EXPECT_EQ(fs.Content(G + "install_backup\\car1_wreck.4ds"), "game car1_wreck");
  EXPECT_EQ(fs.Content(G + "install_backup\\horn_x.wav"), "game horn");
  EXPECT_EQ(fs.Content(G + "install_backup\\vehicles.bin"), "game vehicles");
  EXPECT_EQ(fs.Content(G + "models\\car1.4ds"), "pkg model");
}

// A model the game lacks needs no saving: no backup of it, nothing listed,
// and the other two are saved.
TEST(InstallBackups, MissingGameModelIsNoFailure) {
  FakeFileSystem game;
  AddPackage(game);
  game.AddFile(G + "models\\car1.4ds", "game car1");
  game.AddFile(G + "models\\car1_wreck.4ds", "game car1_wreck");
  InstallRequest r = FullRequest();
  r.extraModelSource.clear();

  EXPECT_TRUE(InstallFiles(r, game).empty());
  EXPECT_EQ(game.Content(G + "install_backup\\car1.4ds"), "game car1");
  EXPECT_FALSE(game.Content(G + "install_backup\\car1_lod.4ds"));
  EXPECT_EQ(game.Content(G + "install_backup\\car1_wreck.4ds"), "game car1_wreck");
  EXPECT_EQ(game.Content(G + "models\\car1_lod.4ds"), "pkg model");
  // Without an extra model the game's third model stays, its backup made.
  EXPECT_EQ(game.Content(G + "models\\car1_wreck.4ds"), "game car1_wreck");
}

// With the backup answer yes, game textures about to be overwritten are saved
// under their own names first, with the rules of the model backups.
TEST(InstallBackups, GameTexturesAreSavedBeforeTheyAreOverwritten) {
  FakeFileSystem fs;
  AddPackage(fs);
  fs.AddFolder(G);
  AddFullGame(fs);
  fs.AddFile(G + "install_backup\\glass.bmp", "first saved glass");
  fs.AddFile(G + "maps\\glass.bmp", "game glass, already replaced once");
  InstallRequest r = FullRequest();
  r.installSounds = r.backupSounds = r.installVehicles = r.backupVehicles = false;

  EXPECT_TRUE(InstallFiles(r, fs).empty());
  EXPECT_EQ(fs.Content(G + "install_backup\\body.bmp"), "game body");
  EXPECT_EQ(fs.Content(G + "install_backup\\glass.bmp"), "first saved glass");
  EXPECT_EQ(fs.Content(G + "maps\\body.bmp"), "pkg red");
  EXPECT_EQ(fs.Content(G + "maps\\glass.bmp"), "pkg glass");

  // With the answer no nothing of maps\ is saved.
  FakeFileSystem fresh;
  AddPackage(fresh);
  fresh.AddFolder(G);
  AddFullGame(fresh);
  r.backupModels = false;
  EXPECT_TRUE(InstallFiles(r, fresh).empty());
  EXPECT_FALSE(fresh.Content(G + "install_backup\\body.bmp"));
}

// Texture names with an inner folder: the folders are made one level at a
// time below maps\ and install_backup\; one that cannot be made is the
// failure of that file alone, never blamed on the package.
TEST(InstallTextures, InnerFoldersAreCreated) {
  FakeFileSystem fs;
  AddPackage(fs);
  fs.AddFile(P + "maps\\body\\door\\left.bmp", "pkg left");
  fs.AddFile(P + "maps\\trim/chrome.bmp", "pkg chrome");
  fs.AddFile(P + "maps\\hood\\hood.bmp", "pkg hood");
  fs.AddFolder(G);
  AddFullGame(fs);
  fs.AddFile(G + "maps\\body\\door\\left.bmp", "game left");
  fs.AddFile(G + "maps\\hood", "a file in the way");
  InstallRequest r = FullRequest();
  r.installSounds = r.backupSounds = r.installVehicles = r.backupVehicles = false;
  r.colourOffered = false;
  r.textureNames = {"body\\door\\left.bmp", "trim/chrome.bmp", "hood\\hood.bmp"};

  const std::vector<Failure> failures = InstallFiles(r, fs);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].destination, G + "maps\\hood\\hood.bmp");
  EXPECT_EQ(failures[0].code, sys::kErrorAlreadyExists);
  EXPECT_FALSE(failures[0].sourceMissing);
  EXPECT_EQ(fs.Content(G + "maps\\body\\door\\left.bmp"), "pkg left");
  EXPECT_EQ(fs.Content(G + "install_backup\\body\\door\\left.bmp"), "game left");
  EXPECT_EQ(fs.Content(G + "maps\\trim\\chrome.bmp"), "pkg chrome");
  EXPECT_EQ(fs.Content(G + "maps\\hood"), "a file in the way");
  const Log& log = fs.log();
  const auto at = [&](const std::string& line) {
    return std::find(log.begin(), log.end(), line) - log.begin();
  };
  EXPECT_LT(at("mkdir " + G + "install_backup\\body"),
            at("mkdir " + G + "install_backup\\body\\door"));
  EXPECT_LT(at("mkdir " + G + "install_backup\\body\\door"),
            at(Keep(G + "maps\\body\\door\\left.bmp", G + "install_backup\\body\\door\\left.bmp")));
  EXPECT_LT(at("mkdir " + G + "maps\\trim"),
            at(Copy(P + "maps\\trim/chrome.bmp", G + "maps\\trim/chrome.bmp")));
  EXPECT_LT(at(Copy(P + "maps\\trim/chrome.bmp", G + "maps\\trim/chrome.bmp")),
            static_cast<std::ptrdiff_t>(log.size()));
}

// A missing source and a missing destination folder give the same codes;
// only the first is the package's fault.
TEST(InstallFailures, MissingSourceIsToldApartFromAMissingFolder) {
  FakeFileSystem fs;
  AddPackage(fs);
  fs.AddFolder(G);
  InstallRequest r = FullRequest();
  r.backupModels = r.installSounds = r.backupSounds = r.installVehicles = r.backupVehicles = false;
  r.textureNames = {"tyre.bmp"};
  r.colourOffered = false;
  const std::vector<Failure> failures = InstallFiles(r, fs);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].sourceMissing);
}

// A folder that stops the run carries the failures seen before it.
TEST(InstallFolderError, StoppedRunKeepsEarlierFailures) {
  FakeFileSystem fs;
  AddPackage(fs);
  fs.AddFolder(G);
  fs.AddFile(G + "sounds", "in the way");
  InstallRequest r = FullRequest();
  r.textureNames.push_back("tyre.bmp");
  try {
    InstallFiles(r, fs);
    ADD_FAILURE() << "no error";
  } catch (const install::Stopped& stopped) {
    EXPECT_EQ(stopped.code(), sys::kErrorAlreadyExists);
    EXPECT_STREQ(stopped.what(), "I/O-Fehler 183");
    const std::vector<Failure> expected = {
        {G + "maps\\tyre.bmp", P + "maps\\tyre.bmp", sys::kErrorFileNotFound}};
    EXPECT_EQ(stopped.failures, expected);
  }
}

// Every folder the run writes to is tidied of temporaries a killed run left,
// once, and no other folder is.
TEST(InstallFolders, FoldersWrittenToAreTidiedOnce) {
  FakeFileSystem fs;
  AddPackage(fs);
  fs.AddFile(P + "maps\\body\\door.bmp", "pkg door");
  fs.AddFolder(G);
  AddFullGame(fs);
  InstallRequest r = FullRequest();
  r.textureNames = {"body.bmp", "body\\door.bmp"};
  EXPECT_TRUE(InstallFiles(r, fs).empty());
  const Log expected = {G + "install_backup", G + "models", G + "maps",
                        G + "maps\\body",     G + "sounds", G + "tables"};
  EXPECT_EQ(fs.tidied(), expected);
}

}  // namespace

namespace {

// A running game holds its files: the run lists each held file as before,
// but all of them together wait about two seconds, not two seconds each,
// and the files that are free are installed all the same.
TEST(InstallHeldFiles, OneRetryBudgetForTheWholeRun) {
  FakeFileSystem fs;
  AddPackage(fs);
  fs.AddFolder(G);
  AddFullGame(fs);
  InstallRequest request = FullRequest();
  request.backupModels = false;
  for (int i = 0; i < 12; ++i) {
    const std::string name = "held" + std::to_string(i) + ".bmp";
    request.textureNames.push_back(name);
    fs.AddFile(P + "maps\\" + name, "pkg " + name);
    fs.AddFile(G + "maps\\" + name, "game " + name);
    fs.HoldOpen(G + "maps\\" + name);
  }

  const std::vector<Failure> failures = InstallFiles(request, fs);
  ASSERT_EQ(failures.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    const std::string name = "held" + std::to_string(i) + ".bmp";
    EXPECT_EQ(failures[i],
              (Failure{G + "maps\\" + name, P + "maps\\" + name, sys::kErrorSharingViolation}));
    EXPECT_EQ(fs.Content(G + "maps\\" + name), "game " + name);
  }
  EXPECT_EQ(fs.sleptMs, 2000u);
  EXPECT_EQ(fs.Content(G + "maps\\glass.bmp"), "pkg glass");
  EXPECT_EQ(fs.Content(G + "tables\\vehicles.bin"), "pkg vehicles");

  // The next run has its own budget again.
  fs.sleptMs = 0;
  EXPECT_EQ(InstallFiles(request, fs).size(), 12u);
  EXPECT_EQ(fs.sleptMs, 2000u);
}

// What a progress display learns: every copy before and after it, in the
// run's order, with the count of copies behind it never past the total.
TEST(InstallProgress, EveryCopyIsToldInOrder) {
  struct Recorder : install::Progress {
    void Copying(const std::string& destination, std::size_t done, std::size_t total) override {
      events.push_back("copying " + destination);
      EXPECT_EQ(done, copied);
      EXPECT_LT(done, total);
      totals.push_back(total);
    }
    void Copied(const std::string& destination, unsigned code, bool backup) override {
      events.push_back((backup ? "saved " : "copied ") + destination + " " + std::to_string(code));
      ++copied;
    }
    Log events;
    std::vector<std::size_t> totals;
    std::size_t copied = 0;
  };
  for (const bool fullGame : {true, false}) {
    SCOPED_TRACE(fullGame ? "full game" : "empty game");
    FakeFileSystem fs;
    AddPackage(fs);
    fs.AddFolder(G);
    if (fullGame) AddFullGame(fs);
    fs.FailWrite(G + "maps\\glass.bmp", sys::kErrorAccessDenied);
    Recorder recorder;
    const InstallRequest request = FullRequest();
    InstallFiles(request, fs, &recorder);

    // The same copies as the file system saw, each told before and after.
    Log expected;
    for (const std::string& entry : fs.log()) {
      if (entry.rfind("mkdir ", 0) == 0) continue;
      const std::string destination = entry.substr(entry.find(" -> ") + 4);
      const bool backup = entry.rfind("keep ", 0) == 0;
      const bool failed = destination == G + "maps\\glass.bmp";
      expected.push_back("copying " + destination);
      expected.push_back((backup ? "saved " : "copied ") + destination + (failed ? " 5" : " 0"));
    }
    EXPECT_EQ(recorder.events, expected);
    EXPECT_EQ(recorder.totals,
              std::vector<std::size_t>(recorder.copied, install::MaxCopies(request)));
  }
}

}  // namespace
