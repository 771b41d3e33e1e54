// The restore window over real temporary folders: an installation through
// the wizard, its uninstall entry, then the window undoing it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "WizardFixture.h"
#include "install/Uninstall.h"
#include "sys/Registry.h"
#include "game/Find.h"
#include "ui/Unit2.h"
#include "ui/Unit4.h"

namespace {

using widgets::BoxKind;

class RestoreWindow : public WizardTest {
 protected:
  // Every file of the game folder with its bytes, install_backup\ apart.
  std::map<std::string, std::string> Played() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
      const std::string relative = fs::relative(entry.path(), game).generic_string();
      if (entry.is_regular_file() && relative.rfind("install_backup/", 0) != 0)
        files[relative] = ReadFile(entry.path());
    }
    return files;
  }

  // The wizard's whole run in english, with the backups it offers.
  void InstallInEnglish() {
    WriteFile(pkg / "quorrel.exe", "the program");
    Start();
    wizard->registry = &registry;
    F1().RadioButton2.UserClick();
    WalkToWaehlen(GamePath(), 1);
    FinishOnWaehlen();
    F1().CheckBox1.UserClick();  // sounds and vehicles.bin, saved by default
    F1().CheckBox3.UserClick();
    FinishOnAdvanced();
    ASSERT_TRUE(backend.shown.empty()) << backend.shown[0].text;
    ASSERT_EQ(ShownPage(), "Fertig");
  }

  // The restore window as `/restore <folder>` opens it.
  TForm4& OpenRestore(const std::string& folder) {
    restoreApp = std::make_unique<widgets::Application>(backend, fileSystem->ExecutablePath());
    session = std::make_unique<RestoreSession>(*fileSystem, registry);
    RunRestore(*restoreApp, *session, folder);
    return static_cast<TForm4&>(*restoreApp->mainForm());  // the first form RunRestore makes
  }

  std::string UninstallKey() {
    return std::string(install::kUninstallKeys) + "\\" + install::UninstallKeyName(GamePath());
  }

  sys::MemoryRegistry registry;
  std::unique_ptr<widgets::Application> restoreApp;
  std::unique_ptr<RestoreSession> session;
};

TEST_F(RestoreWindow, UndoesTheInstallationAndTheEntryGoesWithIt) {
  FullPackage();
  GameWithRow1();
  const auto original = Played();
  InstallInEnglish();
  // Below the design's texts: where the files went and how to undo.
  EXPECT_EQ(F1().Label13.text(), "Setup has successfully finished.");
  // And where the log of the run is.
  const std::string log = St().LogPath;
  ASSERT_FALSE(log.empty());
  // The fixture's game table is none the game reads: the package's replaces it.
  EXPECT_EQ(F1().Label31.text(),
            "The whole vehicles.bin was replaced, because the game's own vehicles.bin cannot be "
            "read. Replaced files are saved in install_backup.");
  EXPECT_EQ(F1().Label36.text(), "Log: " + log);
  const std::string logged = ReadFile(game / "install_backup/quorrel-logs" / log.substr(log.rfind('\\') + 1));
  EXPECT_NE(logged.find("  Installed: " + GamePath() + "models\\fordtco00.4ds\r\n"), std::string::npos)
      << logged;
  EXPECT_NE(logged.find("  Saved: " + GamePath() + "models\\fordtco00.4ds as " + GamePath() +
                        "install_backup\\fordtco00.4ds\r\n"),
            std::string::npos);
  EXPECT_NE(logged.find("  Result: Setup has successfully finished. (exit code 0)\r\n"),
            std::string::npos);
  EXPECT_EQ(F1().Label32.text(), "To undo, uninstall \"Mafia cars (Quorrel)\".");
  EXPECT_TRUE(registry.HasKey(sys::RegistryRoot::CurrentUser, UninstallKey()));
  EXPECT_EQ(registry.ReadString(sys::RegistryRoot::CurrentUser, UninstallKey(), "UninstallString"),
            install::RestoreCommand(GamePath() + install::kProgramCopy, GamePath()));
  EXPECT_EQ(ReadFile(game / "install_backup/quorrel.exe"), "the program");

  TForm4& form = OpenRestore(Win(game));
  ASSERT_EQ(form.ListBox1.items().size(), 1u);
  const std::string row = form.ListBox1.items()[0];
  // To the second: two installations within a minute are told apart.
  EXPECT_EQ(row.substr(19), "   Roadster in place of Bolt Ace Coupe (blue)") << row;
  EXPECT_EQ(row.substr(0, 19), install::LoadRecord(*fileSystem, GamePath()).record.installations[0].date);
  EXPECT_EQ(form.Label3.text(), "Game folder: " + Win(game));
  EXPECT_EQ(form.Label2.text(), "Installed cars, the newest first:");
  EXPECT_EQ(form.Button1.text(), "Restore");
  EXPECT_EQ(form.Button2.text(), "Close");

  const int runs = backend.workRuns;
  form.Button1.UserClick();
  EXPECT_EQ(backend.workRuns, runs + 1);  // beside the window, which keeps answering
  EXPECT_TRUE(form.Button2.enabled());
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Information);
  EXPECT_EQ(backend.shown[0].text, "The installation of Roadster has been undone.");
  EXPECT_EQ(Played(), original);
  EXPECT_TRUE(form.ListBox1.items().empty());
  EXPECT_EQ(form.Label2.text(), "There is nothing to restore in " + Win(game) + ".");
  EXPECT_FALSE(form.Button1.enabled());
  EXPECT_FALSE(registry.HasKey(sys::RegistryRoot::CurrentUser, UninstallKey()));
}

TEST_F(RestoreWindow, ListsWhatWasLeftAndWhy) {
  FullPackage();
  GameWithRow1();
  InstallInEnglish();
  WriteFile(game / "maps/body.tga", "the player's own");

  TForm4& form = OpenRestore(Win(game));
  form.Button1.UserClick();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].text,
            "The installation of Roadster has been undone, except for the following files, which "
            "were left as they are:\n" +
                Win(game / "maps/body.tga") + " (changed since the installation)");
  EXPECT_EQ(ReadFile(game / "maps/body.tga"), "the player's own");
}

// The record was emptied by other means (or removed): the entry that leads
// to a window with nothing to undo goes when it opens.
TEST_F(RestoreWindow, AnEntryWithNothingLeftGoesWhenTheWindowOpens) {
  FullPackage();
  GameWithRow1();
  InstallInEnglish();
  ASSERT_TRUE(registry.HasKey(sys::RegistryRoot::CurrentUser, UninstallKey()));
  // While the folder is away (its drive not plugged in), the entry stays.
  fs::rename(game, root / "away");
  OpenRestore(Win(game));
  EXPECT_TRUE(registry.HasKey(sys::RegistryRoot::CurrentUser, UninstallKey()));
  fs::rename(root / "away", game);

  fs::remove(game / "install_backup/quorrel-record.txt");
  TForm4& form = OpenRestore(Win(game));
  // Without a record, no language to take: the wizard's first.
  EXPECT_EQ(form.Label2.text(), "In " + Win(game) + " gibt es nichts wiederherzustellen.");
  EXPECT_FALSE(registry.HasKey(sys::RegistryRoot::CurrentUser, UninstallKey()));
}

// Without a folder, the folders the program knows with a record are offered.
TEST_F(RestoreWindow, OffersTheFoldersItKnowsWhenNoneIsGiven) {
  FullPackage();
  GameWithRow1();
  InstallInEnglish();
  TForm4& form = OpenRestore("");
  form.Show();
  ASSERT_NE(form.folderDialog, nullptr);
  EXPECT_FALSE(form.folderDialog->shown());
  EXPECT_EQ(form.Label2.text(), "Mafia folders with installed cars:");
  EXPECT_EQ(form.ListBox1.items(), std::vector<std::string>{Win(game)});
  EXPECT_EQ(form.Button1.text(), "Open");
  EXPECT_EQ(form.Button3.text(), "browse");

  form.Button1.UserClick();  // nothing selected: the first
  EXPECT_EQ(form.Label3.text(), "Game folder: " + Win(game));
  EXPECT_EQ(form.ListBox1.items().size(), 1u);
  EXPECT_EQ(form.Button1.text(), "Restore");
}

// Knowing none, the folder dialog asks, in front of the window, starting
// at the folder last installed into.
TEST_F(RestoreWindow, AsksForTheFolderWhenItKnowsNone) {
  FullPackage();
  GameWithRow1();
  InstallInEnglish();
  registry = sys::MemoryRegistry();
  fs::create_directories(root / "other");
  ASSERT_EQ(game::RememberGameFolder(registry, Win(root / "other") + "\\"), 0u);
  TForm4& form = OpenRestore("");
  form.Show();
  ASSERT_NE(form.folderDialog, nullptr);
  EXPECT_TRUE(form.folderDialog->shown());
  EXPECT_EQ(form.folderDialog->DirectoryListBox1.directory(), Win(root / "other"));
  EXPECT_TRUE(form.ListBox1.items().empty());
  EXPECT_FALSE(form.Button1.enabled());

  form.folderDialog->Edit1.SetText(Win(game));
  form.folderDialog->Button1.UserClick();
  EXPECT_EQ(form.ListBox1.items().size(), 1u);
  EXPECT_TRUE(form.Button1.enabled());
}

class RestoreSelected : public RestoreWindow {
 protected:
  // A package of its own textures; with `extras` its sounds and
  // vehicles.bin too.
  void Package(const std::string& texture, bool extras) {
    fs::remove_all(pkg);
    FullPackage();
    WriteFile(pkg / "setup.ini", "Car " + texture + ", Maker, maker@example.invalid\r\nroad.4ds\r\n\r\n" +
                                     texture + ".tga\r\n");
    WriteFile(pkg / "maps" / (texture + ".tga"), "pkg " + texture);
    if (!extras) {
      fs::remove_all(pkg / "sounds");
      fs::remove_all(pkg / "tables");
    }
    WriteFile(pkg / "quorrel.exe", "the program");
  }

  // The wizard's whole run over catalogue row `row` in `language` (its
  // radio button).
  void Install(int row, widgets::RadioButton& (*language)(TForm1&)) {
    Start();
    wizard->registry = &registry;
    language(F1()).UserClick();
    WalkToWaehlen(GamePath(), row);
    FinishOnWaehlen();
    if (ShownPage() == "Advanced") FinishOnAdvanced();
    ASSERT_TRUE(backend.shown.empty()) << backend.shown[0].text;
    ASSERT_EQ(ShownPage(), "Fertig");
  }
  static widgets::RadioButton& English(TForm1& f) { return f.RadioButton2; }
  static widgets::RadioButton& French(TForm1& f) { return f.RadioButton6; }
};

TEST_F(RestoreSelected, TheOlderOfTwoOverDifferentCarsGoesAlone) {
  GameWithRow1();
  const auto original = Played();
  Package("first", false);
  Install(1, English);
  Package("second", false);
  Install(3, English);

  TForm4& form = OpenRestore(Win(game));
  ASSERT_EQ(form.ListBox1.items().size(), 2u);
  EXPECT_NE(form.ListBox1.items()[1].find("Car first"), std::string::npos);
  form.ListBox1.UserSelect(1);
  form.Button1.UserClick();
  // No question: nothing newer wrote its files.
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Information);
  EXPECT_EQ(backend.shown[0].text, "The installation of Car first has been undone.");
  ASSERT_EQ(form.ListBox1.items().size(), 1u);
  EXPECT_NE(form.ListBox1.items()[0].find("Car second"), std::string::npos);
  for (const auto& [path, content] : original) {
    if (path.rfind("models/fordt", 0) == 0) {
      EXPECT_EQ(Played().at(path), content) << path;
    }
  }
  EXPECT_EQ(Played().count("maps/first.tga"), 0u);
  EXPECT_EQ(Played().at("maps/second.tga"), "pkg second");
}

TEST_F(RestoreSelected, TheOlderOfTwoOverOneCarAsksAndTakesTheNewerFirst) {
  GameWithRow1();
  const auto original = Played();
  Package("first", true);
  Install(1, English);
  Package("second", true);
  Install(1, French);

  TForm4& form = OpenRestore(Win(game));
  // The newest installation's language, for as long as the window is open.
  EXPECT_EQ(form.Button1.text(), "Restaurer");
  ASSERT_EQ(form.ListBox1.items().size(), 2u);
  const std::string older = form.ListBox1.items()[1];
  const std::string newer = form.ListBox1.items()[0];
  form.ListBox1.UserSelect(1);
  form.Button1.UserClick();  // answered no
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Question);
  EXPECT_EQ(backend.shown[0].text,
            older + " ne peut être annulée qu\xC2\xB4" "avec ces installations plus récentes, qui ont "
                    "remplacé les mêmes fichiers :\n" + newer +
                "\nLes annuler toutes, la plus récente d\xC2\xB4" "abord ?");
  EXPECT_EQ(form.ListBox1.items().size(), 2u);

  backend.shown.clear();
  backend.answers = {widgets::Answer::Yes};
  form.ListBox1.UserSelect(1);
  form.Button1.UserClick();
  ASSERT_EQ(backend.shown.size(), 2u);
  EXPECT_EQ(backend.shown[1].text,
            "L\xC2\xB4installation de Car second a été annulée.\n\n"
            "L\xC2\xB4installation de Car first a été annulée.");
  EXPECT_TRUE(form.ListBox1.items().empty());
  EXPECT_EQ(Played(), original);
  EXPECT_EQ(form.Button2.text(), "Fermer");
}

TEST_F(RestoreSelected, TheListByCarNamesWhatReplacedEachOfTheGamesCars) {
  GameWithRow1();
  Package("first", false);
  Install(1, English);
  Package("second", false);
  Install(3, English);
  Package("third", false);
  Install(1, English);

  TForm4& form = OpenRestore(Win(game));
  form.Button3.UserClick();
  EXPECT_EQ(form.Label2.text(), "The game's replaced cars:");
  EXPECT_EQ(form.Button3.text(), "By installation");
  const auto& rows = form.ListBox1.items();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].rfind("Bolt Ace Coupe (blue):   Car third, ", 0), 0u) << rows[0];
  EXPECT_NE(rows[1].find(":   Car second, "), std::string::npos) << rows[1];
  // Restoring the game's car from here undoes what is on it.
  form.ListBox1.UserSelect(0);
  backend.answers = {widgets::Answer::Yes};
  form.Button1.UserClick();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].text, "The installation of Car third has been undone.");
}

// What the record holds shows before and after installing: the finish page
// names what was replaced without a copy, the car box what replaced a car.
TEST_F(RestoreSelected, TheWizardSaysWhatWentWithoutACopyAndWhatReplacedACar) {
  GameWithRow1();
  Package("first", true);
  Start();
  wizard->registry = &registry;
  F1().RadioButton2.UserClick();
  WalkToWaehlen(GamePath(), 1);
  EXPECT_EQ(F1().Label35.text(), "");
  F1().RadioButton5.UserClick();  // no backup of the models
  FinishOnWaehlen();
  F1().CheckBox1.UserClick();
  F1().CheckBox3.UserClick();
  F1().CheckBox4.UserClick();  // nor of vehicles.bin; the sounds are saved
  FinishOnAdvanced();
  ASSERT_EQ(ShownPage(), "Fertig");
  EXPECT_EQ(F1().Label31.text(),
            "The whole vehicles.bin was replaced, because the game's own vehicles.bin cannot be "
            "read. Replaced without a saved copy: models\\fordtco00.4ds, models\\fordtco10.4ds, "
            "tables\\vehicles.bin");

  Start();
  F1().RadioButton2.UserClick();
  WalkToWaehlen(GamePath(), 1);
  const std::string date =
      install::LoadRecord(*fileSystem, GamePath()).record.installations.back().date;
  EXPECT_EQ(F1().Label35.text(), "Already replaced by Car first (" + date + ").");
  F1().ComboBox1.UserSelect(3);
  EXPECT_EQ(F1().Label35.text(), "");
  F1().ComboBox1.UserSelect(1);
  F1().Button7.UserClick();
  F1().Button4.UserClick();
  F1().RadioButton1.UserClick();  // deutsch
  F1().Button2.UserClick();
  F1().Button5.UserClick();
  EXPECT_EQ(F1().Label35.text(), "Bereits ersetzt durch Car first (" + date + ").");
}

}  // namespace
