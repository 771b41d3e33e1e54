// The restore window over real temporary folders: an installation through
// the wizard, its uninstall entry, then the window undoing it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "WizardFixture.h"
#include "install/Uninstall.h"
#include "sys/Registry.h"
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
    for (auto* box : {&F1().CheckBox1, &F1().CheckBox2, &F1().CheckBox3, &F1().CheckBox4})
      box->UserClick();
    FinishOnAdvanced();
    ASSERT_TRUE(backend.shown.empty()) << backend.shown[0].text;
    ASSERT_EQ(ShownPage(), "Fertig");
  }

  // The restore window as `/restore <folder>` opens it.
  TForm4& OpenRestore(const std::string& folder) {
    restoreApp = std::make_unique<widgets::Application>(backend, fileSystem->ExecutablePath());
    session = std::make_unique<RestoreSession>(*fileSystem, registry);
    RunRestore(*restoreApp, *session, folder);
    return dynamic_cast<TForm4&>(*restoreApp->mainForm());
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
  EXPECT_EQ(F1().Label31.text(), "Replaced files are saved in install_backup.");
  EXPECT_EQ(F1().Label32.text(), "To undo, uninstall \"Mafia cars (Quorrel)\".");
  EXPECT_TRUE(registry.HasKey(sys::RegistryRoot::CurrentUser, UninstallKey()));
  EXPECT_EQ(registry.ReadString(sys::RegistryRoot::CurrentUser, UninstallKey(), "UninstallString"),
            install::RestoreCommand(GamePath() + install::kProgramCopy, GamePath()));
  EXPECT_EQ(ReadFile(game / "install_backup/quorrel.exe"), "the program");

  TForm4& form = OpenRestore(Win(game));
  ASSERT_EQ(form.ListBox1.items().size(), 1u);
  const std::string row = form.ListBox1.items()[0];
  EXPECT_EQ(row.substr(16), "   Roadster in place of Bolt Ace Coupe (blue)") << row;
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

// Without a folder the wizard's folder dialog asks for one.
TEST_F(RestoreWindow, AsksForTheFolderWhenNoneIsGiven) {
  FullPackage();
  GameWithRow1();
  InstallInEnglish();
  TForm4& form = OpenRestore("");
  form.Show();
  ASSERT_NE(form.folderDialog, nullptr);
  EXPECT_TRUE(form.folderDialog->shown());
  EXPECT_TRUE(form.ListBox1.items().empty());
  EXPECT_FALSE(form.Button1.enabled());

  form.folderDialog->Edit1.SetText(Win(game));
  form.folderDialog->Button1.UserClick();
  EXPECT_EQ(form.ListBox1.items().size(), 1u);
  EXPECT_TRUE(form.Button1.enabled());
}

}  // namespace
