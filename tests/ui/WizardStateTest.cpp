// The wizard's rules on its state alone: no form, no disk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeFileSystem.h"
#include "catalogue/Catalogue.h"
#include "ui/WizardState.h"

namespace {

const std::string kGame = "C:\\Games\\Mafia\\";
const std::string kPackage = "D:\\Mods\\roadster\\";

// A package read at start: two models, two textures, two colours.
WizardState ReadPackage() {
  WizardState s;
  s.PackageDir = kPackage;
  s.ModelSource = kPackage + "models\\road.4ds";
  s.ExtraModelSource = kPackage + "models\\road_x.4ds";
  s.SetupLineCount = 5;
  s.TextureNames[0] = "body.tga";
  s.TextureNames[1] = "wheel.tga";
  s.ColourCount = 2;
  s.Colour.offered = true;
  s.Colour.index = 0;
  s.Colour.name = "Standard";
  return s;
}

// Row 1, "Bolt Ace Coupe (blau)", in the game folder.
WizardState ChoseRow1() {
  WizardState s = ReadPackage();
  s.GamePathTyped = kGame;
  s.CarRow = 1;
  return s;
}

TEST(WizardState, TheCarRowGivesTheEightTargetNames) {
  WizardState s;
  EXPECT_EQ(s.Car().TargetModel1, "");  // no car at start
  s.CarRow = 1;
  EXPECT_EQ(s.Car().TargetModel1, "fordtco00.4ds");
  EXPECT_EQ(s.Car().TargetHorn, "horn11.wav");
  s.CarRow = 0;  // a header row empties everything
  EXPECT_EQ(s.Car().TargetModel1, "");
  EXPECT_EQ(s.Car().TargetHorn, "");
  s.CarRow = 187;  // no sounds but a horn
  EXPECT_EQ(s.Car().TargetSoundOn, "");
  EXPECT_EQ(s.Car().TargetHorn, "horn13.wav");
  s.CarRow = 85;  // sounds but no horn
  EXPECT_EQ(s.Car().TargetSoundOn, "bug_on.wav");
  EXPECT_EQ(s.Car().TargetHorn, "");
  s.CarRow = 145;  // both main models are one file
  EXPECT_EQ(s.Car().TargetModel1, "chev00.4ds");
  EXPECT_EQ(s.Car().TargetModel2, "chev00.4ds");

  // A language switch changes the texts, never the row.
  s.Language = i18n::kCesky;
  EXPECT_EQ(s.Car().TargetModel1, "chev00.4ds");
}

// Typed text chooses the row it names in the list shown, or none at all.
TEST(WizardState, TypedCarNameChoosesItsRowOrNone) {
  const std::vector<std::string> deutsch = catalogue::DisplayList(i18n::kDeutsch);
  const std::vector<std::string> english = catalogue::DisplayList(i18n::kEnglish);
  const struct {
    int picked;
    const std::vector<std::string>& rows;
    const char* typed;
    int row;
  } cases[] = {
      {5, deutsch, "", 5},
      {-1, deutsch, " bolt ace coupe (BLAU)", 1},
      {-1, english, "bolt ace coupe (blue)  ", 1},
      {-1, english, "Bolt Ace Coupe (blau)", -1},  // the deutsch text: not this language's
      {-1, deutsch, "Bolt", -1},
      {-1, deutsch, "Auswahl", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChosenCarRow(c.picked, c.rows, c.typed), c.row) << c.picked << " " << c.typed;
}

// "ja" can be given only while the game folder holds the car's model, and
// then it is the answer: a new car asks again with "ja"; a new path keeps
// the player's answer while it can still be given.
TEST(WizardState, SavingIsTheAnswerWheneverItCanBeGiven) {
  const struct {
    bool possibleBefore, answerBefore, carModelInGame, keepAnswer;
    bool possible, answer;
  } cases[] = {
      {true, false, true, false, true, true},    {true, true, true, false, true, true},
      {true, true, true, true, true, true},       {true, true, false, true, false, false},
      {true, false, false, false, false, false}, {true, false, true, true, true, false},
      {false, false, true, true, true, true},    {false, false, false, true, false, false},
  };
  for (const auto& c : cases) {
    WizardState s;
    s.BackupPossible = c.possibleBefore;
    s.BackupModels = c.answerBefore;
    DecideBackup(s, c.carModelInGame, c.keepAnswer);
    EXPECT_EQ(s.BackupPossible, c.possible);
    EXPECT_EQ(s.BackupModels, c.answer)
        << c.possibleBefore << c.answerBefore << c.carModelInGame << c.keepAnswer;
  }
}

TEST(WizardState, PackageOffersDecideWhatAdvancedOffers) {
  const struct {
    bool sounds, vehicles;
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sounds ? "sounds " : "") + (c.vehicles ? "vehicles" : ""));
    WizardState s;
    OfferOptionalContent(s, {c.sounds, c.vehicles});
    EXPECT_EQ(s.AdvancedOffered, c.sounds || c.vehicles);
    EXPECT_EQ(s.AdvancedAnnounced, c.sounds || c.vehicles);
    EXPECT_EQ(s.VehiclesOffered, c.vehicles);
    EXPECT_EQ(s.InstallSounds.offered, c.sounds);
    EXPECT_EQ(s.InstallVehicles.offered, c.vehicles);
    EXPECT_FALSE(s.BackupSounds.offered);
    EXPECT_FALSE(s.BackupVehicles.offered);

    // A box once offered stays so for the rest of the run.
    OfferOptionalContent(s, {false, false});
    EXPECT_FALSE(s.AdvancedOffered);
    EXPECT_EQ(s.InstallSounds.offered, c.sounds);
    EXPECT_EQ(s.InstallVehicles.offered, c.vehicles);
  }
}

// What "Advanced" could save is looked for in the game folder the path names,
// under the chosen car's sound names; an empty name tests nothing.
TEST(WizardState, GameFilesAreProbedForTheCarAndPathChosen) {
  const struct {
    const char* what;
    int row;
    std::string typed;
    std::vector<std::string> files;
    bool sounds, vehicles;
  } cases[] = {
      {"the car's horn", 1, kGame, {"sounds\\horn11.wav"}, true, false},
      {"without the closing backslash", 1, "C:\\Games\\Mafia", {"sounds\\fordT_0.wav"}, true,
       false},
      {"vehicles.bin", 1, kGame, {"tables\\vehicles.bin"}, false, true},
      {"another car's sound", 1, kGame, {"sounds\\bug_on.wav"}, false, false},
      {"no horn: the sounds folder is no file", 85, kGame, {"sounds\\other.wav"}, false, false},
      {"no car", -1, kGame, {"sounds\\horn11.wav", "tables\\vehicles.bin"}, false, true},
      {"no path", 1, "  ", {"sounds\\horn11.wav", "tables\\vehicles.bin"}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::FakeFileSystem fs;
    for (const auto& f : c.files) fs.AddFile(kGame + f);
    WizardState s;
    s.CarRow = c.row;
    s.GamePathTyped = c.typed;
    const GameFiles found = ProbeGameFiles(fs, s);
    EXPECT_EQ(found.sounds, c.sounds);
    EXPECT_EQ(found.vehicles, c.vehicles);
  }
}

// A backup box with nothing to save is neither offered nor ticked; one that
// comes to be offered is ticked, and one that stays offered keeps the
// player's choice.
TEST(WizardState, AdvancedBackupsAreDecidedAgainEachTime) {
  WizardState s;
  OfferAdvancedBackups(s, {true, true});
  EXPECT_TRUE(s.BackupSounds.chosen);
  EXPECT_TRUE(s.BackupVehicles.chosen);
  s.BackupSounds.chosen = false;  // the player unticks it
  OfferAdvancedBackups(s, {true, false});
  EXPECT_TRUE(s.BackupSounds.offered);
  EXPECT_FALSE(s.BackupSounds.chosen);
  EXPECT_FALSE(s.BackupVehicles.offered);
  EXPECT_FALSE(s.BackupVehicles.chosen);
  OfferAdvancedBackups(s, {false, true});
  EXPECT_FALSE(s.BackupSounds.offered);
  EXPECT_FALSE(s.BackupSounds.chosen);
  EXPECT_TRUE(s.BackupVehicles.offered);
  EXPECT_TRUE(s.BackupVehicles.chosen);
}

// Where each finish button leads, for every kind of missing choice.
TEST(FinishFlow, TheNextStepFollowsThePageTheChoicesAndTheFolder) {
  const struct {
    const char* what;
    Page from;
    bool advancedOffered;
    int row;
    std::string typed;
    bool folderExists;
    FinishStep step;
  } cases[] = {
      {"offered: Advanced first", Page::Waehlen, true, 1, kGame, true, FinishStep::ShowAdvanced},
      {"Advanced even without choices", Page::Waehlen, true, -1, "", false,
       FinishStep::ShowAdvanced},
      {"choices missing on Advanced", Page::Advanced, true, -1, "", false,
       FinishStep::ReportMissing},
      {"no car", Page::Waehlen, false, -1, kGame, true, FinishStep::ReportMissing},
      {"header row", Page::Waehlen, false, 0, kGame, true, FinishStep::ReportMissing},
      {"empty path", Page::Waehlen, false, 1, "", true, FinishStep::ReportMissing},
      {"blank path", Page::Waehlen, false, 1, "   ", true, FinishStep::ReportMissing},
      {"folder there", Page::Waehlen, false, 1, kGame, true, FinishStep::Install},
      {"folder missing", Page::Waehlen, false, 1, "D:\\Mafia", false,
       FinishStep::AskCreateFolder},
      {"from Advanced, folder there", Page::Advanced, true, 1, kGame, true, FinishStep::Install},
      {"from Advanced, folder missing", Page::Advanced, true, 1, kGame, false,
       FinishStep::AskCreateFolder},
  };
  for (const auto& c : cases) {
    WizardState s;
    s.AdvancedOffered = c.advancedOffered;
    s.CarRow = c.row;
    s.GamePathTyped = c.typed;
    EXPECT_EQ(NextOnFinish(s, c.from, c.folderExists), c.step) << c.what;
  }
}

// However a finish on "Advanced" ends short (a missing choice, a declined
// question, an error), it leaves the state as it was: the next finish on
// "Waehlen" leads through "Advanced" again.
TEST(FinishFlow, AdvancedIsNeverSkipped) {
  WizardState s = ChoseRow1();
  OfferOptionalContent(s, {true, true});
  s.CarRow = 0;
  ASSERT_EQ(NextOnFinish(s, Page::Advanced, true), FinishStep::ReportMissing);
  s.CarRow = 1;
  EXPECT_EQ(NextOnFinish(s, Page::Waehlen, true), FinishStep::ShowAdvanced);
  ASSERT_EQ(NextOnFinish(s, Page::Advanced, false), FinishStep::AskCreateFolder);
  EXPECT_EQ(NextOnFinish(s, Page::Waehlen, false), FinishStep::ShowAdvanced);
}

TEST(WizardState, OnlyAVariantRowChangesTheModel) {
  WizardState s = ReadPackage();
  const std::vector<std::string> rows = {"Standard", "variant1.4ds", "variant2.4ds"};
  ChooseModelVariant(s, -1, rows);  // typed text is never used
  EXPECT_EQ(s.ModelSource, kPackage + "models\\road.4ds");
  ChooseModelVariant(s, 2, rows);
  EXPECT_EQ(s.ModelSource, kPackage + "cars\\variant2.4ds");
  ChooseModelVariant(s, 0, rows);  // "Standard" keeps the variant confirmed before
  EXPECT_EQ(s.ModelSource, kPackage + "cars\\variant2.4ds");
  EXPECT_EQ(s.ExtraModelSource, kPackage + "models\\road_x.4ds");
}

TEST(InstallRequest, CarriesThePackageAndTheChoices) {
  WizardState s = ChoseRow1();
  s.GamePathTyped = "  C:\\Games\\Mafia ";
  s.BackupPossible = s.BackupModels = true;
  s.Colour.index = 2;
  s.Colour.name = "red.tga";
  s.InstallSounds = {true, true};
  s.BackupVehicles = {true, true};
  const install::InstallRequest r = MakeInstallRequest(s);
  EXPECT_EQ(r.gamePath, kGame);
  EXPECT_EQ(r.packageDir, kPackage);
  EXPECT_EQ(r.modelSource, kPackage + "models\\road.4ds");
  EXPECT_EQ(r.extraModelSource, kPackage + "models\\road_x.4ds");
  EXPECT_EQ(r.car.TargetModel1, "fordtco00.4ds");
  EXPECT_EQ(r.car.TargetHorn, "horn11.wav");
  EXPECT_EQ(r.textureNames, (std::vector<std::string>{"body.tga", "wheel.tga"}));
  EXPECT_TRUE(r.backupModels);
  EXPECT_TRUE(r.colourOffered);
  EXPECT_EQ(r.colourIndex, 2);
  EXPECT_EQ(r.colourName, "red.tga");
  EXPECT_TRUE(r.installSounds);
  EXPECT_FALSE(r.backupSounds);
  EXPECT_FALSE(r.installVehicles);
  EXPECT_TRUE(r.backupVehicles);
}

// Only a "ja" that can be given, a colour row and a box that is offered
// reach the installation.
TEST(InstallRequest, TakesOnlyWhatCanBeChosen) {
  WizardState s = ChoseRow1();
  s.BackupModels = true;  // not possible
  s.Colour.index = -1;    // typed into the colour box
  s.Colour.name = "typed";
  s.InstallVehicles = {false, true};
  s.SetupLineCount = 3;  // no texture lines
  const install::InstallRequest r = MakeInstallRequest(s);
  EXPECT_FALSE(r.backupModels);
  EXPECT_EQ(r.colourIndex, -1);
  EXPECT_EQ(r.colourName, "");
  EXPECT_FALSE(r.installVehicles);
  EXPECT_TRUE(r.textureNames.empty());

  WizardState none;
  const install::InstallRequest start = MakeInstallRequest(none);
  EXPECT_FALSE(start.colourOffered);
  EXPECT_EQ(start.colourIndex, -1);
  EXPECT_EQ(start.gamePath, "");
  EXPECT_EQ(start.car.TargetModel1, "");
}

// The line under the car box: the newest recorded installation over the
// chosen car, found by its first model whatever the letter case.
TEST(WizardState, TheRecordNamesWhatReplacedTheChosenCar) {
  const auto entry = [](const char* car, const char* model, const char* date) {
    install::Installation e;
    e.car = car;
    e.row = "Some row";
    e.targets[0] = model;
    e.date = date;
    return e;
  };
  WizardState s;
  s.CarRow = 1;
  const std::string model = s.Car().TargetModel1;
  std::string upper = model;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const struct {
    const char* what;
    std::vector<install::Installation> entries;
    const char* car;
    const char* date;
  } cases[] = {
      {"no record", {}, "", ""},
      {"another car", {entry("Other", "other.4ds", "2026-01-01 10:00:00")}, "", ""},
      {"the same model in capitals",
       {entry("Roadster", upper.c_str(), "2026-01-01 10:00:00")}, "Roadster",
       "2026-01-01 10:00:00"},
      {"the newest of two",
       {entry("Roadster", model.c_str(), "2026-01-01 10:00:00"),
        entry("Other", "other.4ds", "2026-01-02 10:00:00"),
        entry("Racer", model.c_str(), "2026-01-03 10:00:00")},
       "Racer", "2026-01-03 10:00:00"},
      {"a package without a car name: the row", {entry("", model.c_str(), "2026-01-04 10:00:00")},
       "Some row", "2026-01-04 10:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    install::Record record;
    record.installations = c.entries;
    NoteReplacedCar(s, record);
    EXPECT_EQ(s.ReplacedByCar, c.car);
    EXPECT_EQ(s.ReplacedOn, c.date);
  }
  s.CarRow = -1;
  NoteReplacedCar(s, install::Record{{entry("Roadster", "", "x")}});
  EXPECT_EQ(s.ReplacedByCar, "");
}

}  // namespace
