// Recording installations and undoing them over the in-memory file system:
// the failures a real disk cannot be told to give.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "FakeFileSystem.h"
#include "InstallRequests.h"
#include "VehicleTables.h"
#include "install/Install.h"
#include "install/Record.h"
#include "install/Restore.h"
#include "sys/ContentHash.h"
#include "sys/Errors.h"
#include "sys/Sha256.h"

namespace {

using install::Before;
using install::LeftAlone;
using install::Outcome;
using install::RestoreResult;

constexpr const char* kGame = "C:\\Mafia\\";
constexpr const char* kPackage = "C:\\Mods\\Roadster\\";

class RecordAndRestore : public ::testing::Test {
 protected:
  void SetUp() override {
    fs_.AddFile(std::string(kPackage) + "models\\car.4ds", "pkg model");
    fs_.AddFile(std::string(kPackage) + "models\\car_extra.4ds", "pkg extra");
    fs_.AddFile(std::string(kPackage) + "maps\\body.bmp", "pkg body");
    fs_.AddFile(std::string(kPackage) + "maps\\glass.bmp", "pkg glass");
    fs_.AddFile(std::string(kPackage) + "color\\red.bmp", "pkg red");
    fs_.AddFile(std::string(kPackage) + "sounds\\horn.wav", "pkg horn");
    fs_.AddFile(std::string(kPackage) + "tables\\vehicles.bin", test_support::PackageVehicles());
    fs_.AddFile(Game("models\\car1.4ds"), "game car1");
    fs_.AddFile(Game("models\\car1_lod.4ds"), "game car1_lod");
    fs_.AddFile(Game("models\\car1_wreck.4ds"), "game wreck");
    fs_.AddFile(Game("maps\\glass.bmp"), "game glass");
    fs_.AddFile(Game("sounds\\horn_x.wav"), "game horn");
    fs_.AddFile(Game("tables\\vehicles.bin"), "game vehicles");
  }

  static std::string Game(const std::string& relative) { return kGame + relative; }

  install::InstallRequest Request() const {
    install::InstallRequest r = test_support::FullRequest(kGame, kPackage);
    r.keepRecord = true;
    r.carName = "Demo Roadster";
    r.language = "english";
    return r;
  }

  std::map<std::string, std::string> GameFiles() const { return fs_.Files("C:\\Mafia\\"); }

  // The game's files outside install_backup\.
  std::map<std::string, std::string> Played() const {
    std::map<std::string, std::string> files;
    for (const auto& [path, content] : GameFiles()) {
      if (path.find("\\install_backup\\") == std::string::npos) files[path] = content;
    }
    return files;
  }

  // Installs `request`; whether it landed whole.
  bool Install(const install::InstallRequest& request) {
    const Outcome outcome = install::InstallFiles(request, fs_);
    return outcome.kind == Outcome::kInstalled && outcome.failures.empty();
  }

  install::Record Recorded() const {
    const install::LoadedRecord loaded = install::LoadRecord(fs_, kGame);
    EXPECT_TRUE(loaded.usable());
    return loaded.record;
  }

  test_support::FakeFileSystem fs_;
};

// A file that cannot be put back stops the restore at once, whatever the
// reason; the record and every copy stay, and the next try goes on from
// there.
TEST_F(RecordAndRestore, FileThatCannotBePutBackStopsTheRestoreWithEverythingKept) {
  const auto before = Played();
  ASSERT_TRUE(Install(Request()));
  const auto installed = GameFiles();

  struct Case {
    const char* file;
    bool removing;  // the installation made it: it is to be removed
    unsigned code;
    RestoreResult::Outcome outcome;
  };
  // In the order the restore meets them, newest write first.
  const Case cases[] = {
      {"maps\\body.bmp", true, sys::kErrorSharingViolation, RestoreResult::kHeld},
      {"models\\car1_lod.4ds", false, sys::kErrorSharingViolation, RestoreResult::kHeld},
      {"models\\car1.4ds", false, sys::kErrorDiskFull, RestoreResult::kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.removing) {
      fs_.FailRemove(Game(c.file), c.code);
    } else {
      fs_.FailWrite(Game(c.file), c.code);
    }
    const RestoreResult stopped = install::RestoreNewest(fs_, kGame);
    EXPECT_EQ(stopped.outcome, c.outcome);
    EXPECT_EQ(stopped.held, Game(c.file));
    EXPECT_EQ(stopped.code, c.code);
    EXPECT_TRUE(stopped.left.empty());
    EXPECT_FALSE(stopped.complete());
    EXPECT_EQ(fs_.Content(Game(c.file)), installed.at(Game(c.file)));
    // Record and copies stay; what is back already may be back.
    EXPECT_EQ(Recorded().installations.size(), 1u);
    for (const auto& [path, content] : installed) {
      if (path.find("\\install_backup\\") != std::string::npos) {
        EXPECT_EQ(fs_.Content(path), content) << path;
      }
    }
    fs_.ClearWriteFailures();
  }

  const RestoreResult done = install::RestoreNewest(fs_, kGame);
  EXPECT_EQ(done.outcome, RestoreResult::kRestored);
  EXPECT_TRUE(done.complete());
  EXPECT_EQ(Played(), before);
  EXPECT_FALSE(fs_.IsFile(Game(install::kRecordFile)));
  EXPECT_EQ(install::RestoreNewest(fs_, kGame).outcome, RestoreResult::kNothing);
}

// Records of older versions hold SHA-256 digests: an installation over one
// still keeps what that one wrote, and both undo to the game's own files.
TEST_F(RecordAndRestore, InstallationsRecordedWithSha256UndoAsBefore) {
  const std::map<std::string, std::string> original = Played();
  ASSERT_TRUE(Install(Request()));
  // The record as an older version wrote it.
  install::Record older = Recorded();
  ASSERT_EQ(older.installations.size(), 1u);
  for (install::RecordedFile& file : older.installations[0].files) {
    ASSERT_TRUE(file.record.empty()) << file.path;
    ASSERT_TRUE(sys::IsContentHashHex(file.written)) << file.path;
    file.written = sys::Sha256Hex(fs_.Content(Game(file.path)).value_or(""));
    if (!file.before.copy.empty()) {
      file.before.hash = sys::Sha256Hex(fs_.Content(Game(file.before.copy)).value_or(""));
    }
  }
  ASSERT_EQ(install::SaveRecord(fs_, kGame, older), 0u);

  fs_.AddFile(std::string(kPackage) + "models\\car.4ds", "pkg model, second version");
  // No backup asked: only the record tells that the model is the first
  // installation's.
  install::InstallRequest second = Request();
  second.backupModels = false;
  ASSERT_TRUE(Install(second));
  const install::Record both = Recorded();
  ASSERT_EQ(both.installations.size(), 2u);
  // The first installation's model is no original: it was kept for its undo.
  bool kept = false;
  for (const install::RecordedFile& file : both.installations[1].files) {
    if (file.path == "models\\car1.4ds") {
      kept = file.before.kind == Before::kSaved &&
             fs_.Content(Game(file.before.copy)) == "pkg model" &&
             sys::IsContentHashHex(file.before.hash);
    }
  }
  EXPECT_TRUE(kept);

  for (int undo = 0; undo < 2; ++undo) {
    const RestoreResult result = install::RestoreNewest(fs_, kGame);
    EXPECT_EQ(result.outcome, RestoreResult::kRestored) << undo;
    EXPECT_TRUE(result.complete()) << undo;
  }
  EXPECT_EQ(Played(), original);
  EXPECT_TRUE(Recorded().installations.empty());
}

TEST_F(RecordAndRestore, FilesChangedOrUnsavedOrWithoutTheirCopyAreLeftAndListed) {
  install::InstallRequest request = Request();
  request.backupSounds = false;  // the horn's original is not saved
  ASSERT_TRUE(Install(request));
  fs_.AddFile(Game("models\\car1.4ds"), "the player's own");
  fs_.AddFile(Game("install_backup\\vehicles.bin"), "damaged");

  const RestoreResult result = install::RestoreNewest(fs_, kGame);
  EXPECT_EQ(result.outcome, RestoreResult::kRestored);
  EXPECT_FALSE(result.complete());
  std::map<std::string, std::pair<LeftAlone::Why, std::string>> left;
  for (const LeftAlone& l : result.left) left[l.path] = {l.why, l.copy};
  const std::map<std::string, std::pair<LeftAlone::Why, std::string>> expected = {
      {Game("models\\car1.4ds"), {LeftAlone::kChanged, Game("install_backup\\car1.4ds")}},
      {Game("sounds\\horn_x.wav"), {LeftAlone::kNotSaved, ""}},
      {Game("tables\\vehicles.bin"),
       {LeftAlone::kCopyLost, Game("install_backup\\vehicles.bin")}},
  };
  EXPECT_EQ(left, expected);
  // Left files as they are, their copies kept; the rest back as before.
  EXPECT_EQ(fs_.Content(Game("models\\car1.4ds")), "the player's own");
  EXPECT_EQ(fs_.Content(Game("install_backup\\car1.4ds")), "game car1");
  EXPECT_EQ(fs_.Content(Game("sounds\\horn_x.wav")), "pkg horn");
  EXPECT_EQ(fs_.Content(Game("tables\\vehicles.bin")), test_support::PackageVehicles());
  EXPECT_EQ(fs_.Content(Game("models\\car1_lod.4ds")), "game car1_lod");
  EXPECT_EQ(fs_.Content(Game("maps\\glass.bmp")), "game glass");
  EXPECT_FALSE(fs_.IsFile(Game("maps\\body.bmp")));
  EXPECT_FALSE(fs_.IsFile(Game("install_backup\\car1_lod.4ds")));
  EXPECT_TRUE(Recorded().installations.empty());
}

TEST_F(RecordAndRestore, RecordThatIsNoRecordIsRefusedUntouched) {
  ASSERT_TRUE(Install(Request()));
  std::string text = *fs_.Content(Game(install::kRecordFile));
  text.replace(text.find("file=models\\car1.4ds"), 20, "file=..\\..\\boot.ini");
  fs_.AddFile(Game(install::kRecordFile), text);
  const auto files = GameFiles();
  fs_.ClearLog();

  const RestoreResult result = install::RestoreNewest(fs_, kGame);
  EXPECT_EQ(result.outcome, RestoreResult::kRefused);
  EXPECT_EQ(result.code, sys::kErrorInvalidData);
  EXPECT_TRUE(fs_.log().empty());
  EXPECT_EQ(GameFiles(), files);

  // An installation over it is refused too, since what it names could not be
  // undone afterwards: nothing is written and the record stays as it is.
  const Outcome outcome = install::InstallFiles(Request(), fs_);
  EXPECT_EQ(outcome.kind, Outcome::kRefused);
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(outcome.failures[0].path, Game(install::kRecordFile));
  EXPECT_EQ(outcome.failures[0].code, sys::kErrorInvalidData);
  EXPECT_TRUE(fs_.log().empty());
  EXPECT_EQ(GameFiles(), files);
}

// The record holds exactly the files that landed; a run stopped before any
// game file was replaced leaves nothing, in the record or on the disk.
TEST_F(RecordAndRestore, FailedInstallationRecordsExactlyWhatItWrote) {
  struct Case {
    const char* name;
    void (*fail)(test_support::FakeFileSystem&);
    Outcome::Kind kind;
    std::vector<std::string> recorded;
  };
  const Case cases[] = {
      {"write-protected model",
       [](test_support::FakeFileSystem& fs) { fs.SetReadOnly(Game("models\\car1_lod.4ds")); },
       Outcome::kPartly,
       {"models\\car1.4ds", "models\\car1_wreck.4ds", "maps\\body.bmp", "maps\\glass.bmp",
        "sounds\\horn_x.wav", "tables\\vehicles.bin"}},
      {"sounds folder cannot be made",
       [](test_support::FakeFileSystem& fs) {
         fs.RemoveFile(Game("sounds\\horn_x.wav"));
         fs.RemoveFolder(Game("sounds"));
         fs.FailMakeFolder(Game("sounds"), sys::kErrorAccessDenied);
       },
       Outcome::kStopped,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs_ = test_support::FakeFileSystem();
    SetUp();
    c.fail(fs_);
    const auto files = GameFiles();
    install::InstallRequest request = Request();
    request.backupSounds = false;
    const Outcome outcome = install::InstallFiles(request, fs_);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.failures.size(), 1u);
    const install::Record record = Recorded();
    std::vector<std::string> recorded;
    for (const install::Installation& installation : record.installations) {
      EXPECT_FALSE(installation.unfinished);
      for (const install::RecordedFile& file : installation.files) recorded.push_back(file.path);
    }
    EXPECT_EQ(recorded, c.recorded);
    if (c.kind == Outcome::kStopped) {
      EXPECT_EQ(GameFiles(), files);
      EXPECT_FALSE(fs_.IsFolder(Game("install_backup")));
      EXPECT_FALSE(fs_.IsFolder(Game("sounds")));
    }
  }
}

// A record that cannot be written stops the run before any game file is
// touched: without it the installation could not be undone.
TEST_F(RecordAndRestore, RecordThatCannotBeWrittenStopsTheRun) {
  fs_.AddFolder(Game("install_backup"));
  fs_.FailWrite(Game(install::kRecordFile), sys::kErrorDiskFull);
  const auto files = GameFiles();
  const Outcome outcome = install::InstallFiles(Request(), fs_);
  EXPECT_EQ(outcome.kind, Outcome::kStopped);
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(outcome.failures[0].path, Game(install::kRecordFile));
  EXPECT_EQ(outcome.failures[0].code, sys::kErrorDiskFull);
  EXPECT_TRUE(outcome.installed.empty());
  EXPECT_EQ(GameFiles(), files);
  EXPECT_EQ(fs_.Content(Game("models\\car1.4ds")), "game car1");
}

TEST_F(RecordAndRestore, EveryBackupDeclinedStillRecordsAndUndoesWhatItCan) {
  install::InstallRequest request = Request();
  request.backupModels = request.backupSounds = request.backupVehicles = false;
  ASSERT_TRUE(Install(request));
  const install::Installation entry = Recorded().installations.at(0);
  EXPECT_EQ(entry.files.size(), 7u);
  const RestoreResult result = install::RestoreNewest(fs_, kGame);
  EXPECT_EQ(result.outcome, RestoreResult::kRestored);
  // The files that were there stay, listed; the new ones are gone.
  EXPECT_EQ(result.left.size(), 6u);
  for (const LeftAlone& left : result.left) EXPECT_EQ(left.why, LeftAlone::kNotSaved);
  EXPECT_FALSE(fs_.IsFile(Game("maps\\body.bmp")));
  EXPECT_FALSE(fs_.IsFile(Game(install::kRecordFile)));
}

TEST_F(RecordAndRestore, InstallingTwiceInOneRunRecordsEachFileOnce) {
  install::InstallRequest request = Request();
  request.car.TargetModel2 = request.car.TargetModel1;  // rows with one model name
  request.colourIndex = 0;  // "Standard": the first texture once more
  ASSERT_TRUE(Install(request));
  const install::Installation entry = Recorded().installations.at(0);
  int car1 = 0, body = 0;
  for (const install::RecordedFile& file : entry.files) {
    car1 += file.path == "models\\car1.4ds";
    body += file.path == "maps\\body.bmp";
    if (file.path == "models\\car1.4ds") {
      EXPECT_EQ(file.before.kind, Before::kSaved);
      EXPECT_EQ(file.before.copy, "install_backup\\car1.4ds");
    }
  }
  EXPECT_EQ(car1, 1);
  EXPECT_EQ(body, 1);
}

}  // namespace
