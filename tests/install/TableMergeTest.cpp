// The package's vehicles.bin merged into the player's: which record changes,
// when the whole table is copied instead, and the undo of one car's record.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "FakeFileSystem.h"
#include "InstallRequests.h"
#include "VehicleTables.h"
#include "install/Install.h"
#include "install/Plan.h"
#include "install/Record.h"
#include "install/Restore.h"

namespace {

using install::Outcome;
using install::RestoreResult;
using install::TableMerge;
using test_support::FakeFileSystem;
using test_support::VehicleRecord;
using test_support::VehicleTable;

// The game's own table: three cars, the last with a police-chase level.
std::string Original() {
  return VehicleTable({VehicleRecord("FORDTCO", 'a'), VehicleRecord("ForAca", 'b'),
                       VehicleRecord("MILLER", 'c', 2, 'C')});
}

// An author's table: the game's, with the first level of `car` edited.
std::string Authored(const char* car, char handling) {
  // Only the first letter of car is tested: an upper-case 'F' edits the FORDTCO record and a
  // lower-case 'f' the ForAca one, so Authored("ForAca", 'y') edits FORDTCO, which kBoth below
  // expects; any other letter yields Original().
  return VehicleTable({VehicleRecord("FORDTCO", car[0] == 'F' ? handling : 'a'),
                       VehicleRecord("ForAca", car[0] == 'f' ? handling : 'b'),
                       VehicleRecord("MILLER", 'c', 2, 'C')});
}

// Each case passes the package's table, a pointer to the saved original (null when none was kept),
// the player's current table and the chosen model file name, then checks the kind and, depending
// on it, the reason or the merged table.
TEST(MergeTables, OneDifferingRecordGoesIntoTheChosenCarAndNothingElse) {
  const std::string original = Original();
  const std::string edited = Authored("FORDTCO", 'x');
  // Dropping the last byte gives an original that fails to read, for the kOriginalInvalid row.
  const std::string broken = original.substr(0, original.size() - 1);
  // The original with a fourth record appended: the only differing record is one the original
  // lacks, and its handling 'n' is what lands in the chosen car.
  const std::string added = VehicleTable({VehicleRecord("FORDTCO", 'a'), VehicleRecord("ForAca", 'b'),
                                          VehicleRecord("MILLER", 'c', 2, 'C'),
                                          VehicleRecord("NEWCAR", 'n')});
  // The rows expect a merge only when one record differs and the chosen car has a record; two
  // differing records, a removed record, a missing original or any table that does not read fall
  // back to kWhole, with the reason in why.
  const struct {
    const char* what;
    std::string package;
    const std::string* original;
    std::string player;
    const char* model;
    TableMerge::Kind kind;
    TableMerge::Why why;
    std::string result;  // the player's table afterwards, when merged
  } cases[] = {
      {"one edited car into another: name and second level stay", edited, &original, original,
       "miller00.4ds", TableMerge::kMerged, TableMerge::kSeveral,
       VehicleTable({VehicleRecord("FORDTCO", 'a'), VehicleRecord("ForAca", 'b'),
                     VehicleRecord("MILLER", 'x', 2, 'C')})},
      {"a car added to the table, letter case of the model aside", added, &original, original,
       "FORACA00.4DS", TableMerge::kMerged, TableMerge::kSeveral,
       VehicleTable({VehicleRecord("FORDTCO", 'a'), VehicleRecord("ForAca", 'n'),
                     VehicleRecord("MILLER", 'c', 2, 'C')})},
      {"another car merged before stays", edited, &original,
       VehicleTable({VehicleRecord("FORDTCO", 'a'), VehicleRecord("ForAca", 'q'),
                     VehicleRecord("MILLER", 'c', 2, 'C')}),
       "miller00.4ds", TableMerge::kMerged, TableMerge::kSeveral,
       VehicleTable({VehicleRecord("FORDTCO", 'a'), VehicleRecord("ForAca", 'q'),
                     VehicleRecord("MILLER", 'x', 2, 'C')})},
      {"two cars differ", Authored("FORDTCO", 'x').substr(0, 8) + VehicleRecord("FORDTCO", 'x') +
                              VehicleRecord("ForAca", 'y') + VehicleRecord("MILLER", 'c', 2, 'C'),
       &original, original, "miller00.4ds", TableMerge::kWhole, TableMerge::kSeveral, ""},
      {"a car removed as well", VehicleTable({VehicleRecord("FORDTCO", 'x'), VehicleRecord("ForAca", 'b')}),
       &original, original, "miller00.4ds", TableMerge::kWhole, TableMerge::kSeveral, ""},
      {"no original", edited, nullptr, original, "miller00.4ds", TableMerge::kWhole,
       TableMerge::kNoOriginal, ""},
      {"an original that does not read", edited, &broken, original, "miller00.4ds",
       TableMerge::kWhole, TableMerge::kOriginalInvalid, ""},
      {"the player's table does not read", edited, &original, "not a table", "miller00.4ds",
       TableMerge::kWhole, TableMerge::kPlayerInvalid, ""},
      {"the chosen car has no record", edited, &original, original, "forVco00.4ds",
       TableMerge::kWhole, TableMerge::kNoCarRecord, ""},
      {"a model name without digits", edited, &original, original, "fordTrun.4ds",
       TableMerge::kWhole, TableMerge::kNoCarRecord, ""},
      {"the package's table is the game's", original, &original, original, "miller00.4ds",
       TableMerge::kUnchanged, TableMerge::kSeveral, ""},
  };
  // The rows expect the target record to be found from the model name's letters before its digits,
  // without letter case: miller00.4ds picks MILLER and FORACA00.4DS picks ForAca, while
  // forVco00.4ds and fordTrun.4ds find none.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TableMerge merge = install::MergeTables(c.package, c.original, c.player, c.model);
    EXPECT_EQ(merge.kind, c.kind);
    // The reason is only compared for a whole copy, so the kSeveral given in merged and unchanged
    // rows is never checked.
    if (merge.kind == TableMerge::kWhole) {
      EXPECT_EQ(merge.why, c.why);
    }
    if (merge.kind == TableMerge::kMerged) {
      EXPECT_EQ(merge.table, c.result);
    }
  }
  // A package table that does not read is refused outright as kInvalid, naming the failed part in
  // broken, whereas an unreadable original or player table only forces a whole copy.
  const TableMerge refused = install::MergeTables("PKG", &original, original, "miller00.4ds");
  EXPECT_EQ(refused.kind, TableMerge::kInvalid);
  EXPECT_EQ(refused.broken, "version");
}

constexpr const char* kGame = "C:\\Mafia\\";

// Two packages over two of the game's cars, each with its author's table.
class MergedTables : public ::testing::Test {
 protected:
  // Each package brings one model and its author's table: the first edits FORDTCO's handling to
  // 'x', the second, through Authored's first-letter test, FORDTCO's to 'y'.
  void SetUp() override {
    fs_.AddFile(Game("models\\miller00.4ds"), "game miller");
    fs_.AddFile(Game("models\\fordtco00.4ds"), "game fordtco");
    fs_.AddFile(Game("tables\\vehicles.bin"), Original());
    Package("first", Authored("FORDTCO", 'x'));
    Package("second", Authored("ForAca", 'y'));
  }

  static std::string Game(const std::string& relative) { return kGame + relative; }
  static std::string Dir(const char* name) { return std::string("C:\\Mods\\") + name + "\\"; }

  void Package(const char* name, const std::string& table) {
    fs_.AddFile(Dir(name) + "models\\car.4ds", std::string(name) + " model");
    fs_.AddFile(Dir(name) + "tables\\vehicles.bin", table);
  }

  // Both target models name the same file, which also picks the record to merge into; models are
  // always backed up and recorded, while backup only switches saving the game's vehicles.bin.
  install::InstallRequest Request(const char* name, const char* model, bool backup = true) const {
    install::InstallRequest r;
    r.gamePath = kGame;
    r.packageDir = Dir(name);
    r.modelSource = Dir(name) + "models\\car.4ds";
    r.car.TargetModel1 = r.car.TargetModel2 = model;
    r.installVehicles = true;
    r.backupModels = true;
    r.backupVehicles = backup;
    r.keepRecord = true;
    r.carName = name;
    return r;
  }

  std::string Table() const { return fs_.Content(Game("tables\\vehicles.bin")).value_or(""); }

  FakeFileSystem fs_;
};

// The player's table after both runs: the first put its 'x' into MILLER, the second its 'y' into
// FORDTCO, ForAca untouched.
const std::string kBoth = VehicleTable({VehicleRecord("FORDTCO", 'y'), VehicleRecord("ForAca", 'b'),
                                        VehicleRecord("MILLER", 'x', 2, 'C')});

TEST_F(MergedTables, TwoCarsKeepTheirOwnHandlingAndUndoPutsBackOnlyTheirRecord) {
  const Outcome first = install::InstallFiles(Request("first", "miller00.4ds"), fs_);
  ASSERT_EQ(first.kind, Outcome::kInstalled);
  EXPECT_EQ(first.vehicles.kind, TableMerge::kMerged);
  EXPECT_EQ(first.vehicles.record, "MILLER");
  // The game's own table is saved as its first original.
  EXPECT_EQ(fs_.Content(Game("install_backup\\vehicles.bin")), Original());
  const Outcome second = install::InstallFiles(Request("second", "fordtco00.4ds"), fs_);
  ASSERT_EQ(second.kind, Outcome::kInstalled);
  EXPECT_EQ(second.vehicles.kind, TableMerge::kMerged);
  EXPECT_EQ(Table(), kBoth);

  // The second installation's last recorded file is its merged table, tagged with the record it
  // wrote, which lets undo tell the two cars' changes apart.
  const install::Record record = install::LoadRecord(fs_, kGame).record;
  ASSERT_EQ(record.installations.size(), 2u);
  EXPECT_EQ(record.installations[1].files.back().record, "FORDTCO");
  // Undoing the older car takes only its own record back.
  EXPECT_EQ(install::UndoChain(record, 1), (std::vector<unsigned>{1}));
  const auto results = install::RestoreChain(fs_, kGame, {1});
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].complete());
  // Undoing installation 1 alone puts back MILLER's 'c' and keeps the second car's FORDTCO 'y'.
  EXPECT_EQ(Table(), VehicleTable({VehicleRecord("FORDTCO", 'y'), VehicleRecord("ForAca", 'b'),
                                   VehicleRecord("MILLER", 'c', 2, 'C')}));
  EXPECT_TRUE(install::RestoreNewest(fs_, kGame).complete());
  EXPECT_EQ(Table(), Original());
  // Only the game's first original stays in install_backup\.
  const auto left = fs_.Files(Game("install_backup\\"));
  EXPECT_EQ(left.size(), 1u);
}

// MILLER is edited to 'e' after the install; undo leaves that record, lists it in left as
// kChanged, and still reports kRestored.
TEST_F(MergedTables, ARecordChangedSinceIsLeftAndListed) {
  ASSERT_EQ(install::InstallFiles(Request("first", "miller00.4ds"), fs_).kind, Outcome::kInstalled);
  const std::string edited = VehicleTable({VehicleRecord("FORDTCO", 'a'), VehicleRecord("ForAca", 'b'),
                                           VehicleRecord("MILLER", 'e', 2, 'C')});
  fs_.AddFile(Game("tables\\vehicles.bin"), edited);
  const RestoreResult result = install::RestoreNewest(fs_, kGame);
  EXPECT_EQ(result.outcome, RestoreResult::kRestored);
  ASSERT_EQ(result.left.size(), 1u);
  EXPECT_EQ(result.left[0].why, install::LeftAlone::kChanged);
  EXPECT_EQ(Table(), edited);
}

TEST_F(MergedTables, WithoutAnOriginalToCompareTheWholeTableIsCopied) {
  // The first car without a saved original: the second has nothing to
  // compare with once the first changed the game's table.
  ASSERT_EQ(install::InstallFiles(Request("first", "miller00.4ds", false), fs_).kind,
            Outcome::kInstalled);
  // With no saved original the player's table becomes exactly the second package's, dropping the
  // first car's MILLER 'x'.
  const Outcome second = install::InstallFiles(Request("second", "fordtco00.4ds"), fs_);
  EXPECT_EQ(second.vehicles.kind, TableMerge::kWhole);
  EXPECT_EQ(second.vehicles.why, TableMerge::kNoOriginal);
  EXPECT_EQ(Table(), Authored("ForAca", 'y'));
  // Undoing both still gives the game's table back.
  EXPECT_TRUE(install::RestoreNewest(fs_, kGame).complete());
  EXPECT_TRUE(install::RestoreNewest(fs_, kGame).complete());
  EXPECT_EQ(Table(), Original());
}

// The package's table does not read: the merge is refused, yet the model is still replaced and the
// game's table stays as it was.
TEST_F(MergedTables, ATableTheGameCannotReadIsNotInstalledAndTheCarIs) {
  fs_.AddFile(Dir("first") + "tables\\vehicles.bin", "not a table");
  const Outcome outcome = install::InstallFiles(Request("first", "miller00.4ds"), fs_);
  EXPECT_EQ(outcome.kind, Outcome::kInstalled);
  EXPECT_EQ(outcome.vehicles.kind, TableMerge::kInvalid);
  EXPECT_EQ(outcome.vehicles.broken, "version");
  EXPECT_EQ(Table(), Original());
  EXPECT_EQ(fs_.Content(Game("models\\miller00.4ds")), "first model");
}

// A run cut off anywhere is undone exactly: the first car's record stays.
TEST_F(MergedTables, ACutOffMergeIsUndoneExactly) {
  ASSERT_EQ(install::InstallFiles(Request("first", "miller00.4ds"), fs_).kind, Outcome::kInstalled);
  // Every file in the game folder after the first installation, install_backup included; each cut
  // must end with exactly this set.
  const auto afterFirst = fs_.Files(kGame);
  // A copy with an empty log runs the second installation once to count the changes it makes,
  // leaving fs_ untouched.
  FakeFileSystem probe = fs_;
  probe.ClearLog();
  ASSERT_EQ(install::InstallFiles(Request("second", "fordtco00.4ds"), probe).kind,
            Outcome::kInstalled);
  const int changes = static_cast<int>(probe.log().size());
  // At the full count the run may finish without throwing, and then there is nothing to check.
  for (int cut = 0; cut <= changes; ++cut) {
    SCOPED_TRACE("cut after " + std::to_string(cut) + " changes");
    FakeFileSystem fs = fs_;
    // The fake throws Crash once cut changes are made, aborting InstallFiles there; CrashAfter(-1)
    // below switches this off so the undo can write.
    fs.CrashAfter(cut);
    bool crashed = false;
    try {
      install::InstallFiles(Request("second", "fordtco00.4ds"), fs);
    } catch (const FakeFileSystem::Crash&) {
      crashed = true;
    }
    fs.CrashAfter(-1);
    if (!crashed) continue;
    // If the second installation reached the record before the cut, undoing it must succeed with
    // nothing left; if not, the files must already match afterFirst with no undo.
    if (install::LoadRecord(fs, kGame).record.installations.size() == 2) {
      const RestoreResult result = install::RestoreNewest(fs, kGame);
      ASSERT_EQ(result.outcome, RestoreResult::kRestored);
      EXPECT_TRUE(result.left.empty());
    }
    // Named by path only: the tables are too long to show.
    const auto files = fs.Files(kGame);
    for (const auto& [path, content] : files) {
      EXPECT_TRUE(afterFirst.count(path) && afterFirst.at(path) == content) << path;
    }
    // The loop only checks files that exist, so the count catches extra files a cut run left.
    EXPECT_EQ(files.size(), afterFirst.size());
  }
}

}  // namespace
