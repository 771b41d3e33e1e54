// Ordinary ways a player walks through the wizard, each ending in the right
// files or an honest message.
#include "WizardFixture.h"
#include "package/Package.h"

using widgets::Answer;
using widgets::BoxKind;

namespace {

class PlayerPaths : public WizardTest {
 protected:
  // A package without sounds or vehicles.bin: finishing on "Waehlen" installs.
  void ModelsOnlyPackage() {
    FullPackage();
    fs::remove_all(pkg / "sounds");
    fs::remove_all(pkg / "tables");
  }
};

// However the game folder is typed, the files land inside it and the backup
// question finds the car's model there.
TEST_F(PlayerPaths, TypedGamePathIsTheGameFolder) {
  const std::string g = Win(game);
  const std::string forward = [&] {
    std::string s = g;
    for (char& c : s)
      if (c == '\\') c = '/';
    return s;
  }();
  for (const std::string& typed : {g, g + "\\", "  " + g + "\t", forward + "/"}) {
    SCOPED_TRACE(typed);
    fs::remove_all(game);
    ModelsOnlyPackage();
    GameWithRow1();
    Start();
    WalkToWaehlen(typed, 1);
    ASSERT_TRUE(BackupOffered());
    AnswerBackupJa();
    FinishOnWaehlen();
    ASSERT_TRUE(backend.shown.empty()) << backend.shown[0].text;
    EXPECT_EQ(ShownPage(), "Fertig");
    EXPECT_EQ(ReadFile(game / "models/fordtco00.4ds"), "pkg road");
    EXPECT_EQ(ReadFile(game / "maps/body.tga"), "pkg body");
    EXPECT_EQ(ReadFile(game / "install_backup/fordtco00.4ds"), "game fordtco00.4ds");
    for (const char* beside : {"gamemodels", "gamemaps", "gameinstall_backup"})
      EXPECT_FALSE(fs::exists(root / beside)) << beside;
  }
}

TEST_F(PlayerPaths, BlankGamePathIsAMissingChoice) {
  ModelsOnlyPackage();
  GameWithRow1();
  Start();
  WalkToWaehlen("   ", 1);
  EXPECT_FALSE(BackupOffered());
  FinishOnWaehlen();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Information);
  EXPECT_EQ(ShownPage(), "Waehlen");
}

// A relative folder would mean another place once Windows' list of programs
// starts the undo: it is refused, and nothing is written anywhere.
TEST_F(PlayerPaths, RelativeGamePathIsRefused) {
  ModelsOnlyPackage();
  GameWithRow1();
  Start();
  for (const std::string typed : {"..\\game\\", "game", "\\game\\"}) {
    SCOPED_TRACE(typed);
    backend.shown.clear();
    WalkToWaehlen(typed, 1);
    FinishOnWaehlen();
    ASSERT_EQ(backend.shown.size(), 1u);
    EXPECT_EQ(backend.shown[0].kind, BoxKind::Information);
    EXPECT_NE(backend.shown[0].text.find(typed), std::string::npos) << backend.shown[0].text;
    EXPECT_EQ(ShownPage(), "Waehlen");
  }
  EXPECT_FALSE(fs::exists(game / "install_backup"));
  EXPECT_FALSE(fs::exists(pkg / "install_backup"));
}

// Typed text in the car box chooses the row it names in the current language,
// or no car at all; it never leaves an unseen earlier choice in place.
TEST_F(PlayerPaths, TypedCarNameChoosesItsRowOrNone) {
  ModelsOnlyPackage();
  GameWithRow1();
  Start();
  F1().RadioButton2.UserClick();  // english
  WalkToWaehlen(GamePath(), 5);
  F1().ComboBox1.UserType("bolt ace coupe (blue)  ");
  EXPECT_EQ(St().Car().TargetModel1, "fordtco00.4ds");
  EXPECT_TRUE(BackupOffered());
  AnswerBackupJa();

  F1().ComboBox1.UserType("Bolt Ace Coupe (blau)");  // the deutsch text: not this language's
  EXPECT_EQ(St().Car().TargetModel1, "");
  EXPECT_FALSE(BackupOffered());
  EXPECT_TRUE(F1().RadioButton5.checked());
  FinishOnWaehlen();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Information);
  EXPECT_EQ(ReadFile(game / "models/fordtco00.4ds"), "game fordtco00.4ds");
}

// The backup question follows the path as well as the car: typed after the
// car, changed while "ja" is chosen, or set by the folder dialog.
TEST_F(PlayerPaths, BackupQuestionFollowsThePath) {
  ModelsOnlyPackage();
  GameWithRow1();
  Start();
  F1().Button2.UserClick();
  F1().Button5.UserClick();
  F1().Edit1.UserType("");
  F1().ComboBox1.UserSelect(1);
  EXPECT_FALSE(BackupOffered());

  F1().Edit1.UserType(GamePath());
  EXPECT_TRUE(BackupOffered());
  EXPECT_TRUE(F1().RadioButton4.checked());  // saving, unless the player says no
  F1().RadioButton5.UserClick();
  F1().Edit1.UserType(Win(game) + " ");  // still the same folder: the answer stays
  EXPECT_TRUE(F1().RadioButton5.checked());

  F1().Edit1.UserType(Win(root));  // no such car there: "nein" and disabled
  EXPECT_FALSE(BackupOffered());
  EXPECT_TRUE(F1().RadioButton5.checked());

  // The folder dialog writes the path: the question is decided again.
  F1().Button16.UserClick();
  TForm2& dialog = *wizard->Form2;
  dialog.Edit1.SetText(Win(game));
  dialog.Button1.UserClick();
  EXPECT_EQ(F1().Edit1.text(), GamePath());
  EXPECT_TRUE(BackupOffered());
  EXPECT_TRUE(F1().RadioButton4.checked());

  FinishOnWaehlen();
  EXPECT_EQ(ShownPage(), "Fertig");
  EXPECT_EQ(ReadFile(game / "install_backup/fordtco00.4ds"), "game fordtco00.4ds");
}

// Any finish on "Advanced" that does not end on "Fertig" sends the next
// finish on "Waehlen" through "Advanced" again, with its backups decided for
// the car and path chosen then.
TEST_F(PlayerPaths, AdvancedIsNeverSkipped) {
  struct Case {
    const char* name;
    std::function<void()> spoil;  // makes the first finish stop short
    std::function<void()> mend;
  };
  const Case cases[] = {
      {"missing choice", [&] { F1().ComboBox1.UserSelect(0); },
       [&] { F1().ComboBox1.UserSelect(1); }},
      {"create-folder question declined", [&] { F1().Edit1.UserType(Win(root / "elsewhere")); },
       [&] { F1().Edit1.UserType(GamePath()); }},
      {"folder error",
       [&] {
         WriteFile(root / "afile", "in the way");
         backend.answers = {Answer::Yes};
         F1().Edit1.UserType(Win(root / "afile"));
       },
       [&] { F1().Edit1.UserType(GamePath()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FullPackage();
    fs::remove_all(game);
    GameWithRow1();
    Start();
    WalkToWaehlen(GamePath(), 1);
    c.spoil();
    FinishOnWaehlen();
    ASSERT_EQ(ShownPage(), "Advanced");
    F1().CheckBox1.UserClick();  // sounds, with no backup of them offered
    EXPECT_FALSE(F1().CheckBox2.enabled());
    FinishOnAdvanced();
    EXPECT_NE(ShownPage(), "Fertig");
    EXPECT_EQ(ReadFile(game / "sounds/horn11.wav"), "game horn11.wav");

    BackToWaehlen();
    c.mend();
    backend.shown.clear();
    FinishOnWaehlen();
    ASSERT_EQ(ShownPage(), "Advanced");
    EXPECT_TRUE(backend.shown.empty());
    EXPECT_TRUE(F1().CheckBox2.enabled());
    EXPECT_TRUE(F1().CheckBox2.checked());
    FinishOnAdvanced();
    EXPECT_EQ(ShownPage(), "Fertig");
    EXPECT_EQ(ReadFile(game / "sounds/horn11.wav"), "pkg horn");
    EXPECT_EQ(ReadFile(game / "install_backup/horn11.wav"), "game horn11.wav");
  }
}

// A backup box is ticked when it comes to be offered, keeps the player's
// unticking while it stays offered, and is disabled and not ticked when the
// car now chosen has nothing to save.
TEST_F(PlayerPaths, AdvancedBackupBoxesAreDecidedAgain) {
  FullPackage();
  GameWithRow1();
  Start();
  WalkToWaehlen(GamePath(), 1);
  FinishOnWaehlen();
  EXPECT_TRUE(F1().CheckBox2.checked());
  EXPECT_TRUE(F1().CheckBox4.checked());
  F1().CheckBox4.UserClick();
  BackToWaehlen();
  FinishOnWaehlen();
  EXPECT_TRUE(F1().CheckBox2.checked());
  EXPECT_FALSE(F1().CheckBox4.checked());

  BackToWaehlen();
  F1().Edit1.UserType(Win(root) + "\\");  // a folder without the game's files
  FinishOnWaehlen();
  EXPECT_FALSE(F1().CheckBox2.enabled());
  EXPECT_FALSE(F1().CheckBox2.checked());
  EXPECT_FALSE(F1().CheckBox4.enabled());
  EXPECT_FALSE(F1().CheckBox4.checked());

  BackToWaehlen();
  F1().Edit1.UserType(GamePath());
  FinishOnWaehlen();
  EXPECT_TRUE(F1().CheckBox2.checked());
  EXPECT_TRUE(F1().CheckBox4.checked());
}

// With the backup answer yes, the game's textures that the package replaces
// are saved first, inner folders included.
TEST_F(PlayerPaths, GameTexturesAreSavedWithTheModels) {
  ModelsOnlyPackage();
  WriteFile(pkg / "setup.ini",
            "Roadster, Maker, maker@example.invalid\r\nroad.4ds\r\n\r\nbody.tga\r\n"
            "doors\\left.tga\r\n");
  WriteFile(pkg / "maps/doors/left.tga", "pkg left");
  GameWithRow1();
  WriteFile(game / "maps/body.tga", "game body");
  WriteFile(game / "maps/doors/left.tga", "game left");
  Start();
  WalkToWaehlen(GamePath(), 1);
  F1().ComboBox2.UserSelect(1);  // a colour variant over the first texture
  AnswerBackupJa();
  FinishOnWaehlen();
  ASSERT_TRUE(backend.shown.empty()) << backend.shown[0].text;
  EXPECT_EQ(ReadFile(game / "maps/body.tga"), "pkg blue");
  EXPECT_EQ(ReadFile(game / "maps/doors/left.tga"), "pkg left");
  EXPECT_EQ(ReadFile(game / "install_backup/body.tga"), "game body");
  EXPECT_EQ(ReadFile(game / "install_backup/doors/left.tga"), "game left");

  // A second install keeps the first saved copies.
  backend.shown.clear();
  Start();
  WalkToWaehlen(GamePath(), 1);
  AnswerBackupJa();
  FinishOnWaehlen();
  EXPECT_EQ(ReadFile(game / "install_backup/body.tga"), "game body");
  EXPECT_EQ(ReadFile(game / "maps/body.tga"), "pkg body");
}

// An inner folder of a texture name that is new to the game is made.
TEST_F(PlayerPaths, TextureInANewInnerFolder) {
  ModelsOnlyPackage();
  WriteFile(pkg / "setup.ini",
            "Roadster, Maker, m@x.invalid\r\nroad.4ds\r\n\r\nbody\\door.tga\r\n");
  WriteFile(pkg / "maps/body/door.tga", "pkg door");
  fs::remove_all(pkg / "color");
  GameWithRow1();
  Start();
  WalkToWaehlen(GamePath(), 1);
  FinishOnWaehlen();
  ASSERT_TRUE(backend.shown.empty()) << backend.shown[0].text;
  EXPECT_EQ(ShownPage(), "Fertig");
  EXPECT_EQ(ReadFile(game / "maps/body/door.tga"), "pkg door");
}

// A folder that stops the run mid-way still names the files that failed
// before it.
TEST_F(PlayerPaths, StoppedInstallShowsEarlierFailuresToo) {
  FullPackage();
  fs::remove_all(pkg / "maps/wheel.tga");
  GameWithRow1();
  fs::remove_all(game / "sounds");
  WriteFile(game / "sounds", "a file in the way");
  Start();
  F1().RadioButton2.UserClick();  // english
  WalkToWaehlen(GamePath(), 1);
  FinishOnWaehlen();
  F1().CheckBox1.UserClick();
  FinishOnAdvanced();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Error);
  // Every fault at once, found before anything is written.
  EXPECT_EQ(backend.shown[0].text, "The following files could not be installed:\n" + Win(pkg) +
                                       "\\maps\\wheel.tga (source file missing)\n" + GamePath() +
                                       "sounds (error 183)");
  EXPECT_EQ(ShownPage(), "Advanced");
}

// A setup.ini far too large to be one is as unusable as a missing one, and
// the player is told why; an oversized read-me leaves the memo empty.
TEST_F(PlayerPaths, OversizedPackageTextsAreReported) {
  FullPackage();
  const std::string filler(static_cast<std::size_t>(package::kMaxTextFileBytes), 'x');
  WriteFile(pkg / "readme.txt", "[deutsch]\r\n1=Hallo\r\n" + filler);
  Start();
  F1().Button2.UserClick();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].text,
            "Datei " + Win(pkg) + "\\readme.txt kann nicht geöffnet werden: größer als 4 MB.");
  EXPECT_TRUE(F1().Memo1.visible());
  EXPECT_TRUE(F1().Memo1.lines().empty());

  backend.shown.clear();
  WriteFile(pkg / "setup.ini", "Roadster, Maker, m@x.invalid\r\nroad.4ds\r\n" + filler);
  Start();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].text,
            "Datei " + Win(pkg) + "\\setup.ini kann nicht geöffnet werden: größer als 4 MB.");
  EXPECT_EQ(ShownPage(), "Fehler");
}

// The e-mail link opens only a plain address.
TEST_F(PlayerPaths, EmailLinkOpensOnlyAPlainAddress) {
  FullPackage();
  WriteFile(pkg / "setup.ini", "Roadster, Maker, m@x.invalid?body=run%20this\r\nroad.4ds\r\n");
  Start();
  F1().Button2.UserClick();
  F1().Label21.UserClick();
  EXPECT_TRUE(backend.opened.empty());
}

// Variant files named like a device are not offered.
TEST_F(PlayerPaths, DeviceNamedVariantsAreNotOffered) {
  FullPackage();
  WriteFile(pkg / fs::u8path("color/COM\xC2\xB9.tga"), "x");
  WriteFile(pkg / "cars/nul.4ds", "x");
  Start();
  EXPECT_EQ(F1().ComboBox2.items(), (std::vector<std::string>{"Standard", "Blue.tga", "red.tga"}));
  EXPECT_EQ(wizard->Form3->ComboBox1.items(),
            (std::vector<std::string>{"Standard", "variant1.4ds", "variant2.4ds"}));
}

}  // namespace
