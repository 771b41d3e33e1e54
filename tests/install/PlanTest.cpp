// The installation as one plan: what it holds, the checks that keep a run
// from writing anything, a run cut off at every step and undone, a restore
// that fails and goes on later, and two runs in one folder.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "FakeFileSystem.h"
#include "InstallRequests.h"
#include "VehicleTables.h"
#include "install/Install.h"
#include "install/Plan.h"
#include "install/Record.h"
#include "install/Restore.h"
#include "sys/Errors.h"

namespace {

using install::Outcome;
using install::RestoreResult;
using test_support::FakeFileSystem;

const std::string G = "C:\\Mafia\\";
const std::string P = "D:\\Mod\\";

void AddPackage(FakeFileSystem& fs) {
  fs.AddFile(P + "models\\car.4ds", "pkg model");
  fs.AddFile(P + "models\\car_extra.4ds", "pkg extra");
  fs.AddFile(P + "maps\\body.bmp", "pkg body");
  fs.AddFile(P + "maps\\glass.bmp", "pkg glass");
  fs.AddFile(P + "color\\red.bmp", "pkg red");
  fs.AddFile(P + "sounds\\on.wav", "pkg on");
  fs.AddFile(P + "sounds\\horn.wav", "pkg horn");
  fs.AddFile(P + "tables\\vehicles.bin", test_support::PackageVehicles());
}

void AddGame(FakeFileSystem& fs) {
  fs.AddFile(G + "models\\car1.4ds", "game car1");
  fs.AddFile(G + "models\\car1_lod.4ds", "game car1_lod");
  fs.AddFile(G + "models\\car1_wreck.4ds", "game wreck");
  fs.AddFile(G + "maps\\body.bmp", "game body");
  fs.AddFile(G + "sounds\\car_on.wav", "game on");
  fs.AddFile(G + "tables\\vehicles.bin", "game vehicles");
  fs.AddFile(G + "Game.exe", "game");
}

install::InstallRequest Request() {
  install::InstallRequest r = test_support::FullRequest(G, P);
  r.keepRecord = true;
  r.carName = "Roadster";
  r.language = "english";
  r.date = "2026-12-17 10:00:00";
  return r;
}

std::vector<std::string> Targets(const install::Plan& plan) {
  std::vector<std::string> targets;
  for (const install::PlannedFile& file : plan.files) {
    targets.push_back(file.target.substr(G.size()) + " <- " + file.source.substr(P.size()) +
                      (file.backup.empty() ? "" : " saved"));
  }
  return targets;
}

TEST(Plan, EachGameFileOnceWithWhatEndsUpInItAndOnlyOverwrittenOriginalsSaved) {
  FakeFileSystem fs;
  AddPackage(fs);
  AddGame(fs);
  install::InstallRequest r = Request();
  r.car.TargetModel2 = "CAR1.4ds";  // the same file as the first, spelt otherwise
  const install::Plan plan = install::MakePlan(r, fs);
  EXPECT_EQ(Targets(plan), (std::vector<std::string>{
                               "models\\car1.4ds <- models\\car.4ds saved",
                               "models\\car1_wreck.4ds <- models\\car_extra.4ds saved",
                               "maps\\body.bmp <- color\\red.bmp saved",
                               "maps\\glass.bmp <- maps\\glass.bmp",
                               "sounds\\car_on.wav <- sounds\\on.wav saved",
                               "sounds\\horn_x.wav <- sounds\\horn.wav",
                               "tables\\vehicles.bin <- tables\\vehicles.bin saved",
                           }));
  // Sounds the package lacks and slots without a target plan nothing, and
  // what the game lacks has no original to save.
  EXPECT_EQ(plan.folders, std::vector<std::string>{G + "install_backup"});
  EXPECT_EQ(plan.Copies(), 12u);

  // Without an extra model the third model is neither written nor saved;
  // backups declined save nothing, and unticked kinds plan nothing.
  r = Request();
  r.extraModelSource.clear();
  r.backupModels = r.backupSounds = false;
  r.installVehicles = false;
  const install::Plan lean = install::MakePlan(r, fs);
  EXPECT_EQ(Targets(lean), (std::vector<std::string>{
                               "models\\car1.4ds <- models\\car.4ds",
                               "models\\car1_lod.4ds <- models\\car.4ds",
                               "maps\\body.bmp <- color\\red.bmp",
                               "maps\\glass.bmp <- maps\\glass.bmp",
                               "sounds\\car_on.wav <- sounds\\on.wav",
                               "sounds\\horn_x.wav <- sounds\\horn.wav",
                           }));
  EXPECT_TRUE(lean.folders.empty());
}

// Each fault of the package or the game folder stops the run before it
// writes anything, and every fault is named at once.
TEST(Checks, AnyFaultWritesNothingAndAllAreListed) {
  struct Case {
    const char* name;
    std::function<void(FakeFileSystem&)> fault;
    std::vector<std::pair<std::string, install::Failure::Why>> expected;  // path, why
  };
  const std::vector<Case> cases = {
      {"missing texture",
       [](FakeFileSystem& fs) { fs.RemoveFile(P + "maps\\glass.bmp"); },
       {{P + "maps\\glass.bmp", install::Failure::kCode}}},
      {"empty model and unreadable sound",
       [](FakeFileSystem& fs) {
         fs.AddFile(P + "models\\car.4ds", "");
         fs.FailRead(P + "sounds\\horn.wav", sys::kErrorAccessDenied);
       },
       {{P + "models\\car.4ds", install::Failure::kEmpty},
        {P + "sounds\\horn.wav", install::Failure::kCode}}},
      {"a file in the way of a folder",
       [](FakeFileSystem& fs) {
         fs.RemoveFile(G + "sounds\\car_on.wav");
         fs.RemoveFolder(G + "sounds");
         fs.AddFile(G + "sounds", "in the way");
       },
       {{G + "sounds", install::Failure::kCode}}},
      {"a folder in a game file's place",
       [](FakeFileSystem& fs) { fs.AddFolder(G + "maps\\glass.bmp"); },
       {{G + "maps\\glass.bmp", install::Failure::kCode}}},
      {"no room on the drive",
       [](FakeFileSystem& fs) { fs.SetCapacity(200 + test_support::PackageVehicles().size()); },
       {{G, install::Failure::kNoRoom}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem fs;
    AddPackage(fs);
    AddGame(fs);
    c.fault(fs);
    const auto before = fs.Files();
    const Outcome outcome = install::InstallFiles(Request(), fs);
    EXPECT_EQ(outcome.kind, Outcome::kRefused);
    std::vector<std::pair<std::string, install::Failure::Why>> got;
    for (const install::Failure& f : outcome.failures) got.emplace_back(f.path, f.why);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(fs.Files(), before);
    EXPECT_FALSE(fs.IsFolder(G + "install_backup"));
  }
}

// The process is killed after each change it makes on the disk; the next
// restore brings the game folder back byte for byte, with an earlier
// installation in it so that kept copies are made too.
TEST(CutOff, EveryStepOfARunIsUndoneExactly) {
  FakeFileSystem probe;
  AddPackage(probe);
  AddGame(probe);
  ASSERT_EQ(install::InstallFiles(Request(), probe).kind, Outcome::kInstalled);
  const auto afterFirst = probe.Files(G);
  install::InstallRequest second = Request();
  second.colourIndex = 0;  // the package's own first texture this time
  second.date = "2026-12-17 11:00:00";
  probe.AddFile(P + "maps\\glass.bmp", "pkg glass 2");
  probe.ClearLog();
  ASSERT_EQ(install::InstallFiles(second, probe).kind, Outcome::kInstalled);
  const int changes = static_cast<int>(probe.log().size());
  ASSERT_GT(changes, 10);

  for (int cut = 0; cut <= changes; ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " changes");
    FakeFileSystem fs;
    AddPackage(fs);
    AddGame(fs);
    ASSERT_EQ(install::InstallFiles(Request(), fs).kind, Outcome::kInstalled);
    fs.AddFile(P + "maps\\glass.bmp", "pkg glass 2");
    fs.CrashAfter(cut);
    bool crashed = false;
    try {
      install::InstallFiles(second, fs);
    } catch (const FakeFileSystem::Crash&) {
      crashed = true;
    }
    fs.CrashAfter(-1);
    if (!crashed) continue;
    // Cut off before its first word in the record, the run wrote nothing;
    // afterwards the record knows it, and one restore takes it back.
    if (install::LoadRecord(fs, G).record.installations.size() == 2) {
      const RestoreResult result = install::RestoreNewest(fs, G);
      ASSERT_EQ(result.outcome, RestoreResult::kRestored);
      EXPECT_TRUE(result.left.empty());
    }
    EXPECT_EQ(fs.Files(G), afterFirst);
  }
}

// A run cut off leaves an installation the next run undoes before its own.
TEST(CutOff, NextRunUndoesTheCutOffOneFirst) {
  FakeFileSystem fs;
  AddPackage(fs);
  AddGame(fs);
  const auto original = fs.Files(G);
  fs.CrashAfter(12);
  EXPECT_THROW(install::InstallFiles(Request(), fs), FakeFileSystem::Crash);
  const install::LoadedRecord cut = install::LoadRecord(fs, G);
  ASSERT_EQ(cut.record.installations.size(), 1u);
  EXPECT_TRUE(cut.record.installations[0].unfinished);

  const Outcome outcome = install::InstallFiles(Request(), fs);
  EXPECT_EQ(outcome.kind, Outcome::kInstalled);
  EXPECT_TRUE(outcome.recoveredEarlier);
  const install::LoadedRecord now = install::LoadRecord(fs, G);
  ASSERT_EQ(now.record.installations.size(), 1u);
  EXPECT_FALSE(now.record.installations[0].unfinished);
  ASSERT_EQ(install::RestoreNewest(fs, G).outcome, RestoreResult::kRestored);
  EXPECT_EQ(fs.Files(G), original);
}

// Whatever stops a restore, the installation stays recorded with its
// copies, and the next try finishes it.
TEST(RestoreStops, EachKindOfFailureKeepsTheEntryAndTheNextTryFinishes) {
  struct Case {
    const char* name;
    std::function<void(FakeFileSystem&)> fault, mend;
    RestoreResult::Outcome outcome;
    unsigned code;
  };
  const std::string model = G + "models\\car1.4ds";
  const std::vector<Case> cases = {
      {"disk full", [&](FakeFileSystem& fs) { fs.FailWrite(model, sys::kErrorDiskFull); },
       [](FakeFileSystem& fs) { fs.ClearWriteFailures(); }, RestoreResult::kFailed,
       sys::kErrorDiskFull},
      {"access denied", [&](FakeFileSystem& fs) { fs.FailWrite(model, sys::kErrorAccessDenied); },
       [](FakeFileSystem& fs) { fs.ClearWriteFailures(); }, RestoreResult::kFailed,
       sys::kErrorAccessDenied},
      {"write protected", [&](FakeFileSystem& fs) { fs.SetReadOnly(model); },
       [&](FakeFileSystem& fs) {
         const std::string content = *fs.Content(model);
         fs.AddFile(model, content);
       },
       RestoreResult::kFailed, sys::kErrorAccessDenied},
      {"held by the game", [&](FakeFileSystem& fs) { fs.HoldOpen(model); },
       [&](FakeFileSystem& fs) { fs.LetGo(); }, RestoreResult::kHeld,
       sys::kErrorSharingViolation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem fs;
    AddPackage(fs);
    AddGame(fs);
    const auto original = fs.Files(G);
    ASSERT_EQ(install::InstallFiles(Request(), fs).kind, Outcome::kInstalled);
    c.fault(fs);
    const RestoreResult failed = install::RestoreNewest(fs, G);
    EXPECT_EQ(failed.outcome, c.outcome);
    EXPECT_EQ(failed.held, model);
    EXPECT_EQ(failed.code, c.code);
    EXPECT_EQ(install::LoadRecord(fs, G).record.installations.size(), 1u);
    c.mend(fs);
    const RestoreResult again = install::RestoreNewest(fs, G);
    EXPECT_TRUE(again.complete());
    EXPECT_EQ(fs.Files(G), original);
  }
}

// One run at a time per game folder: a second is refused and writes nothing.
TEST(OneRunAtATime, ASecondInstallOrRestoreIsRefused) {
  FakeFileSystem fs;
  AddPackage(fs);
  AddGame(fs);
  ASSERT_EQ(install::InstallFiles(Request(), fs).kind, Outcome::kInstalled);
  const auto installed = fs.Files(G);
  unsigned code = 0;
  // Another process is in the middle of its run.
  const auto other = fs.HoldExclusively(G + install::kLockFile, code);
  ASSERT_NE(other, nullptr);
  const auto held = fs.Files(G);
  const Outcome outcome = install::InstallFiles(Request(), fs);
  EXPECT_EQ(outcome.kind, Outcome::kBusy);
  EXPECT_EQ(install::RestoreNewest(fs, G).outcome, RestoreResult::kBusy);
  EXPECT_EQ(fs.Files(G), held);
  // Once it is done, both go ahead, and no lock file stays.
  const_cast<std::unique_ptr<sys::FileSystem::Hold>&>(other).reset();
  EXPECT_EQ(fs.Files(G), installed);
  EXPECT_EQ(install::InstallFiles(Request(), fs).kind, Outcome::kInstalled);
  EXPECT_EQ(install::LoadRecord(fs, G).record.installations.size(), 2u);
}

// The record is outside input: it may only name the game's data folders and
// copies in install_backup\ that are not the program's own files.
TEST(RecordPaths, OnlyDataFoldersAndKeptCopies) {
  const struct {
    const char* path;
    bool data, copy;
  } cases[] = {
      {"models\\car1.4ds", true, false},
      {"MAPS\\body\\door.tga", true, false},
      {"Game.exe", false, false},
      {"dll\\x.dll", false, false},
      {"models\\CAR1~1.4DS", false, false},
      {"maps\\*.tga", false, false},
      {"maps\\a?.tga", false, false},
      {"install_backup\\car1.4ds", false, true},
      {"install_backup\\quorrel-record\\2\\models\\car1.4ds", false, true},
      {"install_backup\\quorrel.exe", false, false},
      {"install_backup\\quorrel-record.txt", false, false},
      {"install_backup\\quorrel.lock", false, false},
      {"install_backup", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(install::IsGameDataPath(c.path), c.data);
    EXPECT_EQ(install::IsKeptCopyPath(c.path), c.copy);
  }
  EXPECT_FALSE(install::IsGameDataPath("maps\\" + std::string(256, 'a')));
}

}  // namespace
