#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "FakeFileSystem.h"
#include "InstallRequests.h"
#include "VehicleTables.h"
#include "install/Install.h"
#include "sys/Errors.h"

namespace install {

bool operator==(const Failure& a, const Failure& b) {
  return a.path == b.path && a.source == b.source && a.code == b.code &&
         a.sourceMissing == b.sourceMissing && a.why == b.why && a.needed == b.needed &&
         a.free == b.free;
}
std::ostream& operator<<(std::ostream& os, const Failure& f) {
  os << "{" << f.path << " <- " << f.source << ", " << f.code;
  if (f.sourceMissing) os << ", source missing";
  if (f.why == Failure::kEmpty) os << ", empty";
  if (f.why == Failure::kNoRoom) os << ", needs " << f.needed << " of " << f.free;
  return os << "}";
}

}  // namespace install

namespace {

using install::Failure;
using install::InstallFiles;
using install::InstallRequest;
using install::Outcome;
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
  fs.AddFile(P + "tables\\vehicles.bin", test_support::PackageVehicles());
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

std::string Stage(const std::string& from, const std::string& to) {
  return "stage " + from + " -> " + to;
}
std::string Copy(const std::string& from, const std::string& to) {
  return "copy " + from + " -> " + to;
}
std::string Keep(const std::string& from, const std::string& to) {
  return "keep " + from + " -> " + to;
}

// A game file and what ends up in it.
struct Written {
  std::string from, to;
};

// The full request's game files, each once, in step order: body.bmp gets
// the red colour rather than the package's texture.
std::vector<Written> FullRequestFiles() {
  return {{P + "models\\car.4ds", G + "models\\car1.4ds"},
          {P + "models\\car.4ds", G + "models\\car1_lod.4ds"},
          {P + "models\\car_extra.4ds", G + "models\\car1_wreck.4ds"},
          {P + "color\\red.bmp", G + "maps\\body.bmp"},
          {P + "maps\\glass.bmp", G + "maps\\glass.bmp"},
          {P + "sounds\\on.wav", G + "sounds\\car_on.wav"},
          {P + "sounds\\off.wav", G + "sounds\\car_off.wav"},
          {P + "sounds\\0.wav", G + "sounds\\car_0.wav"},
          {P + "sounds\\1.wav", G + "sounds\\car_1.wav"},
          {P + "sounds\\horn.wav", G + "sounds\\horn_x.wav"},
          {P + "tables\\vehicles.bin", G + "tables\\vehicles.bin"}};
}

// Every new file staged beside its target, then every one put in place.
Log StagedThenPlaced(const std::vector<Written>& files) {
  Log log;
  for (const Written& file : files) log.push_back(Stage(file.from, file.to));
  for (const Written& file : files) log.push_back(Copy(file.from, file.to));
  return log;
}

// The originals of the full game that the full request saves, in step order.
Log SavedOriginals() {
  Log log;
  for (const char* name : {"models\\car1.4ds", "models\\car1_lod.4ds", "models\\car1_wreck.4ds",
                           "maps\\body.bmp", "sounds\\car_on.wav", "sounds\\horn_x.wav",
                           "tables\\vehicles.bin"}) {
    const std::string game = G + name;
    const std::string backup = G + "install_backup\\" + game.substr(game.rfind('\\') + 1);
    log.push_back(Stage(game, backup));
    log.push_back(Keep(game, backup));
  }
  return log;
}

Log Join(std::initializer_list<Log> parts) {
  Log all;
  for (const Log& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Full run into a game that has everything, and into one that has nothing
// but its own folder: the folders first, then every original saved, then
// every new file staged, and only then is any game file replaced; each
// target is written once, with what ends up in it.
TEST(InstallFullRun, SavesAndStagesEverythingBeforeAnyGameFileIsReplaced) {
  struct Case {
    const char* name;
    bool fullGame;
    Log expected;
  };
  const Case cases[] = {
      {"full game", true,
       Join({{"mkdir " + G + "install_backup"}, SavedOriginals(),
             StagedThenPlaced(FullRequestFiles())})},
      {"empty game", false,
       Join({{"mkdir " + G + "models", "mkdir " + G + "maps", "mkdir " + G + "sounds",
              "mkdir " + G + "tables"},
             StagedThenPlaced(FullRequestFiles())})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem fs;
    AddPackage(fs);
    fs.AddFolder(G);
    if (c.fullGame) AddFullGame(fs);

    const Outcome outcome = InstallFiles(FullRequest(), fs);
    EXPECT_EQ(outcome.kind, Outcome::kInstalled);
    EXPECT_TRUE(outcome.failures.empty());
    std::vector<std::string> targets;
    for (const Written& file : FullRequestFiles()) targets.push_back(file.to);
    EXPECT_EQ(outcome.installed, targets);
    EXPECT_EQ(fs.log(), c.expected);

    EXPECT_EQ(fs.Content(G + "models\\car1.4ds"), "pkg model");
    EXPECT_EQ(fs.Content(G + "models\\car1_lod.4ds"), "pkg model");
    EXPECT_EQ(fs.Content(G + "models\\car1_wreck.4ds"), "pkg extra");
    EXPECT_EQ(fs.Content(G + "maps\\body.bmp"), "pkg red");
    EXPECT_EQ(fs.Content(G + "maps\\glass.bmp"), "pkg glass");
    EXPECT_EQ(fs.Content(G + "sounds\\horn_x.wav"), "pkg horn");
    EXPECT_EQ(fs.Content(G + "tables\\vehicles.bin"), test_support::PackageVehicles());
    EXPECT_FALSE(fs.Content(G + "install_backup\\vehicles.bak"));
    if (c.fullGame) {
      EXPECT_EQ(fs.Content(G + "install_backup\\car1.4ds"), "game car1");
      EXPECT_EQ(fs.Content(G + "install_backup\\car1_lod.4ds"), "game car1_lod");
      EXPECT_EQ(fs.Content(G + "install_backup\\car1_wreck.4ds"), "game car1_wreck");
      EXPECT_EQ(fs.Content(G + "install_backup\\body.bmp"), "game body");
      EXPECT_FALSE(fs.Content(G + "install_backup\\glass.bmp"));  // the game had none
      EXPECT_EQ(fs.Content(G + "install_backup\\car_on.wav"), "game on");
      EXPECT_EQ(fs.Content(G + "install_backup\\vehicles.bin"), "game vehicles");
    } else {
      EXPECT_FALSE(fs.IsFolder(G + "install_backup"));  // nothing to save
    }
    // No staged file is left beside its target.
    for (const auto& [path, content] : fs.Files()) {
      EXPECT_EQ(path.find("~quorrel-"), std::string::npos) << path;
    }
  }
}

// A file where a folder must be made is found before anything is written
// (183, nothing done); a folder the system refuses to make stops the run,
// and the folders made before it go again.
TEST(InstallFolderError, FileInTheWayRefusesAndAFailedFolderTakesTheRunBack) {
  struct Case {
    const char* folder;
    bool fullGame;
    bool fileInTheWay;  // else the creation is refused
    unsigned code;
  };
  const Case cases[] = {
      {"install_backup", true, true, sys::kErrorAlreadyExists},
      {"models", false, true, sys::kErrorAlreadyExists},
      {"maps", false, false, sys::kErrorAccessDenied},
      {"sounds", false, true, sys::kErrorAlreadyExists},
      {"tables", false, false, sys::kErrorDiskFull},
  };
  const std::vector<std::string> made = {"models", "maps", "sounds", "tables"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    FakeFileSystem fs;
    AddPackage(fs);
    fs.AddFolder(G);
    if (c.fullGame) AddFullGame(fs);
    if (c.fileInTheWay) {
      fs.AddFile(G + c.folder, "in the way");
    } else {
      fs.FailMakeFolder(G + c.folder, c.code);
    }
    const auto files = fs.Files();
    const std::vector<std::string> folders = fs.ListFolders(G);

    const Outcome outcome = InstallFiles(FullRequest(), fs);
    EXPECT_EQ(outcome.kind, c.fileInTheWay ? Outcome::kRefused : Outcome::kStopped);
    EXPECT_EQ(outcome.failures, (std::vector<Failure>{{G + c.folder, "", c.code}}));
    EXPECT_TRUE(outcome.installed.empty());
    EXPECT_EQ(fs.Files(), files);
    EXPECT_EQ(fs.ListFolders(G), folders);
    Log expected;
    if (!c.fileInTheWay) {
      const auto cut = std::find(made.begin(), made.end(), c.folder);
      ASSERT_NE(cut, made.end());
      for (auto it = made.begin(); it != cut + 1; ++it) expected.push_back("mkdir " + G + *it);
      for (auto it = std::make_reverse_iterator(cut); it != made.rend(); ++it) {
        expected.push_back("rmdir " + G + *it);
      }
    }
    EXPECT_EQ(fs.log(), expected);
  }
}

// A folder in the way is told together with every other problem the run
// would meet, not one at a time.
TEST(InstallFolderError, FileInTheWayIsListedWithTheOtherProblems) {
  FakeFileSystem fs;
  AddPackage(fs);
  fs.AddFolder(G);
  fs.AddFile(G + "sounds", "in the way");
  InstallRequest r = FullRequest();
  r.textureNames.push_back("tyre.bmp");

  const Outcome outcome = InstallFiles(r, fs);
  EXPECT_EQ(outcome.kind, Outcome::kRefused);
  const std::vector<Failure> expected = {
      {P + "maps\\tyre.bmp", "", sys::kErrorFileNotFound, true},
      {G + "sounds", "", sys::kErrorAlreadyExists}};
  EXPECT_EQ(outcome.failures, expected);
  EXPECT_TRUE(fs.log().empty());
}

TEST(InstallPaths, GamePathWithoutClosingBackslashFillsFoldersBesideIt) {
  FakeFileSystem fs;
  AddPackage(fs);
  fs.AddFolder("C:\\Games\\Mafia");
  InstallRequest r = FullRequest();
  r.gamePath = "C:\\Games\\Mafia";
  r.backupModels = r.installSounds = r.backupSounds = false;
  r.installVehicles = r.backupVehicles = false;

  EXPECT_EQ(InstallFiles(r, fs).kind, Outcome::kInstalled);
  EXPECT_TRUE(fs.IsFolder("C:\\Games\\Mafiamodels"));
  EXPECT_TRUE(fs.IsFolder("C:\\Games\\Mafiamaps"));
  EXPECT_EQ(fs.Content("C:\\Games\\Mafiamodels\\car1.4ds"), "pkg model");
  EXPECT_EQ(fs.Content("C:\\Games\\Mafiamaps\\glass.bmp"), "pkg glass");
  EXPECT_TRUE(fs.ListFolders("C:\\Games\\Mafia").empty());
}

// Texture lines and the colour choice decide what lands in maps\: each file
// once, a chosen colour in place of the first texture, "Standard" (row 0)
// nothing more.
TEST(InstallTextures, TextureLinesAndColourChoice) {
  struct Case {
    const char* name;
    std::vector<std::string> textures;
    bool colourOffered;
    int colourIndex;
    const char* colourName;
    Log mapsCopies;  // the copies into maps\, in order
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
       {tex("body.bmp"), tex("glass.bmp")}},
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
       {col("blue.bmp", "body.bmp"), tex("glass.bmp")}},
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

    EXPECT_EQ(InstallFiles(r, fs).kind, Outcome::kInstalled);
    Log mapsCopies;
    for (const std::string& line : fs.log()) {
      if (line.rfind("copy ", 0) == 0 && line.find(" -> " + G + "maps\\") != std::string::npos) {
        mapsCopies.push_back(line);
      }
    }
    EXPECT_EQ(mapsCopies, c.mapsCopies);
  }
}

// Sounds and vehicles.bin: installs only of package files that exist,
// nothing for a slot without a name, and backups only of the game files
// the run replaces.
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

  EXPECT_EQ(InstallFiles(r, fs).kind, Outcome::kInstalled);
  const Log expected = Join(
      {{"mkdir " + G + "install_backup",
        Stage(G + "sounds\\s_on.wav", G + "install_backup\\s_on.wav"),
        Keep(G + "sounds\\s_on.wav", G + "install_backup\\s_on.wav")},
       StagedThenPlaced({{P + "models\\car.4ds", G + "models\\car1.4ds"},
                         {P + "models\\car.4ds", G + "models\\car1_lod.4ds"},
                         {P + "sounds\\on.wav", G + "sounds\\s_on.wav"}})});
  EXPECT_EQ(fs.log(), expected);
  EXPECT_EQ(fs.Content(G + "sounds\\s_0.wav"), "game 0");
  EXPECT_EQ(fs.Content(G + "tables\\vehicles.bin"), "game vehicles");
  // Neither is replaced, so neither is saved.
  EXPECT_FALSE(fs.Content(G + "install_backup\\s_0.wav"));
  EXPECT_FALSE(fs.Content(G + "install_backup\\vehicles.bin"));
}

// What stops a run before it writes (a package file missing, too little
// room) refuses it with nothing written; a game file that cannot be replaced
// is listed, keeps its content, and the rest of the run lands.
TEST(InstallFailures, FailuresAreListed) {
  struct Case {
    const char* name;
    std::function<void(FakeFileSystem&, InstallRequest&)> arrange;
    Outcome::Kind kind;
    std::vector<Failure> expected;
    const char* checkFile;  // a game file and what it must hold afterwards
    const char* checkContent;
  };
  Failure noRoom{G, "", sys::kErrorDiskFull};
  noRoom.why = Failure::kNoRoom;
  // The new files, and the originals of the sounds and vehicles.bin.
  const std::size_t table = test_support::PackageVehicles().size();
  noRoom.needed = 9 + 9 + 9 + 7 + 9 + (6 + 7 + 5 + 5 + 8) + table + (7 + 9 + 13);
  noRoom.free = 500 - 81 - 75;  // the package and the game take the rest
  const Case cases[] = {
      {"texture the package lacks",
       [](FakeFileSystem&, InstallRequest& r) { r.textureNames.push_back("tyre.bmp"); },
       Outcome::kRefused,
       {{P + "maps\\tyre.bmp", "", sys::kErrorFileNotFound, true}},
       nullptr,
       nullptr},
      {"missing model source, listed once for its two targets",
       [](FakeFileSystem&, InstallRequest& r) { r.modelSource = P + "models\\gone.4ds"; },
       Outcome::kRefused,
       {{P + "models\\gone.4ds", "", sys::kErrorFileNotFound, true}},
       "models\\car1.4ds",
       "game car1"},
      {"missing colour file refuses the run",
       [](FakeFileSystem&, InstallRequest& r) { r.colourName = "green.bmp"; },
       Outcome::kRefused,
       {{P + "color\\green.bmp", "", sys::kErrorFileNotFound, true}},
       "maps\\body.bmp",
       "game body"},
      {"disk full",
       [](FakeFileSystem& fs, InstallRequest&) {
         fs.SetCapacity(500 + test_support::PackageVehicles().size());
       },
       Outcome::kRefused,
       {noRoom},
       "tables\\vehicles.bin",
       "game vehicles"},
      {"write-protected game model",
       [](FakeFileSystem& fs, InstallRequest&) { fs.SetReadOnly(G + "models\\car1_wreck.4ds"); },
       Outcome::kPartly,
       {{G + "models\\car1_wreck.4ds", P + "models\\car_extra.4ds", sys::kErrorAccessDenied}},
       "models\\car1_wreck.4ds",
       "game car1_wreck"},
      {"one target twice, listed once",
       [](FakeFileSystem& fs, InstallRequest& r) {
         r.car.TargetModel2 = "CAR1.4ds";
         fs.FailWrite(G + "models\\car1.4ds", sys::kErrorSharingViolation);
       },
       Outcome::kPartly,
       {{G + "models\\car1.4ds", P + "models\\car.4ds", sys::kErrorSharingViolation}},
       "models\\car1.4ds",
       "game car1"},
      {"Standard colour over a failed texture, listed once",
       [](FakeFileSystem& fs, InstallRequest& r) {
         r.colourIndex = 0;
         fs.FailWrite(G + "maps\\body.bmp", sys::kErrorAccessDenied);
       },
       Outcome::kPartly,
       {{G + "maps\\body.bmp", P + "maps\\body.bmp", sys::kErrorAccessDenied}},
       "maps\\body.bmp",
       "game body"},
      {"colour entry in place of a texture the package lacks",
       [](FakeFileSystem&, InstallRequest& r) { r.textureNames = {"tyre.bmp"}; },
       Outcome::kInstalled,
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

    const Outcome outcome = InstallFiles(r, fs);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.failures, c.expected);
    if (c.checkFile != nullptr) {
      EXPECT_EQ(fs.Content(G + c.checkFile), c.checkContent);
    }
    if (c.kind == Outcome::kRefused) {
      EXPECT_TRUE(fs.log().empty());
      EXPECT_TRUE(outcome.installed.empty());
    } else {
      EXPECT_EQ(fs.Content(G + "sounds\\car_0.wav"), "pkg 0");  // the run went on
      for (const Failure& failure : c.expected) {
        EXPECT_EQ(std::count(outcome.installed.begin(), outcome.installed.end(), failure.path), 0);
      }
    }
  }
}

// An original that cannot be saved stops the run before any game file is
// replaced, and whatever the run had saved, staged or made goes again.
TEST(InstallFailures, FailedBackupStopsTheRunWithNothingWritten) {
  struct Case {
    const char* gameFile;
    const char* backupName;
  };
  const Case cases[] = {
      {"models\\car1.4ds", "car1.4ds"},         {"models\\car1_lod.4ds", "car1_lod.4ds"},
      {"sounds\\horn_x.wav", "horn_x.wav"},     {"tables\\vehicles.bin", "vehicles.bin"},
      {"maps\\body.bmp", "body.bmp"},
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
    const auto files = fs.Files();

    const Outcome outcome = InstallFiles(FullRequest(), fs);
    EXPECT_EQ(outcome.kind, Outcome::kStopped);
    EXPECT_EQ(outcome.failures, (std::vector<Failure>{{backup, game, sys::kErrorDiskFull}}));
    EXPECT_TRUE(outcome.installed.empty());
    EXPECT_EQ(fs.Files(), files);
    EXPECT_FALSE(fs.IsFolder(G + "install_backup"));
    for (const std::string& line : fs.log()) {
      EXPECT_NE(line.rfind("copy ", 0), 0u) << line;  // no game file was replaced
    }
  }
}

// The first backup is the game's own file; later installs keep it.
TEST(InstallBackups, FirstBackupSurvivesLaterInstalls) {
  FakeFileSystem fs;
  AddPackage(fs);
  fs.AddFolder(G);
  AddFullGame(fs);
  EXPECT_EQ(InstallFiles(FullRequest(), fs).kind, Outcome::kInstalled);
  fs.ClearLog();
  EXPECT_EQ(InstallFiles(FullRequest(), fs).kind, Outcome::kInstalled);

  for (const std::string& line : fs.log()) {
    EXPECT_EQ(line.find(" -> " + G + "install_backup\\car1.4ds"), std::string::npos) << line;
  }
  EXPECT_EQ(fs.Content(G + "install_backup\\car1.4ds"), "game car1");
  EXPECT_EQ(fs.Content(G + "install_backup\\car1_wreck.4ds"), "game car1_wreck");
  EXPECT_EQ(fs.Content(G + "install_backup\\horn_x.wav"), "game horn");
  EXPECT_EQ(fs.Content(G + "install_backup\\vehicles.bin"), "game vehicles");
  EXPECT_EQ(fs.Content(G + "models\\car1.4ds"), "pkg model");
}

// A model the game lacks needs no saving: no backup of it, nothing listed,
// and the one it has is saved. Without an extra model the game keeps its
// third model, and nothing of it is saved.
TEST(InstallBackups, MissingGameModelIsNoFailure) {
  FakeFileSystem game;
  AddPackage(game);
  game.AddFile(G + "models\\car1.4ds", "game car1");
  game.AddFile(G + "models\\car1_wreck.4ds", "game car1_wreck");
  InstallRequest r = FullRequest();
  r.extraModelSource.clear();

  const Outcome outcome = InstallFiles(r, game);
  EXPECT_EQ(outcome.kind, Outcome::kInstalled);
  EXPECT_TRUE(outcome.failures.empty());
  EXPECT_EQ(game.Content(G + "install_backup\\car1.4ds"), "game car1");
  EXPECT_FALSE(game.Content(G + "install_backup\\car1_lod.4ds"));
  EXPECT_EQ(game.Content(G + "models\\car1_lod.4ds"), "pkg model");
  EXPECT_EQ(game.Content(G + "models\\car1_wreck.4ds"), "game car1_wreck");
  EXPECT_FALSE(game.Content(G + "install_backup\\car1_wreck.4ds"));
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

  EXPECT_EQ(InstallFiles(r, fs).kind, Outcome::kInstalled);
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
  EXPECT_EQ(InstallFiles(r, fresh).kind, Outcome::kInstalled);
  EXPECT_FALSE(fresh.Content(G + "install_backup\\body.bmp"));
}

// Texture names with an inner folder: the folders are made one level at a
// time below maps\ and install_backup\, before the files that go in them. A
// file where one of them must be made refuses the whole run (183), never
// blamed on the package.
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

  Outcome outcome = InstallFiles(r, fs);
  EXPECT_EQ(outcome.kind, Outcome::kRefused);
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(outcome.failures[0].path, G + "maps\\hood");
  EXPECT_EQ(outcome.failures[0].code, sys::kErrorAlreadyExists);
  EXPECT_FALSE(outcome.failures[0].sourceMissing);
  EXPECT_TRUE(fs.log().empty());
  EXPECT_EQ(fs.Content(G + "maps\\hood"), "a file in the way");

  ASSERT_EQ(fs.RemoveFile(G + "maps\\hood"), 0u);
  fs.ClearLog();
  outcome = InstallFiles(r, fs);
  EXPECT_EQ(outcome.kind, Outcome::kInstalled);
  EXPECT_EQ(fs.Content(G + "maps\\body\\door\\left.bmp"), "pkg left");
  EXPECT_EQ(fs.Content(G + "install_backup\\body\\door\\left.bmp"), "game left");
  EXPECT_EQ(fs.Content(G + "maps\\trim\\chrome.bmp"), "pkg chrome");
  EXPECT_EQ(fs.Content(G + "maps\\hood\\hood.bmp"), "pkg hood");
  const Log& log = fs.log();
  const auto at = [&](const std::string& line) {
    const auto found = std::find(log.begin(), log.end(), line);
    EXPECT_NE(found, log.end()) << line;
    return found - log.begin();
  };
  EXPECT_LT(at("mkdir " + G + "install_backup\\body"),
            at("mkdir " + G + "install_backup\\body\\door"));
  EXPECT_LT(at("mkdir " + G + "install_backup\\body\\door"),
            at(Stage(G + "maps\\body\\door\\left.bmp", G + "install_backup\\body\\door\\left.bmp")));
  EXPECT_LT(at("mkdir " + G + "maps\\trim"),
            at(Stage(P + "maps\\trim/chrome.bmp", G + "maps\\trim/chrome.bmp")));
  EXPECT_LT(at("mkdir " + G + "maps\\hood"),
            at(Stage(P + "maps\\hood\\hood.bmp", G + "maps\\hood\\hood.bmp")));
  at(Copy(P + "maps\\trim/chrome.bmp", G + "maps\\trim/chrome.bmp"));
}

// A package file that is not there is the package's fault, whether the file
// or its folder is missing (Windows gives 2 and 3).
TEST(InstallFailures, MissingSourceIsThePackagesFault) {
  const struct {
    const char* texture;
    unsigned code;
  } cases[] = {{"tyre.bmp", sys::kErrorFileNotFound},
               {"wheels\\tyre.bmp", sys::kErrorPathNotFound}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texture);
    FakeFileSystem fs;
    AddPackage(fs);
    fs.AddFolder(G);
    InstallRequest r = FullRequest();
    r.backupModels = r.installSounds = r.backupSounds = r.installVehicles = r.backupVehicles =
        false;
    r.textureNames = {c.texture};
    r.colourOffered = false;
    const Outcome outcome = InstallFiles(r, fs);
    EXPECT_EQ(outcome.kind, Outcome::kRefused);
    EXPECT_EQ(outcome.failures,
              (std::vector<Failure>{{P + "maps\\" + c.texture, "", c.code, true}}));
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
  fs.AddFile(G + "maps\\body\\door.bmp", "game door");
  const std::string stale = G + "maps\\" + sys::TemporaryFileName(7, 1);
  fs.AddFile(stale, "left by a killed run");
  InstallRequest r = FullRequest();
  r.textureNames = {"body.bmp", "body\\door.bmp"};
  EXPECT_EQ(InstallFiles(r, fs).kind, Outcome::kInstalled);
  const Log expected = {G + "models", G + "install_backup", G + "maps", G + "maps\\body",
                        G + "install_backup\\body", G + "sounds", G + "tables"};
  EXPECT_EQ(fs.tidied(), expected);
  EXPECT_FALSE(fs.IsFile(stale));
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

  const Outcome outcome = InstallFiles(request, fs);
  EXPECT_EQ(outcome.kind, Outcome::kPartly);
  ASSERT_EQ(outcome.failures.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    const std::string name = "held" + std::to_string(i) + ".bmp";
    EXPECT_EQ(outcome.failures[i],
              (Failure{G + "maps\\" + name, P + "maps\\" + name, sys::kErrorSharingViolation}));
    EXPECT_EQ(fs.Content(G + "maps\\" + name), "game " + name);
  }
  EXPECT_EQ(fs.sleptMs, 2000u);
  EXPECT_EQ(fs.Content(G + "maps\\glass.bmp"), "pkg glass");
  EXPECT_EQ(fs.Content(G + "tables\\vehicles.bin"), test_support::PackageVehicles());
  // The staged copies of the held files do not stay behind.
  EXPECT_EQ(fs.ListEntries(G + "maps").size(), 14u);

  // The next run has its own budget again.
  fs.sleptMs = 0;
  EXPECT_EQ(InstallFiles(request, fs).failures.size(), 12u);
  EXPECT_EQ(fs.sleptMs, 2000u);
}

// What a progress display reads while the run works: the file being
// written, a count that only grows and stays below the total, and the total
// reached before the game's files are replaced.
TEST(InstallProgress, EveryCopyIsToldInOrder) {
  struct Watched : FakeFileSystem {
    const install::ProgressSnapshot* progress = nullptr;
    std::vector<install::ProgressSnapshot::View> atStage;
    Log stagedTo;
    std::optional<install::ProgressSnapshot::View> atFirstPlacing;
    unsigned Stage(const std::string& from, const std::string& to, std::string& staged,
                   const std::function<void(std::string_view)>& sink) override {
      atStage.push_back(progress->Read());
      stagedTo.push_back(to);
      return FakeFileSystem::Stage(from, to, staged, sink);
    }
    unsigned Place(const std::string& staged, const std::string& to, bool keepExisting) override {
      if (!keepExisting && !atFirstPlacing) atFirstPlacing = progress->Read();
      return FakeFileSystem::Place(staged, to, keepExisting);
    }
  };
  for (const bool fullGame : {true, false}) {
    SCOPED_TRACE(fullGame ? "full game" : "empty game");
    Watched fs;
    AddPackage(fs);
    fs.AddFolder(G);
    if (fullGame) AddFullGame(fs);
    install::ProgressSnapshot progress;
    fs.progress = &progress;

    EXPECT_EQ(InstallFiles(FullRequest(), fs, &progress).kind, Outcome::kInstalled);
    ASSERT_EQ(fs.atStage.size(), fullGame ? 18u : 11u);
    for (std::size_t i = 0; i < fs.atStage.size(); ++i) {
      SCOPED_TRACE(fs.stagedTo[i]);
      EXPECT_EQ(fs.atStage[i].file, fs.stagedTo[i]);
      EXPECT_LT(fs.atStage[i].done, fs.atStage[i].total);
      if (i > 0) {
        EXPECT_GT(fs.atStage[i].done, fs.atStage[i - 1].done);
      }
      EXPECT_EQ(fs.atStage[i].total, fs.atStage[0].total);
    }
    ASSERT_TRUE(fs.atFirstPlacing);
    EXPECT_EQ(fs.atFirstPlacing->done, fs.atStage[0].total);
    EXPECT_EQ(fs.atFirstPlacing->total, fs.atStage[0].total);
  }
}

}  // namespace
