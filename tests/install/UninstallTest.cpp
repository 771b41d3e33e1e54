// The game folder's entry in Windows' list of installed programs, kept in
// the registry in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FakeFileSystem.h"
#include "install/Record.h"
#include "install/Uninstall.h"
#include "sys/CommandLine.h"
#include "sys/Errors.h"
#include "sys/Launcher.h"
#include "sys/Registry.h"
#include "sys/WinPath.h"

namespace {

using sys::RegistryRoot;

constexpr const char* kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

TEST(UninstallEntry, OneKeyPerFolderHoweverItIsSpelt) {
  const std::string key = install::UninstallKeyName("C:\\Games\\Mafia\\");
  EXPECT_EQ(key.size(), 8u + 16u);
  EXPECT_EQ(key.substr(0, 8), "Quorrel-");
  EXPECT_EQ(install::UninstallKeyName("c:/games/MAFIA"), key);
  EXPECT_EQ(install::UninstallKeyName("C:\\Games\\\\Mafia\\\\"), key);
  EXPECT_NE(install::UninstallKeyName("C:\\Games\\Mafia2\\"), key);
}

TEST(UninstallEntry, StartsTheKeptProgramWithTheFolderAndGoesWithTheLastInstallation) {
  test_support::FakeFileSystem fs;
  sys::MemoryRegistry registry;
  fs.exePath = "C:\\Mods\\Roadster\\quorrel.exe";
  fs.AddFile(fs.exePath, "the program");
  fs.AddFolder("D:\\Hry\\Mafia \xC5\xBD");
  const std::string game = "D:\\Hry\\Mafia \xC5\xBD\\";

  ASSERT_EQ(install::WriteUninstallEntry(fs, registry, game), 0u);
  EXPECT_EQ(fs.Content(game + "install_backup\\quorrel.exe"), "the program");
  const std::string key = kUninstall + install::UninstallKeyName(game);
  const auto read = [&](const char* name) {
    return registry.ReadString(RegistryRoot::CurrentUser, key, name).value_or("<none>");
  };
  EXPECT_EQ(read("DisplayName"), "Mafia cars (Quorrel) \xE2\x80\x94 D:\\Hry\\Mafia \xC5\xBD");
  EXPECT_EQ(read("Publisher"), "Quorrel");
  EXPECT_EQ(read("InstallLocation"), "D:\\Hry\\Mafia \xC5\xBD");
  EXPECT_EQ(read("DisplayIcon"), game + "install_backup\\quorrel.exe,0");
  EXPECT_EQ(registry.ReadNumber(RegistryRoot::CurrentUser, key, "NoModify"), 1u);
  EXPECT_EQ(registry.ReadNumber(RegistryRoot::CurrentUser, key, "NoRepair"), 1u);
  const std::vector<std::string> command = sys::SplitCommandLine(read("UninstallString"));
  EXPECT_EQ(command, (std::vector<std::string>{game + "install_backup\\quorrel.exe", "/restore",
                                               "D:\\Hry\\Mafia \xC5\xBD"}));

  // Started from the kept copy, it does not copy itself over itself.
  fs.exePath = game + "install_backup\\quorrel.exe";
  fs.FailWrite(fs.exePath, sys::kErrorSharingViolation);
  EXPECT_EQ(install::WriteUninstallEntry(fs, registry, game), 0u);

  // The entry stays while the record holds an installation.
  install::Installation one;
  one.id = 1;
  ASSERT_EQ(install::SaveRecord(fs, game, install::Record{{one}}), 0u);
  EXPECT_EQ(install::UpdateUninstallEntry(fs, registry, game), 0u);
  EXPECT_TRUE(registry.HasKey(RegistryRoot::CurrentUser, key));
  ASSERT_EQ(install::SaveRecord(fs, game, install::Record{}), 0u);
  EXPECT_EQ(install::UpdateUninstallEntry(fs, registry, game), 0u);
  EXPECT_FALSE(registry.HasKey(RegistryRoot::CurrentUser, key));
}

// The kept copy runs (its restore window is open) and Windows will not
// replace it: the copy there still serves the entry. Without any copy there
// is nothing the entry could start.
TEST(UninstallEntry, ARunningKeptCopyServesWhenItCannotBeReplaced) {
  for (const bool copyThere : {true, false}) {
    SCOPED_TRACE(copyThere);
    test_support::FakeFileSystem fs;
    sys::MemoryRegistry registry;
    fs.exePath = "C:\\Mods\\Roadster\\quorrel.exe";
    fs.AddFile(fs.exePath, "the new program");
    const std::string game = "D:\\Mafia\\";
    fs.AddFolder("D:\\Mafia\\install_backup");
    if (copyThere) fs.AddFile(game + "install_backup\\quorrel.exe", "the running program");
    fs.FailWrite(game + "install_backup\\quorrel.exe", sys::kErrorAccessDenied);
    const std::string key = kUninstall + install::UninstallKeyName(game);

    const unsigned code = install::WriteUninstallEntry(fs, registry, game);
    EXPECT_EQ(code, copyThere ? 0u : sys::kErrorAccessDenied);
    EXPECT_EQ(registry.HasKey(RegistryRoot::CurrentUser, key), copyThere);
  }
}

// Windows starts the entry's command from a folder of its own choosing: a
// relative game folder would name another one there. A share is as full as
// a drive.
TEST(UninstallEntry, OnlyAFullGameFolderGetsAnEntry) {
  const struct {
    const char* game;
    unsigned code;
  } cases[] = {
      {"D:\\Mafia\\", 0},
      {"\\\\server\\games\\Mafia\\", 0},
      {"Mafia\\", sys::kErrorBadPathname},
      {"..\\Mafia\\", sys::kErrorBadPathname},
      {"D:Mafia\\", sys::kErrorBadPathname},
      {"\\Mafia\\", sys::kErrorBadPathname},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.game);
    test_support::FakeFileSystem fs;
    sys::MemoryRegistry registry;
    fs.exePath = "C:\\Mods\\Roadster\\quorrel.exe";
    fs.AddFile(fs.exePath, "the program");
    fs.AddFolder(c.game);
    const std::string copy = std::string(c.game) + install::kProgramCopy;

    EXPECT_EQ(install::WriteUninstallEntry(fs, registry, c.game), c.code);
    EXPECT_EQ(fs.IsFile(copy), c.code == 0);
    EXPECT_EQ(registry.SubKeys(RegistryRoot::CurrentUser, kUninstall).size(),
              c.code == 0 ? 1u : 0u);
  }
}

// What the entry stands for: the version of the program it starts, the day
// of the newest installation it undoes, and the KiB of the files the
// installations wrote and the copies kept to undo them; once more after an
// undo that leaves an installation.
TEST(UninstallEntry, TellsTheVersionTheDayAndTheSizeOfWhatItUndoes) {
  test_support::FakeFileSystem fs;
  sys::MemoryRegistry registry;
  const std::string game = "D:\\Mafia\\";
  fs.AddFile(fs.exePath, std::string(3000, 'x'));
  fs.AddFile(game + "models\\car1.4ds", std::string(2000, 'b'));  // the second car's model
  fs.AddFile(game + "maps\\a.tga", std::string(700, 'a'));
  fs.AddFile(game + "maps\\b.tga", std::string(900, 'b'));
  fs.AddFile(game + "install_backup\\car1.4ds", std::string(1500, 'o'));  // saved by the first
  fs.AddFile(game + "install_backup\\quorrel-record\\1\\models\\car1.4ds", std::string(1800, 'a'));
  fs.AddFile(game + "install_backup\\b.tga", std::string(900, 'o'));  // older than the record

  install::Installation first;
  first.id = 1;
  first.date = "2026-12-17 08:31:05";
  first.files = {{"models\\car1.4ds", std::string(64, 'a'),
                  {install::Before::kSaved, std::string(64, 'c'), "install_backup\\car1.4ds"}},
                 {"maps\\a.tga", std::string(64, 'd'), {}}};
  install::Installation second;
  second.id = 2;
  second.date = "2027-01-02 10:00:00";
  second.files = {
      {"models\\car1.4ds", std::string(64, 'b'),
       {install::Before::kSaved, std::string(64, 'a'),
        "install_backup\\quorrel-record\\1\\models\\car1.4ds"}},
      {"maps\\b.tga", std::string(64, 'e'),
       {install::Before::kFound, std::string(64, 'f'), "install_backup\\b.tga"}}};
  ASSERT_EQ(install::SaveRecord(fs, game, install::Record{{first, second}}), 0u);
  const std::size_t record = fs.Content(game + install::kRecordFile)->size();

  ASSERT_EQ(install::WriteUninstallEntry(fs, registry, game), 0u);
  const std::string key = kUninstall + install::UninstallKeyName(game);
  const auto kib = [](std::size_t bytes) { return static_cast<std::uint32_t>((bytes + 1023) / 1024); };
  const std::string version =
      registry.ReadString(RegistryRoot::CurrentUser, key, "DisplayVersion").value_or("");
  EXPECT_FALSE(version.empty());
  EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
  EXPECT_EQ(registry.ReadString(RegistryRoot::CurrentUser, key, "InstallDate"), "20270102");
  // The game file once however often written; the game's original found in
  // install_backup\ stays after every undo and is not counted.
  EXPECT_EQ(registry.ReadNumber(RegistryRoot::CurrentUser, key, "EstimatedSize"),
            kib(2000 + 700 + 900 + 1500 + 1800 + record + 3000));

  // The second undone: the first car's model is back in the game, its copy
  // gone from install_backup\, and maps\b.tga the game's own again.
  fs.AddFile(game + "models\\car1.4ds", std::string(1800, 'a'));
  ASSERT_EQ(fs.RemoveFile(game + "install_backup\\quorrel-record\\1\\models\\car1.4ds"), 0u);
  ASSERT_EQ(install::SaveRecord(fs, game, install::Record{{first}}), 0u);
  const std::size_t shorter = fs.Content(game + install::kRecordFile)->size();
  ASSERT_EQ(install::UpdateUninstallEntry(fs, registry, game), 0u);
  EXPECT_EQ(registry.ReadString(RegistryRoot::CurrentUser, key, "InstallDate"), "20261217");
  EXPECT_EQ(registry.ReadNumber(RegistryRoot::CurrentUser, key, "EstimatedSize"),
            kib(1800 + 700 + 1500 + shorter + 3000));
  EXPECT_EQ(registry.ReadString(RegistryRoot::CurrentUser, key, "DisplayVersion"), version);
}

TEST(UninstallEntry, InstallDateIsTheNewestInstallationsDayAsYYYYMMDD) {
  const struct {
    const char* date;
    const char* day;  // null: today's, which this test does not know
  } cases[] = {
      {"2026-12-17 08:31:05", "20261217"},
      {"1999-01-31 23:59:59", "19990131"},
      {"17.12.2026 08:31", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    test_support::FakeFileSystem fs;
    sys::MemoryRegistry registry;
    fs.AddFile(fs.exePath, "the program");
    const std::string game = "D:\\Mafia\\";
    fs.AddFolder(game + "install_backup");
    install::Installation one;
    one.id = 1;
    one.date = c.date;
    ASSERT_EQ(install::SaveRecord(fs, game, install::Record{{one}}), 0u);

    ASSERT_EQ(install::WriteUninstallEntry(fs, registry, game), 0u);
    const std::string day = registry
                                .ReadString(RegistryRoot::CurrentUser,
                                            kUninstall + install::UninstallKeyName(game), "InstallDate")
                                .value_or("");
    if (c.day != nullptr) {
      EXPECT_EQ(day, c.day);
    } else {
      EXPECT_EQ(day.size(), 8u);
      EXPECT_EQ(day.find_first_not_of("0123456789"), std::string::npos) << day;
    }
  }
}

// The player removed the entry by other means: an undo does not bring it back.
TEST(UninstallEntry, AnUndoUpdatesOnlyAnEntryThatIsThere) {
  test_support::FakeFileSystem fs;
  sys::MemoryRegistry registry;
  const std::string game = "D:\\Mafia\\";
  fs.AddFolder(game + "install_backup");
  install::Installation one;
  one.id = 1;
  ASSERT_EQ(install::SaveRecord(fs, game, install::Record{{one}}), 0u);

  EXPECT_EQ(install::UpdateUninstallEntry(fs, registry, game), 0u);
  EXPECT_TRUE(registry.SubKeys(RegistryRoot::CurrentUser, kUninstall).empty());
}

// After the last undo install_backup\ keeps what a player may rely on (the
// game's first originals, copies a restore named as staying, files the
// player moved there) and nothing of the program's own.
TEST(UninstallEntry, TheLastUndoLeavesNothingOfTheProgramButTheGamesOriginals) {
  using Files = std::map<std::string, std::string>;
  const struct {
    const char* what;
    Files before;                // in install_backup\, besides the kept program
    std::vector<std::string> folders;  // empty ones there
    bool runningKept = false;    // the restore runs from the kept program
    bool heldElsewhere = false;  // another installation or restore holds the folder
    Files after;                 // in install_backup\ afterwards
    bool entry = false;          // the entry is still there
  } cases[] = {
      {"the kept program only", {}, {}, false, false, {}, false},
      {"a record without installations and a lock a crash left",
       {{"quorrel-record.txt", install::FormatRecord({})}, {"quorrel.lock", ""}}, {}, false, false,
       {}, false},
      {"empty folders of kept copies", {}, {"quorrel-record\\1\\models", "body"}, false, false, {},
       false},
      {"a temporary file of a run that died", {{"~quorrel-4242-1.tmp", "half"}}, {}, false, false,
       {}, false},
      {"the game's first originals",
       {{"car1.4ds", "original"}, {"body\\door.tga", "original door"}}, {"quorrel-record"}, false,
       false, {{"car1.4ds", "original"}, {"body\\door.tga", "original door"}}, false},
      {"a copy that a restore named as staying",
       {{"quorrel-record\\2\\models\\car1.4ds", "earlier car"}}, {}, false, false,
       {{"quorrel-record\\2\\models\\car1.4ds", "earlier car"}}, false},
      {"files the player moved from the VirtualStore",
       {{"VirtualStore\\models\\car1.4ds", "stale"}}, {}, false, false,
       {{"VirtualStore\\models\\car1.4ds", "stale"}}, false},
      {"the restore runs from the kept program", {}, {}, true, false,
       {{"quorrel.exe", "the program"}}, false},
      {"another run holds the folder", {{"quorrel-record.txt", install::FormatRecord({})}}, {},
       false, true,
       {{"quorrel.exe", "the program"},
        {"quorrel-record.txt", install::FormatRecord({})},
        {"quorrel.lock", ""}},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::FakeFileSystem fs;
    sys::MemoryRegistry registry;
    const std::string game = "D:\\Mafia\\";
    const std::string backup = game + "install_backup\\";
    fs.AddFile(fs.exePath, "the program");
    fs.AddFile(game + "models\\car1.4ds", "the game's car");
    ASSERT_EQ(install::WriteUninstallEntry(fs, registry, game), 0u);
    for (const auto& [path, content] : c.before) fs.AddFile(backup + path, content);
    for (const std::string& folder : c.folders) fs.AddFolder(backup + folder);
    if (c.runningKept) fs.exePath = backup + "quorrel.exe";
    unsigned code = 0;
    const auto other = c.heldElsewhere ? fs.HoldExclusively(game + install::kLockFile, code) : nullptr;

    EXPECT_EQ(install::UpdateUninstallEntry(fs, registry, game), 0u);
    Files after;
    for (const auto& [path, content] : fs.Files(game + "install_backup")) {
      after[path.substr(backup.size())] = content;
    }
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(fs.IsFolder(game + "install_backup"), !c.after.empty());
    EXPECT_EQ(fs.Content(game + "models\\car1.4ds"), "the game's car");
    EXPECT_EQ(registry.HasKey(RegistryRoot::CurrentUser,
                              kUninstall + install::UninstallKeyName(game)),
              c.entry);
  }
}

// --- The entry's restore runs from a temporary copy of the program.

class FakeLauncher : public sys::Launcher {
 public:
  explicit FakeLauncher(test_support::FakeFileSystem& files) : fs_(files) {}

  std::string temp = "C:\\Users\\Pavel\\AppData\\Local\\Temp\\";
  std::uint32_t pid = 4242;
  unsigned startCode = 0;    // what Start answers
  unsigned restartCode = 0;  // what RemoveAtRestart answers
  std::set<std::string> running;  // programs that run, as compared

  std::vector<std::pair<std::string, std::string>> started;  // program, arguments
  std::vector<std::uint32_t> waitedFor;
  std::vector<std::string> atRestart;

  std::string TemporaryFolder() const override { return temp; }
  std::uint32_t ProcessId() const override { return pid; }
  unsigned Start(const std::string& program, const std::string& arguments,
                 std::uint32_t* started_pid) override {
    if (startCode != 0) return startCode;
    started.emplace_back(program, arguments);
    if (started_pid != nullptr) *started_pid = pid + 1;
    return 0;
  }
  void WaitForEnd(std::uint32_t process, unsigned) override { waitedFor.push_back(process); }
  unsigned RemoveNow(const std::string& path) override {
    if (running.count(sys::winpath::ComparedPath(path)) != 0) return sys::kErrorAccessDenied;
    return fs_.RemoveFile(path);
  }
  unsigned RemoveAtRestart(const std::string& path) override {
    atRestart.push_back(path);
    return restartCode;
  }

 private:
  test_support::FakeFileSystem& fs_;
};

constexpr const char* kTemp = "C:\\Users\\Pavel\\AppData\\Local\\Temp\\";

// Started from the kept program, the restore runs from a fresh copy in the
// temporary folder, which waits for the kept one to end; from anywhere else,
// or when no copy can be made or started, it runs where it was started.
TEST(RestoreFromEntry, RunsFromAFreshTemporaryCopyOfTheKeptProgram) {
  const std::string kept = "D:\\Mafia\\install_backup\\quorrel.exe";
  const std::string copy = std::string(kTemp) + "quorrel-restore-4242\\quorrel.exe";
  const struct {
    const char* what;
    std::string running;
    bool tempThere = true;      // the temporary folder exists
    bool nameTaken = false;     // quorrel-restore-4242 exists already
    unsigned makeFolder = 0;    // MakeFolder fails so
    unsigned copyFails = 0;     // copying fails so
    unsigned startFails = 0;    // starting fails so
    std::string startedCopy;    // empty: none started, the restore runs here
  } cases[] = {
      {"from the kept program", kept, true, false, 0, 0, 0, copy},
      {"from another game folder's kept program", "E:\\Hry\\Mafia\\INSTALL_BACKUP\\Quorrel.exe",
       true, false, 0, 0, 0, copy},
      {"from the package", "C:\\Mods\\Roadster\\quorrel.exe", true, false, 0, 0, 0, ""},
      {"from a temporary copy", std::string(kTemp) + "quorrel-restore-99\\quorrel.exe", true,
       false, 0, 0, 0, ""},
      {"a folder of that name is another restore's", kept, true, true, 0, 0, 0,
       std::string(kTemp) + "quorrel-restore-4243\\quorrel.exe"},
      {"no temporary folder", kept, false, false, 0, 0, 0, ""},
      {"no folder can be made there", kept, true, false, sys::kErrorAccessDenied, 0, 0, ""},
      {"the copy fails", kept, true, false, 0, sys::kErrorDiskFull, 0, ""},
      {"the copy cannot be started", kept, true, false, 0, 0, 740, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::FakeFileSystem fs;
    FakeLauncher launcher(fs);
    fs.exePath = c.running;
    fs.AddFile(c.running, "the program");
    if (c.tempThere) fs.AddFolder(kTemp);
    if (c.nameTaken) fs.AddFile(std::string(kTemp) + "quorrel-restore-4242\\notes.txt", "mine");
    if (c.makeFolder) fs.FailMakeFolder(std::string(kTemp) + "quorrel-restore-4242", c.makeFolder);
    if (c.copyFails) fs.FailWrite(copy, c.copyFails);
    launcher.startCode = c.startFails;
    std::map<std::string, std::string> before;
    if (c.tempThere) before = fs.Files(kTemp);

    const bool relaunched = install::RestoreFromTemporaryCopy(fs, launcher, "D:\\Mafia");
    EXPECT_EQ(relaunched, !c.startedCopy.empty());
    if (c.startedCopy.empty()) {
      EXPECT_TRUE(launcher.started.empty());
      // Nothing of a failed try is left.
      if (c.tempThere) {
        EXPECT_EQ(fs.Files(kTemp), before);
      }
      EXPECT_FALSE(fs.IsFolder(std::string(kTemp) + "quorrel-restore-4242"));
      continue;
    }
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].first, c.startedCopy);
    EXPECT_EQ(fs.Content(c.startedCopy), "the program");
    EXPECT_EQ(launcher.started[0].second, "/restore /wait 4242 \"D:\\Mafia\"");
    if (c.nameTaken) {
      EXPECT_EQ(fs.Content(std::string(kTemp) + "quorrel-restore-4242\\notes.txt"), "mine");
    }
  }
}

// The copy's command line gives back the folder as the player or the entry
// typed it, and the process to wait for.
TEST(RestoreFromEntry, TheCopyGetsTheFolderAsTyped) {
  const char* const folders[] = {
      "D:\\Hry\\Mafia \xC5\xBD",
      "C:\\Games\\Mafia\\",
      "C:\\Program Files\\Mafia",
      "\\\\server\\games\\Mafia",
      "",
  };
  for (const char* folder : folders) {
    SCOPED_TRACE(folder);
    test_support::FakeFileSystem fs;
    FakeLauncher launcher(fs);
    fs.exePath = "D:\\Mafia\\install_backup\\quorrel.exe";
    fs.AddFile(fs.exePath, "the program");
    fs.AddFolder(kTemp);
    ASSERT_TRUE(install::RestoreFromTemporaryCopy(fs, launcher, folder));
    ASSERT_EQ(launcher.started.size(), 1u);
    const install::RestoreArguments parsed = install::ParseRestoreArguments(sys::SplitCommandLine(
        sys::QuoteArgument(launcher.started[0].first) + " " + launcher.started[0].second));
    EXPECT_TRUE(parsed.restore);
    EXPECT_EQ(parsed.waitFor, 4242u);
    EXPECT_EQ(parsed.folder, folder);
  }
}

TEST(RestoreFromEntry, ReadsTheRestoreCommandLine) {
  const struct {
    std::vector<std::string> args;
    bool restore;
    std::uint32_t waitFor;
    const char* folder;
  } cases[] = {
      {{"quorrel.exe"}, false, 0, ""},
      {{"quorrel.exe", "/restorex", "C:\\Mafia"}, false, 0, ""},
      {{"quorrel.exe", "/RESTORE"}, true, 0, ""},
      {{"quorrel.exe", "/restore", "C:\\Program", "Files\\Mafia"}, true, 0, "C:\\Program Files\\Mafia"},
      {{"quorrel.exe", "/restore", "/wait", "17", "C:\\Program", "Files\\Mafia"}, true, 17,
       "C:\\Program Files\\Mafia"},
      {{"quorrel.exe", "/restore", "/Wait", "4294967295"}, true, 4294967295u, ""},
      // No process: the words are the folder, which the window then refuses.
      {{"quorrel.exe", "/restore", "/wait", "0", "C:\\Mafia"}, true, 0, "/wait 0 C:\\Mafia"},
      {{"quorrel.exe", "/restore", "/wait", "4294967296"}, true, 0, "/wait 4294967296"},
  };
  for (const auto& c : cases) {
    const install::RestoreArguments parsed = install::ParseRestoreArguments(c.args);
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(parsed.restore, c.restore);
    EXPECT_EQ(parsed.waitFor, c.waitFor);
    EXPECT_EQ(parsed.folder, c.folder);
  }
}

// The copy waits for the kept program, and asks Windows to delete it at the
// next start of the computer, which only an administrator may.
TEST(RestoreFromEntry, TheTemporaryCopyWaitsAndAsksToGoAtTheNextStart) {
  const std::string copy = std::string(kTemp) + "quorrel-restore-77\\quorrel.exe";
  const struct {
    const char* what;
    std::string running;
    unsigned refused;
    std::vector<std::string> asked;
  } cases[] = {
      {"an administrator", copy, 0, {copy, std::string(kTemp) + "quorrel-restore-77"}},
      {"a user", copy, sys::kErrorAccessDenied, {copy}},
      // Started with /wait by hand: the program is the player's.
      {"not a temporary copy", "C:\\Mods\\Roadster\\quorrel.exe", 0, {}},
      {"another folder in the temporary folder", std::string(kTemp) + "tools\\quorrel.exe", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::FakeFileSystem fs;
    FakeLauncher launcher(fs);
    fs.exePath = c.running;
    launcher.restartCode = c.refused;
    install::SettleTemporaryCopy(fs, launcher, 1234);
    EXPECT_EQ(launcher.waitedFor, std::vector<std::uint32_t>{1234});
    EXPECT_EQ(launcher.atRestart, c.asked);
  }
}

// A temporary copy cannot remove itself: a later run removes the copies of
// earlier restores, and nothing else.
TEST(RestoreFromEntry, LaterRunsRemoveOnlyTheCopiesOfEarlierRestores) {
  test_support::FakeFileSystem fs;
  FakeLauncher launcher(fs);
  const std::string temp = kTemp;
  const std::map<std::string, std::string> ours = {
      {"quorrel-restore-11\\quorrel.exe", "an earlier restore"},
      {"quorrel-restore-14\\quorrel.exe", "a restore killed while copying"},
      {"quorrel-restore-14\\~quorrel-99-1.tmp", "half"},
  };
  const std::map<std::string, std::string> others = {
      {"quorrel-restore-12\\quorrel.exe", "a restore window still open"},
      {"quorrel-restore-15\\notes.txt", "the player's"},
      {"quorrel-restore-x\\quorrel.exe", "not ours"},
      {"quorrel-restore-16.exe", "not ours"},
      {"quorrel.exe", "not ours"},
      {"quorrel-restore-17\\quorrel.exe", "this program"},
  };
  for (const auto& [path, content] : ours) fs.AddFile(temp + path, content);
  for (const auto& [path, content] : others) fs.AddFile(temp + path, content);
  fs.AddFile(temp + "quorrel-restore-15\\quorrel.exe", "an earlier restore");
  fs.AddFolder(temp + "quorrel-restore-13");
  launcher.running.insert(sys::winpath::ComparedPath(temp + "quorrel-restore-12\\quorrel.exe"));
  fs.exePath = temp + "quorrel-restore-17\\quorrel.exe";

  install::RemoveStaleRestoreCopies(fs, launcher);
  std::map<std::string, std::string> left;
  for (const auto& [path, content] : fs.Files(temp)) left[path.substr(temp.size())] = content;
  EXPECT_EQ(left, others);
  for (const char* gone : {"quorrel-restore-11", "quorrel-restore-13", "quorrel-restore-14"}) {
    EXPECT_FALSE(fs.IsFolder(temp + gone)) << gone;
  }
}

}  // namespace
