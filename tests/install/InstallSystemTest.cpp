// The installation over the platform's real file system, in a temporary
// folder: natively the POSIX one, in the Windows build the Win32 one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DiskFolder.h"
#include "InstallRequests.h"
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
    Write("mod\\tables\\vehicles.bin", "pkg vehicles");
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

  test_support::DiskFolder disk_{"quorrel-install-"};
  sys::FileSystem& system_ = sys::SystemFileSystem();
};

TEST_F(InstallOnDisk, InstallsAndKeepsTheFirstBackup) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    EXPECT_TRUE(install::InstallFiles(Request(), system_).empty());
    EXPECT_EQ(Read("game\\models\\car1.4ds"), "pkg model");
    EXPECT_EQ(Read("game\\models\\car1_lod.4ds"), "pkg model");
    EXPECT_EQ(Read("game\\maps\\body.bmp"), "pkg red");
    EXPECT_EQ(Read("game\\maps\\glass.bmp"), "pkg glass");
    EXPECT_EQ(Read("game\\sounds\\horn_x.wav"), "pkg horn");
    EXPECT_EQ(Read("game\\tables\\vehicles.bin"), "pkg vehicles");
    // The game had no maps of these names at first; the second run saves
    // what the first one installed, as it would any game texture.
    const std::vector<std::string> saved =
        run == 0
            ? std::vector<std::string>{"car1.4ds", "car1_lod.4ds", "horn_x.wav", "vehicles.bin"}
            : std::vector<std::string>{"body.bmp",  "car1.4ds",   "car1_lod.4ds",
                                       "glass.bmp", "horn_x.wav", "vehicles.bin"};
    EXPECT_EQ(Names("game\\install_backup"), saved);
    EXPECT_EQ(Read("game\\install_backup\\car1.4ds"), "game car1");
    EXPECT_EQ(Read("game\\install_backup\\vehicles.bin"), "game vehicles");
    EXPECT_EQ(Names("game\\models"), (std::vector<std::string>{"car1.4ds", "car1_lod.4ds"}));
  }
}

TEST_F(InstallOnDisk, WriteProtectedGameFileIsListedAndKept) {
  fs::permissions(Native("game\\models\\car1_lod.4ds"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  const std::vector<install::Failure> failures = install::InstallFiles(Request(), system_);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].destination, Path("game\\models\\car1_lod.4ds"));
  EXPECT_EQ(failures[0].source, Path("mod\\models\\car.4ds"));
  EXPECT_EQ(failures[0].code, sys::kErrorAccessDenied);
  EXPECT_EQ(Read("game\\models\\car1_lod.4ds"), "game car1_lod");
  EXPECT_EQ(Read("game\\models\\car1.4ds"), "pkg model");
  EXPECT_EQ(Read("game\\tables\\vehicles.bin"), "pkg vehicles");
  EXPECT_EQ(Names("game\\models"), (std::vector<std::string>{"car1.4ds", "car1_lod.4ds"}));
}

// A folder where the backup should go: the game's file is not overwritten.
TEST_F(InstallOnDisk, BackupBlockedByAFolderKeepsTheGameFile) {
  fs::create_directories(Native("game\\install_backup\\car1.4ds"));

  const std::vector<install::Failure> failures = install::InstallFiles(Request(), system_);
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].destination, Path("game\\install_backup\\car1.4ds"));
  EXPECT_EQ(failures[1].destination, Path("game\\models\\car1.4ds"));
  EXPECT_EQ(failures[1].code, failures[0].code);
  EXPECT_EQ(Read("game\\models\\car1.4ds"), "game car1");
  EXPECT_EQ(Read("game\\models\\car1_lod.4ds"), "pkg model");
}

TEST_F(InstallOnDisk, FileNamedSoundsStopsTheRun) {
  fs::remove_all(Native("game\\sounds"));
  fs::remove_all(Native("game\\tables"));
  Write("game\\sounds", "in the way");

  try {
    install::InstallFiles(Request(), system_);
    ADD_FAILURE() << "no error";
  } catch (const sys::InOutError& e) {
    EXPECT_EQ(e.code(), sys::kErrorAlreadyExists);
    EXPECT_STREQ(e.what(), "I/O-Fehler 183");
  }
  EXPECT_EQ(Read("game\\maps\\body.bmp"), "pkg red");
  EXPECT_FALSE(fs::exists(Native("game\\tables")));
}

}  // namespace
