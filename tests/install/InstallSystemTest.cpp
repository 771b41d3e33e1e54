// The installation over the platform's real file system, in a temporary
// folder: natively the POSIX one, in the Windows build the Win32 one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "InstallRequests.h"
#include "install/Install.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// A fresh folder holding a package and a game folder, known by its native
// path and by the Windows-style path the file system takes ("C:\tmp\..." on
// POSIX, where C: is the root).
class InstallOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    static int count = 0;
    for (;;) {
      native_ = fs::temp_directory_path() /
                ("quorrel-install-" + std::to_string(Pid()) + "-" + std::to_string(++count));
      if (fs::create_directory(native_)) break;
    }
#ifdef _WIN32
    root_ = native_.u8string() + "\\";
#else
    root_ = "C:" + native_.string() + "/";
    std::replace(root_.begin(), root_.end(), '/', '\\');
#endif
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

  void TearDown() override {
    // Read-only files would stop the removal on Windows.
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(native_, ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
    fs::remove_all(native_, ignored);
  }

  // The full request, with no extra model and a horn as the car's only sound.
  install::InstallRequest Request() const {
    install::InstallRequest r = test_support::FullRequest(root_ + "game\\", root_ + "mod\\");
    r.extraModelSource.clear();
    r.car.TargetSoundOn = r.car.TargetSoundOff = r.car.TargetSound0 = r.car.TargetSound1 = "";
    r.colourIndex = 1;
    return r;
  }

  std::string Path(const std::string& relative) const { return root_ + relative; }
  fs::path Native(std::string relative) const {
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return native_ / relative;
  }
  void Write(const std::string& relative, const std::string& bytes) const {
    fs::create_directories(Native(relative).parent_path());
    std::ofstream out(Native(relative), std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << relative;
  }
  // The file's bytes, or "<none>" when there is no such file.
  std::string Read(const std::string& relative) const {
    std::ifstream in(Native(relative), std::ios::binary);
    if (!fs::is_regular_file(Native(relative)) || !in) return "<none>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names in a folder, to see that no temporary file was left behind.
  std::vector<std::string> Names(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Native(relative))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static unsigned long Pid() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(::getpid());
#endif
  }

  sys::FileSystem& system_ = sys::SystemFileSystem();
  fs::path native_;
  std::string root_;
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
