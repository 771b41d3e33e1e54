/*
 * Walks the main window through its pages Sprache, Waehlen, Advanced and Fertig by simulated
 * clicks. Each test checks what the player sees and what lands in the game folder. It fills the
 * package and game folders on disk, calls Start, then drives the pages in order. Answers to
 * message boxes are queued in backend.answers before the box appears, and every box shown is
 * recorded in backend.shown. Several tests check that a refused or failed run leaves the game's
 * files and install_backup untouched.
 */
#include "VehicleTables.h"
#include "WizardFixture.h"
#include "i18n/Texts.h"

using widgets::Answer;
using widgets::BoxKind;

namespace {
// Row 1's first target model. The game's file of this name starts as "game fordtco00.4ds" and is
// replaced only by a finished installation.
const std::string kRow1Model1 = "fordtco00.4ds";
}

TEST_F(WizardTest, TypicalRunInstallsModelsTexturesSoundsAndVehicles) {
  FullPackage();
  GameWithRow1();
  Start();
  F1().RadioButton2.UserClick();  // english
  WalkToWaehlen(GamePath(), 1);
  EXPECT_EQ(St().Car().TargetModel1, kRow1Model1);
  EXPECT_TRUE(F1().RadioButton4.enabled());
  // Answers the backup question with yes, so the game's replaced models are kept in
  // install_backup.
  AnswerBackupJa();
  // RadioButton2 switched to English, so the finish button reads "next" rather than "weiter". It
  // leads on to Advanced because the package offers sounds and vehicles.
  EXPECT_EQ(F1().Button8.text(), "next");

  FinishOnWaehlen();
  EXPECT_EQ(ShownPage(), "Advanced");
  EXPECT_TRUE(F1().CheckBox1.enabled());
  EXPECT_TRUE(F1().CheckBox2.enabled());
  EXPECT_TRUE(F1().CheckBox3.enabled());
  EXPECT_TRUE(F1().CheckBox4.enabled());
  // The game's sounds and vehicles.bin are saved unless the player says no.
  EXPECT_TRUE(F1().CheckBox2.checked());
  EXPECT_TRUE(F1().CheckBox4.checked());
  // These two clicks select the package's sounds and vehicles.bin for installation. Both then
  // appear with package content in the table below.
  F1().CheckBox1.UserClick();
  F1().CheckBox3.UserClick();
  FinishOnAdvanced();
  // If a box was shown unexpectedly, the failure message carries its text.
  ASSERT_TRUE(backend.shown.empty()) << backend.shown[0].text;
  EXPECT_EQ(ShownPage(), "Fertig");

  // Each file is read relative to the game folder. install_backup holds the game's former copies
  // under their bare file names.
  const struct {
    const char* file;
    std::string content;
  } expected[] = {
      {"models/fordtco00.4ds", "pkg road"},
      {"models/fordtco10.4ds", "pkg road"},
      {"models/fordTrun.4ds", "pkg road_x"},
      {"maps/body.tga", "pkg body"},
      {"maps/wheel.tga", "pkg wheel"},
      {"sounds/fordT_on.wav", "pkg on"},
      {"sounds/fordT_off.wav", "pkg off"},
      {"sounds/fordT_0.wav", "pkg 0"},
      {"sounds/fordT_1.wav", "pkg 1"},
      {"sounds/horn11.wav", "pkg horn"},
      {"tables/vehicles.bin", test_support::PackageVehicles()},
      {"install_backup/fordtco00.4ds", "game fordtco00.4ds"},
      {"install_backup/fordtco10.4ds", "game fordtco10.4ds"},
      {"install_backup/fordTrun.4ds", "game fordTrun.4ds"},
      {"install_backup/fordT_on.wav", "game fordT_on.wav"},
      {"install_backup/horn11.wav", "game horn11.wav"},
      {"install_backup/vehicles.bin", "game vehicles"},
  };
  for (const auto& e : expected) EXPECT_EQ(ReadFile(game / e.file), e.content) << e.file;
  // Only files the game already had are backed up. The vehicles backup keeps its .bin name, and no
  // vehicles.bak is made.
  EXPECT_FALSE(fs::exists(game / "install_backup/fordT_0.wav"));  // the game had none
  EXPECT_FALSE(fs::exists(game / "install_backup/vehicles.bak"));

  // On Fertig the exit button ends the application at once, without the question Button1 asks on
  // earlier pages.
  F1().Button12.UserClick();
  EXPECT_TRUE(app->terminated());
}

TEST_F(WizardTest, AdvancedIsShownEvenWithoutChoicesAndReportsThemOnFinish) {
  FullPackage();
  GameWithRow1();
  Start();
  F1().Button2.UserClick();
  F1().Button5.UserClick();
  // An empty path is a missing choice, yet finishing still opens Advanced. The report comes only
  // when Advanced finishes.
  F1().Edit1.UserType("");
  FinishOnWaehlen();
  EXPECT_EQ(ShownPage(), "Advanced");
  FinishOnAdvanced();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Information);
  EXPECT_EQ(backend.shown[0].text, "Es sind noch nicht alle Informationen vollständig!");
  EXPECT_EQ(ShownPage(), "Advanced");

  // Back on "Waehlen", the finish button leads through "Advanced" again, where
  // the backups are offered for the car and path chosen now.
  BackToWaehlen();
  F1().Edit1.UserType(GamePath());
  F1().ComboBox1.UserSelect(1);
  // The button reads "weiter" because the package offers sounds and vehicles, so finishing goes
  // through Advanced again.
  EXPECT_EQ(F1().Button8.text(), "weiter");
  FinishOnWaehlen();
  EXPECT_EQ(ShownPage(), "Advanced");
  EXPECT_TRUE(F1().CheckBox2.enabled());
  EXPECT_TRUE(F1().CheckBox4.enabled());
  FinishOnAdvanced();
  EXPECT_EQ(ShownPage(), "Fertig");
}

// What the offers enable is decided on the state (WizardStateTest); here the
// window shows it.
TEST_F(WizardTest, PackageOffersDecideWhatAdvancedEnables) {
  // The finish button reads "Fertigstellen" only when the package offers neither sounds nor
  // vehicles. Any offer makes it "weiter", leading to Advanced.
  struct Case {
    bool sounds, vehicles;
    const char* button8;
  } cases[] = {{false, false, "Fertigstellen"}, {false, true, "weiter"}, {true, false, "weiter"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sounds ? "sounds " : "") + (c.vehicles ? "vehicles" : ""));
    // The package is rebuilt for each case, so files from an earlier case cannot make an offer in
    // a later one.
    fs::remove_all(pkg);
    WriteFile(pkg / "setup.ini", "Car, A, m\r\nmodel.4ds\r\n");
    WriteFile(pkg / "models/model.4ds", "m");
    if (c.sounds) WriteFile(pkg / "sounds/horn.wav", "h");
    if (c.vehicles) WriteFile(pkg / "tables/vehicles.bin", "v");
    // A sound outside the recognised names is present in every case and must not count as a sounds
    // offer.
    WriteFile(pkg / "sounds/other.wav", "not one of the five");
    Start();
    F1().Button2.UserClick();
    F1().Button5.UserClick();
    EXPECT_EQ(F1().Button8.text(), c.button8);
    EXPECT_EQ(F1().Label27.enabled(), c.sounds);
    EXPECT_EQ(F1().CheckBox1.enabled(), c.sounds);
    EXPECT_EQ(F1().Label28.enabled(), c.vehicles);
    EXPECT_EQ(F1().CheckBox3.enabled(), c.vehicles);
  }
}

// Every kind of missing choice is in FinishFlow's table; here the box and
// that nothing is written.
TEST_F(WizardTest, MissingChoicesAreReportedAndNothingIsWritten) {
  FullPackage();
  // Without sounds and tables nothing is offered, so finishing on Waehlen starts the installation
  // without the Advanced page.
  fs::remove_all(pkg / "sounds");
  fs::remove_all(pkg / "tables");
  GameWithRow1();
  Start();
  WalkToWaehlen(GamePath(), 0);  // a header row: a row, but no car
  FinishOnWaehlen();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Information);
  EXPECT_EQ(backend.shown[0].caption, "quorrel");
  EXPECT_EQ(backend.shown[0].text, "Es sind noch nicht alle Informationen vollständig!");
  EXPECT_EQ(ShownPage(), "Waehlen");
  // No backup and an unchanged model show that the check came before any write.
  EXPECT_FALSE(fs::exists(game / "install_backup"));
  EXPECT_EQ(ReadFile(game / "models" / kRow1Model1), "game fordtco00.4ds");
}

// A package refused by the checks leaves no trace, not even the game folder
// the player let the wizard make for it.
TEST_F(WizardTest, ARefusedPackageTakesBackTheFolderMadeForIt) {
  FullPackage();
  fs::remove_all(pkg / "sounds");
  fs::remove_all(pkg / "tables");
  fs::remove(pkg / "maps/wheel.tga");
  Start();
  WalkToWaehlen(Win(root / "new") + "\\", 1);
  // Yes creates the folder. The second box is the error for the missing wheel.tga, after which the
  // new folder is removed again.
  backend.answers = {Answer::Yes};
  FinishOnWaehlen();
  ASSERT_EQ(backend.shown.size(), 2u);
  EXPECT_EQ(backend.shown[1].kind, BoxKind::Error);
  EXPECT_EQ(ShownPage(), "Waehlen");
  EXPECT_FALSE(fs::exists(root / "new"));
}

TEST_F(WizardTest, AMissingGameFolderIsCreatedOnlyOnYes) {
  FullPackage();
  fs::remove_all(pkg / "sounds");
  fs::remove_all(pkg / "tables");
  Start();
  WalkToWaehlen(Win(root / "new") + "\\", 1);
  FinishOnWaehlen();  // no answer scripted: No
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Question);
  EXPECT_EQ(backend.shown[0].caption, "Warnung");
  EXPECT_EQ(backend.shown[0].text,
            "Der angegebene Ordner existiert nicht! Soll er erstellt werden?");
  EXPECT_FALSE(fs::exists(root / "new"));
  EXPECT_EQ(ShownPage(), "Waehlen");

  // Without the closing backslash the folders still land inside the new one.
  F1().Edit1.UserType(" " + Win(root / "new") + " ");
  // The path typed above has spaces around it and no closing backslash. The spaces are dropped and
  // the backslash supplied, as the absent newmodels and newmaps folders prove.
  backend.answers = {Answer::Yes};
  FinishOnWaehlen();
  EXPECT_EQ(ShownPage(), "Fertig");
  EXPECT_TRUE(fs::is_directory(root / "new"));
  EXPECT_EQ(ReadFile(root / "new/models" / kRow1Model1), "pkg road");
  EXPECT_EQ(ReadFile(root / "new/maps/body.tga"), "pkg body");
  EXPECT_FALSE(fs::exists(root / "newmodels"));
  EXPECT_FALSE(fs::exists(root / "newmaps"));
}

TEST_F(WizardTest, FolderCreationErrorsStopTheRun) {
  FullPackage();
  fs::remove_all(pkg / "sounds");
  fs::remove_all(pkg / "tables");
  WriteFile(root / "afile", "in the way");
  // One path runs through an existing file; the other has a missing parent folder. Each must fail
  // after the yes to creating it, with its error text as the second box.
  struct Case {
    std::string path;
    const char* text;
  } cases[] = {
      {Win(root / "afile") + "\\", "I/O-Fehler 183."},
      {Win(root / "missing/parent") + "\\", "Ungültiger Dateiname."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Boxes are cleared and Start runs again for each case, so the count of two belongs to that
    // case alone.
    backend.shown.clear();
    Start();
    WalkToWaehlen(c.path, 1);
    backend.answers = {Answer::Yes};
    FinishOnWaehlen();
    ASSERT_EQ(backend.shown.size(), 2u);
    EXPECT_EQ(backend.shown[1].kind, BoxKind::Error);
    EXPECT_EQ(backend.shown[1].text, c.text);
    EXPECT_EQ(ShownPage(), "Waehlen");
  }
  // The missing parent is not created along the way either.
  EXPECT_FALSE(fs::exists(root / "missing"));
}

// Found before anything is written: the game keeps every file.
TEST_F(WizardTest, AFileNamedSoundsStopsTheInstallationBeforeItWrites) {
  FullPackage();
  GameWithRow1();
  fs::remove_all(game / "sounds");
  // A plain file stands where the sounds folder must be. CheckBox1 below selects the sounds, so
  // that folder is needed.
  WriteFile(game / "sounds", "a file, not a folder");
  Start();
  WalkToWaehlen(GamePath(), 1);
  FinishOnWaehlen();
  F1().CheckBox1.UserClick();
  FinishOnAdvanced();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].text, "Folgende Dateien konnten nicht installiert werden:\n" +
                                       GamePath() + "sounds (Fehler 183)");
  EXPECT_EQ(ShownPage(), "Advanced");
  EXPECT_EQ(ReadFile(game / "models" / kRow1Model1), "game fordtco00.4ds");
  EXPECT_FALSE(fs::exists(game / "install_backup"));
}

// A package file that is missing is named, and nothing of the package is
// installed: a half-installed car is worse than none.
TEST_F(WizardTest, MissingPackageFilesAreListedAndNothingIsWritten) {
  FullPackage();
  fs::remove_all(pkg / "sounds");
  fs::remove_all(pkg / "tables");
  fs::remove(pkg / "maps/wheel.tga");
  GameWithRow1();
  Start();
  F1().RadioButton2.UserClick();
  WalkToWaehlen(GamePath(), 1);
  FinishOnWaehlen();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Error);
  const std::string& text = backend.shown[0].text;
  // rfind at position 0 is a starts-with test. The report opens with the English install-failed
  // text because RadioButton2 chose English.
  EXPECT_EQ(text.rfind(i18n::TextsOf(i18n::kEnglish)[i18n::TextInstallFailed], 0), 0u) << text;
  // The entry names the full source path and the reason, in the chosen language.
  EXPECT_NE(text.find(Win(pkg) + "\\maps\\wheel.tga (source file missing)"), std::string::npos)
      << text;
  EXPECT_EQ(ShownPage(), "Waehlen");
  EXPECT_EQ(ReadFile(game / "models" / kRow1Model1), "game fordtco00.4ds");
  EXPECT_FALSE(fs::exists(game / "maps/body.tga"));
  EXPECT_FALSE(fs::exists(game / "install_backup"));
}

// The box scrolls when the list is long, so every file is named.
TEST_F(WizardTest, EveryFileThatFailedIsListed) {
  FullPackage();
  fs::remove_all(pkg / "sounds");
  fs::remove_all(pkg / "tables");
  std::string setup = "Roadster, Maker, maker@example.invalid\r\nroad.4ds\r\n\r\n";
  // Twenty textures that the package lacks. Each must appear in the single box with the German
  // reason, since no language was chosen.
  for (int i = 1; i <= 20; ++i) setup += "missing" + std::to_string(i) + ".tga\r\n";
  WriteFile(pkg / "setup.ini", setup);
  GameWithRow1();
  Start();
  WalkToWaehlen(GamePath(), 1);
  FinishOnWaehlen();
  ASSERT_EQ(backend.shown.size(), 1u);
  const std::string& text = backend.shown[0].text;
  for (int i = 1; i <= 20; ++i)
    EXPECT_NE(
        text.find(Win(pkg) + "\\maps\\missing" + std::to_string(i) + ".tga (Quelldatei fehlt)"),
        std::string::npos)
        << i;
}

// After a page change the keyboard is on the way forward; no button is the
// default, so Enter presses only the focused one.
TEST_F(WizardTest, AfterAPageChangeTheFocusIsOnTheWayForward) {
  FullPackage();
  GameWithRow1();
  Start();
  // Focus goes to the control that leads on: Button2 at start, then Button5, then the path box,
  // Button18 on Advanced and Button12 on Fertig.
  EXPECT_EQ(F1().focused, &F1().Button2);
  F1().Button2.UserClick();
  EXPECT_EQ(F1().focused, &F1().Button5);
  F1().Button5.UserClick();
  EXPECT_EQ(F1().focused, &F1().Edit1);
  F1().Edit1.UserType(GamePath());
  F1().ComboBox1.UserSelect(1);
  FinishOnWaehlen();
  EXPECT_EQ(F1().focused, &F1().Button18);
  BackToWaehlen();
  EXPECT_EQ(F1().focused, &F1().Edit1);
  // Leaving Waehlen backwards with Button7 puts the focus on Button5, the way back into it.
  F1().Button7.UserClick();
  EXPECT_EQ(F1().focused, &F1().Button5);
  F1().Button5.UserClick();
  FinishOnWaehlen();
  FinishOnAdvanced();
  ASSERT_EQ(ShownPage(), "Fertig");
  EXPECT_EQ(F1().focused, &F1().Button12);
}

TEST_F(WizardTest, ExitAsksFirstButFertigFehlerAndTheCloseBoxDoNot) {
  FullPackage();
  Start();
  // No answer is queued, so the question is answered no and the application keeps running.
  F1().Button1.UserClick();
  EXPECT_FALSE(app->terminated());
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].text,
            "Die Installation wurde noch nicht durchgeführt! Möchten Sie trotzdem beenden?");
  backend.answers = {Answer::Yes};
  F1().Button1.UserClick();
  EXPECT_TRUE(app->terminated());

  Start();
  backend.shown.clear();
  // Closing the window ends the application without asking.
  F1().Close();  // the close box
  EXPECT_TRUE(app->terminated());
  EXPECT_TRUE(backend.shown.empty());
}

TEST_F(WizardTest, EmailAndCarNameLinks) {
  FullPackage();
  Start();
  F1().Button2.UserClick();
  // Label21 opens a mail link to the maker's address.
  F1().Label21.UserClick();
  EXPECT_EQ(backend.opened, std::vector<std::string>{"mailto:maker@example.invalid"});
  F1().Label6.UserClick();
  EXPECT_TRUE(wizard->Form3->shown());

  // With an empty cars folder there is no variant to choose, so Label6 opens nothing.
  fs::remove_all(pkg / "cars");
  fs::create_directories(pkg / "cars");
  Start();
  F1().Button2.UserClick();
  F1().Label6.UserClick();
  EXPECT_FALSE(wizard->Form3->shown());
}

// The rows' targets, typed names and the backup rule are tested on the state
// (WizardStateTest); here the car box and the two answers show them.
TEST_F(WizardTest, CarChoiceSetsTargetsAndTheBackupQuestion) {
  FullPackage();
  GameWithRow1();
  Start();
  WalkToWaehlen(GamePath(), 1);
  EXPECT_TRUE(BackupOffered());
  EXPECT_TRUE(F1().RadioButton4.checked());  // saving, unless the player says no
  // RadioButton5 is the no answer and clears BackupModels; AnswerBackupJa sets it again.
  F1().RadioButton5.UserClick();
  EXPECT_FALSE(St().BackupModels);
  AnswerBackupJa();
  EXPECT_TRUE(St().BackupModels);
  F1().RadioButton5.UserClick();

  // A leading space and different case still match row 1. Choosing a car anew resets the backup
  // answer to saving.
  F1().ComboBox1.UserType(" bolt ace coupe (BLAU)");  // row 1's text, as picking it
  EXPECT_EQ(St().CarRow, 1);
  EXPECT_TRUE(BackupOffered());
  EXPECT_TRUE(F1().RadioButton4.checked());  // a car chosen again is asked again

  F1().ComboBox1.UserSelect(0);  // a header row empties everything
  EXPECT_EQ(St().Car().TargetModel1, "");
  EXPECT_EQ(St().Car().TargetHorn, "");
  EXPECT_FALSE(F1().RadioButton4.enabled());
  EXPECT_FALSE(F1().RadioButton5.enabled());
  EXPECT_TRUE(F1().RadioButton5.checked());
}

TEST_F(WizardTest, LanguageSwitchKeepsTheCarAndRewritesTheTexts) {
  FullPackage();
  GameWithRow1();
  Start();
  WalkToWaehlen(GamePath(), 1);
  AnswerBackupJa();
  F1().Button7.UserClick();
  F1().Button4.UserClick();
  EXPECT_EQ(ShownPage(), "Sprache");

  F1().RadioButton6.UserClick();  // francais
  EXPECT_EQ(St().Language, i18n::kFrancais);
  EXPECT_EQ(F1().ComboBox1.text(), "Choisissez dans la liste");
  // The combo box shows the French prompt with no row selected, while the state keeps row 1's car.
  EXPECT_EQ(F1().ComboBox1.itemIndex(), -1);
  // The list is rebuilt in French, with row 1 translated.
  EXPECT_EQ(F1().ComboBox1.items().size(), 206u);
  EXPECT_EQ(F1().ComboBox1.items()[1], "Bolt Ace Coupe (bleu)");
  EXPECT_EQ(F1().Button8.text(), "Terminer");
  EXPECT_EQ(F1().Label29.text(), "");
  EXPECT_EQ(St().Car().TargetModel1, kRow1Model1);  // the car stays chosen
  EXPECT_TRUE(F1().RadioButton4.checked());         // and so does the backup answer
  F1().Button1.UserClick();
  EXPECT_EQ(backend.shown.back().text,
            "L\xC2\xB4installation n\xC2\xB4"
            "est pas terminée. Voulez-vous vraiment fermer "
            "cette application ?");

  // Picking the language already chosen runs nothing.
  F1().ComboBox1.SetText("kept");
  // If the language were applied again, the marker text set just above would be replaced by the
  // prompt.
  F1().RadioButton6.UserClick();
  EXPECT_EQ(F1().ComboBox1.text(), "kept");

  F1().RadioButton3.UserClick();
  EXPECT_EQ(F1().Label17.text(), "(cestu prosím s backslashem \"\\\" zakoncit!)");
  EXPECT_EQ(F1().Label22.text(), "The file setup.ini could not be opend.");  // never switched
}

TEST_F(WizardTest, ReadMeFollowsTheLanguageAndIsNotDoubled) {
  FullPackage();
  Start();
  EXPECT_FALSE(F1().Memo1.visible());
  F1().Button2.UserClick();
  EXPECT_TRUE(F1().Memo1.visible());
  // The read-me appears on the second page in German by default, with the caret on its first line.
  EXPECT_EQ(F1().Memo1.lines(), (std::vector<std::string>{"Hallo", "Welt"}));
  EXPECT_EQ(F1().Memo1.caretLine, 0u);
  // Going to Sprache, switching to English and entering the page twice must show the English
  // read-me once. It must not be appended to the German one or to itself.
  F1().Button4.UserClick();
  F1().RadioButton2.UserClick();
  F1().Button2.UserClick();
  F1().Button4.UserClick();
  F1().Button2.UserClick();
  EXPECT_EQ(F1().Memo1.lines(), (std::vector<std::string>{"one", "two", "five"}));
}
