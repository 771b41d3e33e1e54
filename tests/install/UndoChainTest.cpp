// Undoing the installation the player selects: which newer ones must go
// with it, and that only those go.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FakeFileSystem.h"
#include "InstallRequests.h"
#include "install/Install.h"
#include "install/Record.h"
#include "install/Restore.h"

namespace {

using install::RestoreResult;

// A path written as "path|NAME" becomes a merged-table file with record NAME; any other path
// leaves record empty and keeps the whole string, since substr(0, npos) takes all of it.
install::Installation Entry(unsigned id, std::vector<std::string> paths) {
  install::Installation entry;
  entry.id = id;
  for (std::string& path : paths) {
    install::RecordedFile file;
    // "path|NAME": the record NAME of a merged table.
    const std::size_t bar = path.find('|');
    if (bar != std::string::npos) file.record = path.substr(bar + 1);
    file.path = path.substr(0, bar);
    entry.files.push_back(file);
  }
  return entry;
}

TEST(UndoChain, TheSelectedInstallationAndEveryNewerOneThatWroteItsFilesNewestFirst) {
  struct Case {
    const char* what;
    std::vector<install::Installation> record;
    unsigned selected;
    std::vector<unsigned> chain;
  };
  // The rows expect the chain to start from the selected id and take every newer entry sharing a
  // path with one already taken, compared without letter case and followed transitively, newest
  // first with the selected last; older entries never join, and an id not in the record gives an
  // empty chain. On one table path two different records do not overlap, while a file without
  // record overlaps any record.
  const Case cases[] = {
      {"disjoint: alone",
       {Entry(1, {"models\\a.4ds"}), Entry(2, {"models\\b.4ds"})}, 1, {1}},
      {"the newest: alone",
       {Entry(1, {"models\\a.4ds"}), Entry(2, {"models\\a.4ds"})}, 2, {2}},
      {"overlapping newer one goes first, a disjoint one stays",
       {Entry(1, {"models\\a.4ds", "maps\\a.bmp"}), Entry(2, {"models\\b.4ds"}),
        Entry(3, {"maps\\a.bmp"})},
       1, {3, 1}},
      {"names compared without letter case",
       {Entry(1, {"models\\car1.4ds"}), Entry(2, {"MODELS\\Car1.4DS"})}, 1, {2, 1}},
      {"through a newer one: 3 shares nothing with 1 but a file with 2",
       {Entry(1, {"maps\\a.bmp"}), Entry(2, {"maps\\a.bmp", "maps\\b.bmp"}),
        Entry(3, {"maps\\b.bmp"})},
       1, {3, 2, 1}},
      {"an older one is never taken",
       {Entry(1, {"maps\\a.bmp"}), Entry(2, {"maps\\a.bmp"}), Entry(3, {"maps\\c.bmp"})},
       2, {2}},
      {"a row already undone: nothing",
       {Entry(1, {"maps\\a.bmp"}), Entry(3, {"maps\\a.bmp"})}, 2, {}},
      {"merged tables count by record: another car's stays",
       {Entry(1, {"tables\\vehicles.bin|MILLER"}), Entry(2, {"tables\\vehicles.bin|FORDTCO"})},
       1, {1}},
      {"the same record, letter case aside",
       {Entry(1, {"tables\\vehicles.bin|MILLER"}), Entry(2, {"TABLES\\vehicles.bin|miller"})},
       1, {2, 1}},
      {"a whole table over a merged record",
       {Entry(1, {"tables\\vehicles.bin|MILLER"}), Entry(2, {"tables\\vehicles.bin"})}, 1,
       {2, 1}},
      {"a merged record over a whole table",
       {Entry(1, {"tables\\vehicles.bin"}), Entry(2, {"tables\\vehicles.bin|MILLER"})}, 1,
       {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    install::Record record;
    record.installations = c.record;
    EXPECT_EQ(install::UndoChain(record, c.selected), c.chain);
  }
}

constexpr const char* kGame = "C:\\Mafia\\";

// Three packages over two of the game's cars: the first and the third
// replace car1, the second car2, each with textures of its own name.
class UndoSelected : public ::testing::Test {
 protected:
  // Each package's model and texture content carries its own name, so snapshots show which package
  // wrote what.
  void SetUp() override {
    for (const char* car : {"car1", "car2"}) {
      for (const char* model : {".4ds", "_lod.4ds", "_wreck.4ds"})
        fs_.AddFile(Game("models\\") + car + model, std::string("game ") + car + model);
    }
    fs_.AddFile(Game("maps\\shared.bmp"), "game shared");
    for (const char* name : {"first", "second", "third"}) {
      const std::string package = std::string("C:\\Mods\\") + name + "\\";
      fs_.AddFile(package + "models\\car.4ds", std::string(name) + " model");
      fs_.AddFile(package + "maps\\" + name + ".bmp", std::string(name) + " texture");
    }
    const std::map<std::string, std::string> game = Played();
    original_ = game;
  }

  static std::string Game(const std::string& relative) { return kGame + relative; }

  // Clears the full request's extra model and targets so only this car's three models and the
  // package's own texture are written, with sounds and vehicle tables off; the game afterwards is
  // kept in after_ under the package name.
  void Install(const char* name, const char* car) {
    const std::string package = std::string("C:\\Mods\\") + name + "\\";
    install::InstallRequest r = test_support::FullRequest(kGame, package);
    r.extraModelSource.clear();
    r.car = catalogue::Targets{};
    r.car.TargetModel1 = std::string(car) + ".4ds";
    r.car.TargetModel2 = std::string(car) + "_lod.4ds";
    r.car.TargetModel3 = std::string(car) + "_wreck.4ds";
    r.textureNames = {std::string(name) + ".bmp"};
    r.colourOffered = false;
    r.installSounds = r.backupSounds = r.installVehicles = r.backupVehicles = false;
    r.keepRecord = true;
    r.carName = name;
    // A failing ASSERT here only leaves this helper; the calling test goes on.
    ASSERT_EQ(install::InstallFiles(r, fs_).kind, install::Outcome::kInstalled);
    after_[name] = Played();
  }

  std::map<std::string, std::string> Played() const {
    std::map<std::string, std::string> files;
    for (const auto& [path, content] : fs_.Files(kGame)) {
      if (path.find("\\install_backup\\") == std::string::npos) files[path] = content;
    }
    return files;
  }

  // Read back from disk, so the ids show what RestoreChain saved.
  std::vector<unsigned> Ids() const {
    std::vector<unsigned> ids;
    for (const auto& entry : install::LoadRecord(fs_, kGame).record.installations)
      ids.push_back(entry.id);
    return ids;
  }

  test_support::FakeFileSystem fs_;
  std::map<std::string, std::string> original_;
  std::map<std::string, std::map<std::string, std::string>> after_;
};

TEST_F(UndoSelected, AnOlderInstallationOverAnotherCarGoesAlone) {
  Install("first", "car1");
  Install("second", "car2");
  const install::Record record = install::LoadRecord(fs_, kGame).record;
  // first and second share no path, so the chain is the selected one alone.
  const std::vector<unsigned> chain = install::UndoChain(record, 1);
  ASSERT_EQ(chain, std::vector<unsigned>{1});

  const std::vector<RestoreResult> results = install::RestoreChain(fs_, kGame, chain);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].complete());
  EXPECT_EQ(results[0].undone.car, "first");
  EXPECT_EQ(Ids(), std::vector<unsigned>{2});
  // car1 is the game's again, car2 still the second package's.
  const auto now = Played();
  for (const auto& [path, content] : now) {
    if (path.find("car1") != std::string::npos) {
      EXPECT_EQ(content, original_.at(path)) << path;
    }
  }
  EXPECT_EQ(now.at(Game("models\\car2.4ds")), "second model");
  // first.bmp was new to the game, so undoing first removes it rather than putting anything back.
  EXPECT_EQ(now.count(Game("maps\\first.bmp")), 0u);
  EXPECT_EQ(now.at(Game("maps\\second.bmp")), "second texture");

  // And the second one still undoes to the game as it was.
  EXPECT_TRUE(install::RestoreNewest(fs_, kGame).complete());
  EXPECT_EQ(Played(), original_);
}

TEST_F(UndoSelected, AnOlderInstallationOverTheSameCarTakesTheNewerOnesThatWroteItsFiles) {
  Install("first", "car1");
  Install("second", "car2");
  Install("third", "car1");
  const std::vector<unsigned> chain =
      install::UndoChain(install::LoadRecord(fs_, kGame).record, 1);
  // third replaced car1's models after first, so it goes first; second wrote only car2 and stays.
  ASSERT_EQ(chain, (std::vector<unsigned>{3, 1}));

  // Results come in chain order, third before first.
  const std::vector<RestoreResult> results = install::RestoreChain(fs_, kGame, chain);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].undone.car, "third");
  EXPECT_EQ(results[1].undone.car, "first");
  EXPECT_TRUE(results[0].complete() && results[1].complete());
  EXPECT_EQ(Ids(), std::vector<unsigned>{2});
  // The game as it was with only the second package installed.
  std::map<std::string, std::string> expected;
  // The state after second, without first's texture and with car1's files back to the game's own.
  for (const auto& [path, content] : after_["second"]) {
    if (path.find("first") != std::string::npos) continue;
    expected[path] = path.find("car1") != std::string::npos ? original_.at(path) : content;
  }
  EXPECT_EQ(Played(), expected);
}

TEST_F(UndoSelected, NothingIsDoneWhenTheRecordChangedSinceTheQuestion) {
  Install("first", "car1");
  Install("second", "car2");
  const std::vector<unsigned> agreed =
      install::UndoChain(install::LoadRecord(fs_, kGame).record, 1);
  // Meanwhile another run replaced car1 again.
  Install("third", "car1");
  const auto before = fs_.Files(kGame);
  // agreed predates third; RestoreChain sees the record no longer matches and returns one kChanged
  // result without touching any file, install_backup included.
  std::vector<RestoreResult> results = install::RestoreChain(fs_, kGame, agreed);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].outcome, RestoreResult::kChanged);
  EXPECT_EQ(fs_.Files(kGame), before);

  // A row undone meanwhile (by another window) is nothing to do.
  ASSERT_TRUE(install::RestoreNewest(fs_, kGame).complete());
  ASSERT_TRUE(install::RestoreNewest(fs_, kGame).complete());
  // Entries 3 and 2 are already undone, so a chain naming 2 reports kNothing.
  results = install::RestoreChain(fs_, kGame, {2});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].outcome, RestoreResult::kNothing);
}

TEST_F(UndoSelected, AFolderTheOlderOneMadeGoesWithTheLastFileInIt) {
  // The game had no maps\ folder: the first package made it, and the second
  // put its texture into it.
  fs_.RemoveFile(Game("maps\\shared.bmp"));
  fs_.RemoveFolder(Game("maps"));
  original_ = Played();
  Install("first", "car1");
  Install("second", "car2");

  ASSERT_TRUE(install::RestoreChain(fs_, kGame, {1}).front().complete());
  EXPECT_EQ(fs_.Content(Game("maps\\second.bmp")), "second texture");
  ASSERT_TRUE(install::RestoreNewest(fs_, kGame).complete());
  EXPECT_EQ(Played(), original_);
  // Undoing second removes the last file and with it the folder first made.
  EXPECT_FALSE(fs_.IsFolder(Game("maps")));
}

}  // namespace
