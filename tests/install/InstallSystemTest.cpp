// The installation over the platform's real file system, in a temporary
// folder: natively the POSIX one, in the Windows build the Win32 one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "DiskFolder.h"
#include "InstallRequests.h"
#include "VehicleTables.h"
#include "install/Install.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"

namespace {

namespace fs = std::filesystem;

// A package and a game folder in a fresh temporary folder.
class InstallOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("mod\\models\\car.4ds", "pkg model");
    Write("mod\\maps\\body.bmp", "pkg body");
    Write("mod\\maps\\glass.bmp", "pkg glass");
    Write("mod\\color\\red.bmp", "pkg red");
    Write("mod\\sounds\\horn.wav", "pkg horn");
    Write("mod\\tables\\vehicles.bin", test_support::PackageVehicles());
    Write("game\\models\\car1.4ds", "game car1");
    Write("game\\models\\car1_lod.4ds", "game car1_lod");
    Write("game\\sounds\\horn_x.wav", "game horn");
    Write("game\\tables\\vehicles.bin", "game vehicles");
  }

  // The full request, with no extra model and a horn as the car's only sound.
  install::InstallRequest Request() const {
    install::InstallRequest r = test_support::FullRequest(Path("game\\"), Path("mod\\"));
    r.extraModelSource.clear();
    r.car.TargetSoundOn = r.car.TargetSoundOff = r.car.TargetSound0 = r.car.TargetSound1 = "";
    r.colourIndex = 1;
    return r;
  }

  std::string Path(const std::string& relative) const { return disk_.root() + relative; }
  fs::path Native(const std::string& relative) const { return disk_.Native(relative); }
  void Write(const std::string& relative, const std::string& bytes) const {
    disk_.Write(relative, bytes);
  }
  std::string Read(const std::string& relative) const { return disk_.Read(relative); }
  // Names in a folder, to see that no temporary file was left behind.
  std::vector<std::string> Names(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Native(relative))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Every file and folder below `relative` with its bytes ("<folder>" for a
  // folder): a picture of the disk to compare.
  std::map<std::string, std::string> Tree(const std::string& relative) const {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(Native(relative))) {
      const std::string name = fs::relative(entry.path(), Native(relative)).generic_string();
      if (entry.is_directory()) {
        tree[name] = "<folder>";
      } else {
        std::ifstream in(entry.path(), std::ios::binary);
        tree[name] = std::string(std::istreambuf_iterator<char>(in), {});
      }
    }
    return tree;
  }

  test_support::DiskFolder disk_{"quorrel-install-"};
  sys::FileSystem& system_ = sys::SystemFileSystem();
};

TEST_F(InstallOnDisk, InstallsAndKeepsTheFirstBackup) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const install::Outcome outcome = install::InstallFiles(Request(), system_);
    EXPECT_EQ(outcome.kind, install::Outcome::kInstalled);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(Read("game\\models\\car1.4ds"), "pkg model");
    EXPECT_EQ(Read("game\\models\\car1_lod.4ds"), "pkg model");
    EXPECT_EQ(Read("game\\maps\\body.bmp"), "pkg red");
    EXPECT_EQ(Read("game\\maps\\glass.bmp"), "pkg glass");
    EXPECT_EQ(Read("game\\sounds\\horn_x.wav"), "pkg horn");
    EXPECT_EQ(Read("game\\tables\\vehicles.bin"), test_support::PackageVehicles());
    // The game had no maps of these names at first; the second run saves
    // what the first one installed, as it would any game texture.
    const std::vector<std::string> saved =
        run == 0
            ? std::vector<std::string>{"car1.4ds", "car1_lod.4ds", "horn_x.wav", "vehicles.bin"}
            : std::vector<std::string>{"body.bmp",  "car1.4ds",   "car1_lod.4ds",
                                       "glass.bmp", "horn_x.wav", "vehicles.bin"};
    std::vector<std::string> flat;
    for (const std::string& name : Names("game\\install_backup")) {
      if (fs::is_regular_file(Native("game\\install_backup\\" + name))) flat.push_back(name);
    }
    EXPECT_EQ(flat, saved);
    EXPECT_EQ(Read("game\\install_backup\\car1.4ds"), "game car1");
    EXPECT_EQ(Read("game\\install_backup\\vehicles.bin"), "game vehicles");
    // No staged copy stays beside the files it replaced.
    EXPECT_EQ(Names("game\\models"), (std::vector<std::string>{"car1.4ds", "car1_lod.4ds"}));
    EXPECT_EQ(Names("game\\maps"), (std::vector<std::string>{"body.bmp", "glass.bmp"}));
  }
}

TEST_F(InstallOnDisk, WriteProtectedGameFileIsListedAndKept) {
  fs::permissions(Native("game\\models\\car1_lod.4ds"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  const install::Outcome outcome = install::InstallFiles(Request(), system_);
  EXPECT_EQ(outcome.kind, install::Outcome::kPartly);
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(outcome.failures[0].path, Path("game\\models\\car1_lod.4ds"));
  EXPECT_EQ(outcome.failures[0].source, Path("mod\\models\\car.4ds"));
  EXPECT_EQ(outcome.failures[0].code, sys::kErrorAccessDenied);
  EXPECT_EQ(std::count(outcome.installed.begin(), outcome.installed.end(),
                       Path("game\\models\\car1_lod.4ds")),
            0);
  EXPECT_EQ(Read("game\\models\\car1_lod.4ds"), "game car1_lod");
  EXPECT_EQ(Read("game\\models\\car1.4ds"), "pkg model");
  EXPECT_EQ(Read("game\\tables\\vehicles.bin"), test_support::PackageVehicles());
  EXPECT_EQ(Names("game\\models"), (std::vector<std::string>{"car1.4ds", "car1_lod.4ds"}));
}

// A folder where a backup should go is found before anything is written:
// the run is refused and the game keeps every file.
TEST_F(InstallOnDisk, BackupBlockedByAFolderRefusesTheRun) {
  fs::create_directories(Native("game\\install_backup\\car1.4ds"));
  const auto before = Tree("game");

  const install::Outcome outcome = install::InstallFiles(Request(), system_);
  EXPECT_EQ(outcome.kind, install::Outcome::kRefused);
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(outcome.failures[0].path, Path("game\\install_backup\\car1.4ds"));
  EXPECT_EQ(outcome.failures[0].source, Path("game\\models\\car1.4ds"));
  EXPECT_EQ(outcome.failures[0].code, sys::kErrorAccessDenied);
  EXPECT_EQ(Tree("game"), before);
}

// A file named like a folder the run must make refuses the whole run with
// 183, before anything is written.
TEST_F(InstallOnDisk, FileNamedSoundsRefusesTheRun) {
  fs::remove_all(Native("game\\sounds"));
  fs::remove_all(Native("game\\tables"));
  Write("game\\sounds", "in the way");
  const auto before = Tree("game");

  const install::Outcome outcome = install::InstallFiles(Request(), system_);
  EXPECT_EQ(outcome.kind, install::Outcome::kRefused);
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(outcome.failures[0].path, Path("game\\sounds"));
  EXPECT_EQ(outcome.failures[0].code, sys::kErrorAlreadyExists);
  EXPECT_EQ(Tree("game"), before);
  EXPECT_FALSE(fs::exists(Native("game\\maps")));
  EXPECT_FALSE(fs::exists(Native("game\\tables")));
}

}  // namespace
