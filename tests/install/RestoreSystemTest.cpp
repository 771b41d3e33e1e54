// Installing with the record and undoing over the platform's real file
// system, in a temporary folder: natively the POSIX one, in the Windows build
// the Win32 one (where a file can really be held open).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DiskFolder.h"
#include "InstallRequests.h"
#include "VehicleTables.h"
#include "install/Install.h"
#include "install/Record.h"
#include "install/Restore.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"

namespace {

namespace fs = std::filesystem;

using install::LeftAlone;
using install::RestoreResult;
using Files = std::map<std::string, std::string>;

// Each test gets a fresh temporary folder holding packages a and b and a small game folder, and
// installs and restores through the platform's real file system. disk_ is an optional so that a
// test can call TearDown and SetUp again to start over.
class RestoreOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    disk_.emplace("quorrel-restore-");
    // Both packages hold the same file names with contents that name the package, e.g. "model of
    // a", so the tests can tell whose bytes landed where.
    for (const char* package : {"a", "b"}) {
      const std::string p = std::string(package) + "\\";
      Write(p + "models\\car.4ds", std::string("model of ") + package);
      Write(p + "models\\car_extra.4ds", std::string("extra of ") + package);
      Write(p + "maps\\body.bmp", std::string("body of ") + package);
      Write(p + "maps\\glass.bmp", std::string("glass of ") + package);
      Write(p + "color\\red.bmp", std::string("red of ") + package);
      Write(p + "sounds\\horn.wav", std::string("horn of ") + package);
      // A car of its own, over a game table that is none: copied whole.
      Write(p + "tables\\vehicles.bin",
            test_support::VehicleTable({test_support::VehicleRecord(package, package[0])}));
    }
    // The game has the car's models, glass and horn but no body texture, so the install both
    // replaces files and creates new ones. other.bmp is not the car's and must come through
    // untouched.
    Write("game\\models\\car1.4ds", "game car1");
    Write("game\\models\\car1_lod.4ds", "game car1_lod");
    Write("game\\models\\car1_wreck.4ds", "game wreck");
    Write("game\\maps\\glass.bmp", "game glass");
    Write("game\\maps\\other.bmp", "not the car's");
    Write("game\\sounds\\horn_x.wav", "game horn");
    Write("game\\tables\\vehicles.bin", "game vehicles");
  }

  void TearDown() override { disk_.reset(); }

  // Every request keeps a record and names its car "Car " plus the package, which restore reports
  // back as the undone car. `backup` switches the model, sound and vehicle backups together.
  install::InstallRequest Request(const std::string& package, bool backup = true) const {
    install::InstallRequest r =
        test_support::FullRequest(Game(), disk_->root() + package + "\\");
    r.car.TargetSoundOn = r.car.TargetSoundOff = r.car.TargetSound0 = r.car.TargetSound1 = "";
    r.backupModels = r.backupSounds = r.backupVehicles = backup;
    r.colourIndex = 0;
    r.keepRecord = true;
    r.carName = "Car " + package;
    r.catalogueRow = "Bolt Ace Tudor";
    r.language = "english";
    return r;
  }
  // Ends in a backslash: paths are joined by concatenation with Windows separators, and results
  // are compared in that form, e.g. Game() + "maps\\glass.bmp".
  std::string Game() const { return disk_->root() + "game\\"; }

  fs::path Native(const std::string& relative) const { return disk_->Native(relative); }
  void Write(const std::string& relative, const std::string& bytes) const {
    disk_->Write(relative, bytes);
  }
  std::string Read(const std::string& relative) const { return disk_->Read(relative); }
  // Every file of the game folder with its bytes; install_backup\ apart.
  Files Played() const { return Tree(false); }
  // Only the files under install_backup/, keyed the same way as Played.
  Files Backups() const { return Tree(true); }
  // Walks the whole game folder and keys each regular file by its path relative to that folder,
  // with forward slashes, e.g. "install_backup/glass.bmp". A file is kept when its starting or not
  // starting with "install_backup/" matches `backups`. Bytes are read in binary so nothing is
  // translated.
  Files Tree(bool backups) const {
    Files files;
    const fs::path game = disk_->native() / "game";
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
      if (!entry.is_regular_file()) continue;
      const std::string relative = fs::relative(entry.path(), game).generic_string();
      if ((relative.rfind("install_backup/", 0) == 0) != backups) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[relative] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }

  // Every folder of the game folder but install_backup itself, which stays.
  std::vector<std::string> Folders() const {
    std::vector<std::string> folders;
    const fs::path game = disk_->native() / "game";
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
      const std::string relative = fs::relative(entry.path(), game).generic_string();
      // Relative paths use forward slashes, e.g. "maps/wheels"; sorting makes the comparison
      // independent of the order the iteration yields.
      if (entry.is_directory() && relative != "install_backup") folders.push_back(relative);
    }
    std::sort(folders.begin(), folders.end());
    return folders;
  }

  // Installs `request`; whether it landed whole.
  bool Install(const install::InstallRequest& request) const {
    // Success needs both the kInstalled kind and an empty failure list.
    const install::Outcome outcome = install::InstallFiles(request, system_);
    return outcome.kind == install::Outcome::kInstalled && outcome.failures.empty();
  }

  std::optional<test_support::DiskFolder> disk_;
  // The platform's real file system, held by reference.
  sys::FileSystem& system_ = sys::SystemFileSystem();
};

// Restore must undo the only installation to the exact bytes, remove every saved copy and the
// record, and then find nothing left to undo.
TEST_F(RestoreOnDisk, InstallThenRestoreGivesTheGameBackByteForByte) {
  const Files original = Played();
  ASSERT_TRUE(Install(Request("a")));
  // Guards the test: if the install changed nothing, equality after restore would prove nothing.
  ASSERT_NE(Played(), original);

  const RestoreResult result = install::RestoreNewest(system_, Game());
  EXPECT_EQ(result.outcome, RestoreResult::kRestored);
  EXPECT_TRUE(result.complete());
  EXPECT_EQ(result.undone.car, "Car a");
  EXPECT_EQ(Played(), original);
  EXPECT_EQ(Backups(), Files{});  // saved copies and the record are gone with it
  EXPECT_EQ(install::RestoreNewest(system_, Game()).outcome, RestoreResult::kNothing);
}

// Installs a and then b over the same car and undoes them newest first. The loop runs once with
// b's backups on and once with them off, rebuilding the folder each time.
TEST_F(RestoreOnDisk, TwoPackagesOverOneCarWalkBackToTheOriginals) {
  for (bool secondBackup : {true, false}) {
    SCOPED_TRACE(secondBackup);
    TearDown();
    SetUp();
    const Files original = Played();
    ASSERT_TRUE(Install(Request("a")));
    const Files afterA = Played();
    ASSERT_TRUE(Install(Request("b", secondBackup)));
    EXPECT_EQ(Read("game\\models\\car1.4ds"), "model of b");
    // The flat backup still holds the game's own files, never package a's.
    EXPECT_EQ(Read("game\\install_backup\\car1.4ds"), "game car1");
    EXPECT_EQ(Read("game\\install_backup\\glass.bmp"), "game glass");
    EXPECT_EQ(Read("game\\install_backup\\body.bmp"), "<none>");
    // b's run is the second installation, and it keeps a's model under its id whether or not b
    // asked for backups, because restoring b must give a's file back.
    EXPECT_EQ(Read("game\\install_backup\\quorrel-record\\2\\models\\car1.4ds"), "model of a");

    RestoreResult result = install::RestoreNewest(system_, Game());
    EXPECT_TRUE(result.complete());
    EXPECT_EQ(result.undone.car, "Car b");
    // Undoing b must give exactly the state after a, not the game's originals.
    EXPECT_EQ(Played(), afterA);
    result = install::RestoreNewest(system_, Game());
    EXPECT_TRUE(result.complete());
    EXPECT_EQ(result.undone.car, "Car a");
    EXPECT_EQ(Played(), original);
    EXPECT_EQ(Backups(), Files{});
  }
}

// Before restoring, the player replaces the glass texture and deletes the body texture that the
// install added. Only the changed file is listed and kept; the deleted one is simply already gone.
TEST_F(RestoreOnDisk, PlayerChangedFileIsKeptAndListed) {
  ASSERT_TRUE(Install(Request("a")));
  Write("game\\maps\\glass.bmp", "the player's glass");
  fs::remove(Native("game\\maps\\body.bmp"));

  const RestoreResult result = install::RestoreNewest(system_, Game());
  EXPECT_EQ(result.outcome, RestoreResult::kRestored);
  EXPECT_FALSE(result.complete());
  ASSERT_EQ(result.left.size(), 1u);
  // Listed by its full Windows path under the game folder.
  EXPECT_EQ(result.left[0].path, Game() + "maps\\glass.bmp");
  EXPECT_EQ(result.left[0].why, LeftAlone::kChanged);
  EXPECT_EQ(Read("game\\maps\\glass.bmp"), "the player's glass");
  // Its original stays where it was saved; everything else is back.
  EXPECT_EQ(Backups(), (Files{{"install_backup/glass.bmp", "game glass"}}));
  EXPECT_EQ(Read("game\\models\\car1.4ds"), "game car1");
  EXPECT_EQ(Read("game\\maps\\body.bmp"), "<none>");
}

// Write permission is taken from car1_lod.4ds so that this one write fails. The install goes on
// past it, reports kPartly and records only the six files it wrote, in order; restore then puts
// them all back.
TEST_F(RestoreOnDisk, FailedInstallationRecordsWhatItWroteAndUndoesIt) {
  const Files original = Played();
  fs::permissions(Native("game\\models\\car1_lod.4ds"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const install::Outcome outcome = install::InstallFiles(Request("a"), system_);
  EXPECT_EQ(outcome.kind, install::Outcome::kPartly);
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(outcome.failures[0].path, Game() + "models\\car1_lod.4ds");

  const install::LoadedRecord loaded = install::LoadRecord(system_, Game());
  ASSERT_TRUE(loaded.usable());
  ASSERT_EQ(loaded.record.installations.size(), 1u);
  std::vector<std::string> recorded;
  for (const auto& file : loaded.record.installations[0].files) recorded.push_back(file.path);
  EXPECT_EQ(recorded, (std::vector<std::string>{"models\\car1.4ds", "models\\car1_wreck.4ds",
                                                "maps\\body.bmp", "maps\\glass.bmp",
                                                "sounds\\horn_x.wav", "tables\\vehicles.bin"}));

  // The unwritten file never changed, so undoing the six gives the original game back.
  EXPECT_TRUE(install::RestoreNewest(system_, Game()).complete());
  EXPECT_EQ(Played(), original);
}

// Files in folders the game lacks make the install create those folders, and restore removes them
// again unless they hold something. The loop runs once clean and once with a player's file added
// inside one of them.
TEST_F(RestoreOnDisk, FoldersTheInstallationMadeGoWithItUnlessTheyHoldSomething) {
  for (bool playerAddsAFile : {false, true}) {
    SCOPED_TRACE(playerAddsAFile);
    TearDown();
    SetUp();
    // A texture in folders the game lacks, one whose folder the game has (so
    // its backup needs a folder inside install_backup\), no sounds folder, and
    // an empty folder of the player's own.
    Write("a\\maps\\wheels\\front\\rim.bmp", "rim of a");
    Write("a\\maps\\decals\\logo.bmp", "logo of a");
    Write("game\\maps\\decals\\logo.bmp", "game logo");
    // With no sounds folder, the install must create one for the horn, and restore must take it
    // away.
    fs::remove_all(Native("game\\sounds"));
    // The player's own empty folder existed before the install, so restore must leave it although
    // it is empty.
    fs::create_directories(Native("game\\maps\\empty"));
    const Files original = Played();
    const std::vector<std::string> folders = Folders();
    install::InstallRequest request = Request("a");
    request.textureNames.push_back("wheels\\front\\rim.bmp");
    request.textureNames.push_back("decals\\logo.bmp");
    ASSERT_TRUE(Install(request));
    EXPECT_EQ(Read("game\\maps\\wheels\\front\\rim.bmp"), "rim of a");
    EXPECT_EQ(Read("game\\install_backup\\decals\\logo.bmp"), "game logo");
    EXPECT_EQ(Read("game\\sounds\\horn_x.wav"), "horn of a");
    if (playerAddsAFile) Write("game\\maps\\wheels\\mine.bmp", "the player's");

    EXPECT_TRUE(install::RestoreNewest(system_, Game()).complete());
    if (playerAddsAFile) {
      Files expected = original;
      expected["maps/wheels/mine.bmp"] = "the player's";
      EXPECT_EQ(Played(), expected);
      std::vector<std::string> expectedFolders = folders;
      // maps/wheels survives because it holds the player's file; maps/wheels/front, empty again,
      // goes.
      expectedFolders.push_back("maps/wheels");
      std::sort(expectedFolders.begin(), expectedFolders.end());
      EXPECT_EQ(Folders(), expectedFolders);
    } else {
      EXPECT_EQ(Played(), original);
      EXPECT_EQ(Folders(), folders);
    }
    // Every saved copy and the record go even when a folder is kept.
    EXPECT_EQ(Backups(), Files{});
  }
}

// Every game file it meant to replace is write-protected: the run writes
// nothing, so maps\, which it made, goes again and nothing is recorded.
TEST_F(RestoreOnDisk, InstallationThatWroteNothingTakesItsFoldersAway) {
  // Strips the request to what the two protected models need, with no backups.
  install::InstallRequest request = Request("a");
  request.extraModelSource.clear();
  request.textureNames.clear();
  request.colourOffered = false;
  request.installSounds = request.installVehicles = false;
  request.backupModels = request.backupSounds = request.backupVehicles = false;
  fs::remove_all(Native("game\\maps"));
  for (const char* model : {"game\\models\\car1.4ds", "game\\models\\car1_lod.4ds"}) {
    fs::permissions(Native(model),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  const Files original = Played();
  const std::vector<std::string> folders = Folders();
  const install::Outcome outcome = install::InstallFiles(request, system_);
  // Both writes fail, so the outcome is kPartly with two failures and nothing installed, and no
  // record is kept since there is nothing to undo.
  EXPECT_EQ(outcome.kind, install::Outcome::kPartly);
  EXPECT_EQ(outcome.failures.size(), 2u);
  EXPECT_TRUE(outcome.installed.empty());
  EXPECT_EQ(Folders(), folders);  // no maps\ left behind
  EXPECT_EQ(Played(), original);
  EXPECT_EQ(Backups(), Files{});
  // An absent record loads as one with no installations.
  EXPECT_TRUE(install::LoadRecord(system_, Game()).record.installations.empty());
}

#ifdef _WIN32
// Windows only: car1_lod.4ds is opened sharing read access alone, so the restore cannot write or
// remove it. Restore must stop with kHeld, name that file and keep every backup; once the handle
// is closed, the next restore finishes the job.
TEST_F(RestoreOnDisk, FileHeldByTheGameStopsTheRestoreWithEverythingKept) {
  const Files original = Played();
  ASSERT_TRUE(Install(Request("a")));
  const Files backups = Backups();
  HANDLE held = CreateFileW(Native("game\\models\\car1_lod.4ds").c_str(), GENERIC_READ,
                            FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const RestoreResult stopped = install::RestoreNewest(system_, Game());
  // Closed before any expectation is checked, so the second restore can reach the file.
  CloseHandle(held);
  EXPECT_EQ(stopped.outcome, RestoreResult::kHeld);
  EXPECT_EQ(stopped.held, Game() + "models\\car1_lod.4ds");
  // The backups are unchanged, so the later restore still has everything it needs.
  EXPECT_EQ(Backups(), backups);

  const RestoreResult done = install::RestoreNewest(system_, Game());
  EXPECT_TRUE(done.complete());
  EXPECT_EQ(Played(), original);
}
#endif

}  // namespace
