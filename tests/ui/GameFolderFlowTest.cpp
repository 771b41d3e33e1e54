// The game folder on the way to an installation: the path box starting with
// a found game, the question for a folder that holds nothing of the game,
// the running game, the progress shown, the folder remembered and the
// virtual store's copies offered.
#include <string>
#include <vector>

#include "WizardFixture.h"
#include "sys/Registry.h"

namespace {

using widgets::Answer;
using widgets::BoxKind;

class GameFolderFlow : public WizardTest {
 protected:
  void StartWithRegistry() {
    Start();
    wizard->registry = &registry;
  }
  std::string Shown(std::size_t i) { return i < backend.shown.size() ? backend.shown[i].text : ""; }

  sys::MemoryRegistry registry;
};

TEST_F(GameFolderFlow, PathBoxStartsWithAFoundGame) {
  FullPackage();
  WriteFile(root / "c/GOG Games/Mafia/Game.exe", "MZ");
  registry.WriteString(sys::RegistryRoot::LocalMachine, "SOFTWARE\\GOG.com\\Games\\1207658695",
                       "gameName", "Mafia", sys::RegistryView::Bits32);
  registry.WriteString(sys::RegistryRoot::LocalMachine, "SOFTWARE\\GOG.com\\Games\\1207658695",
                       "path", "C:\\GOG Games\\Mafia", sys::RegistryView::Bits32);
  StartWithRegistry();
  EXPECT_EQ(F1().Edit1.text(), "C:\\Program Files\\Mafia\\");
  F1().Button2.UserClick();
  F1().Button5.UserClick();
  EXPECT_EQ(F1().Edit1.text(), "C:\\GOG Games\\Mafia\\");

  // What the player types stays, also on the next way into the page.
  F1().Edit1.UserType("D:\\Spiele\\Mafia\\");
  F1().Button7.UserClick();
  F1().Button5.UserClick();
  EXPECT_EQ(F1().Edit1.text(), "D:\\Spiele\\Mafia\\");
}

// Under Wine: a Steam library on the Linux side, reached through the drive
// that maps "/" (here C:).
TEST_F(GameFolderFlow, PathBoxStartsWithAGameOnTheLinuxSide) {
  FullPackage();
  WriteFile(root / "c/home/deck/.local/share/Steam/config/libraryfolders.vdf",
            "\"libraryfolders\" { \"1\" { \"path\" \"/run/media/mmcblk0p1\" } }");
  WriteFile(root / "c/run/media/mmcblk0p1/steamapps/appmanifest_40990.acf",
            "\"AppState\" { \"installdir\" \"Mafia\" }");
  WriteFile(root / "c/run/media/mmcblk0p1/steamapps/common/Mafia/GameV12.exe", "MZ");
  StartWithRegistry();
  wizard->linuxHost = [] {
    sys::wine::Host host;
    host.root = "C:\\";
    host.home = "C:\\home\\deck\\";
    return host;
  };
  F1().Button2.UserClick();
  F1().Button5.UserClick();
  EXPECT_EQ(ShownPage(), "Waehlen");
  EXPECT_EQ(F1().Edit1.text(), "C:\\run\\media\\mmcblk0p1\\steamapps\\common\\Mafia\\");
  // The buttons that waited for the search are back.
  F1().Button7.UserClick();
  EXPECT_TRUE(F1().Button4.enabled());
  EXPECT_TRUE(F1().Button5.enabled());
  EXPECT_TRUE(F1().Button6.enabled());
}

TEST_F(GameFolderFlow, DesignPathStaysWhenNothingIsFound) {
  FullPackage();
  StartWithRegistry();
  F1().Button2.UserClick();
  F1().Button5.UserClick();
  EXPECT_EQ(F1().Edit1.text(), "C:\\Program Files\\Mafia\\");
}

// "nein" writes nothing and stays; "ja" installs as before.
TEST_F(GameFolderFlow, AFolderWithoutTheGameIsAskedAbout) {
  WriteFile(pkg / "setup.ini",
            "Roadster, Maker, m@example.invalid\r\nroad.4ds\r\n\r\nbody.tga\r\n");
  WriteFile(pkg / "models/road.4ds", "pkg road");
  WriteFile(pkg / "maps/body.tga", "pkg body");
  WriteFile(game / "letter.txt", "dear");
  Start();
  WalkToWaehlen(GamePath(), 1);
  FinishOnWaehlen();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Question);
  EXPECT_EQ(backend.shown[0].caption, "Warnung");
  // Enter answers no: nothing goes into a folder that is not the game.
  EXPECT_TRUE(backend.shown[0].defaultNo);
  EXPECT_EQ(Shown(0),
            "Im Ordner " + GamePath() +
                " scheint Mafia nicht installiert zu sein: Er enthält keine der Dateien "
                "Game.exe, GameV12.exe, LS3DF.dll, rw_data.dll und keinen der Ordner "
                "models, maps, tables, sounds. Möchten Sie trotzdem dorthin installieren?");
  EXPECT_EQ(ShownPage(), "Waehlen");
  EXPECT_FALSE(fs::exists(game / "models"));
  EXPECT_FALSE(fs::exists(game / "maps"));

  backend.answers.push_back(Answer::Yes);
  FinishOnWaehlen();
  EXPECT_EQ(ShownPage(), "Fertig");
  EXPECT_EQ(ReadFile(game / "models/fordtco00.4ds"), "pkg road");
}

TEST_F(GameFolderFlow, ARunningGameIsClosedFirst) {
  FullPackage();
  GameWithRow1();
  Start();
  std::vector<std::string> running = {"C:\\Windows\\explorer.exe", GamePath() + "Game.exe"};
  wizard->runningPrograms = [&running] { return running; };
  WalkToWaehlen(GamePath(), 1);
  FinishOnWaehlen();  // to "Advanced"
  FinishOnAdvanced();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Information);
  EXPECT_EQ(Shown(0), "Mafia läuft noch: " + GamePath() +
                          "Game.exe\nBitte beenden Sie das Spiel und starten Sie die Installation "
                          "dann erneut.");
  EXPECT_EQ(ShownPage(), "Advanced");
  EXPECT_EQ(ReadFile(game / "models/fordtco00.4ds"), "game fordtco00.4ds");

  running.pop_back();
  FinishOnAdvanced();
  EXPECT_EQ(ShownPage(), "Fertig");
  EXPECT_EQ(ReadFile(game / "models/fordtco00.4ds"), "pkg road");
}

// The restore window of the same folder runs the copy kept in
// install_backup\: it holds no game file and does not stop an installation.
TEST_F(GameFolderFlow, TheRestoreWindowOfTheFolderIsNoRunningGame) {
  FullPackage();
  GameWithRow1();
  Start();
  wizard->runningPrograms = [this] {
    return std::vector<std::string>{GamePath() + "INSTALL_BACKUP\\quorrel.exe"};
  };
  WalkToWaehlen(GamePath(), 1);
  FinishOnWaehlen();
  FinishOnAdvanced();
  EXPECT_TRUE(backend.shown.empty());
  EXPECT_EQ(ShownPage(), "Fertig");
}

// A run that takes a while shows the file being copied and how far it has
// come; afterwards the bar is gone and the buttons answer again.
TEST_F(GameFolderFlow, ProgressShowsDuringALongRunAndGoesAfterIt) {
  FullPackage();
  GameWithRow1();
  Start();
  backend.slowWork = true;
  WalkToWaehlen(GamePath(), 1);
  FinishOnWaehlen();
  FinishOnAdvanced();
  EXPECT_EQ(backend.workRuns, 1);
  EXPECT_EQ(ShownPage(), "Fertig");
  EXPECT_EQ(F1().Label34.text(), "Kopiere maps\\wheel.tga");  // the last file of the plan
  EXPECT_GT(F1().ProgressBar2.position(), 0);
  EXPECT_FALSE(F1().Label34.visible());
  EXPECT_FALSE(F1().ProgressBar2.visible());
  for (widgets::Button* button : {&F1().Button17, &F1().Button18, &F1().Button19})
    EXPECT_TRUE(button->enabled()) << button->name();
}

TEST_F(GameFolderFlow, OnlyACompleteInstallationIsRemembered) {
  FullPackage();
  GameWithRow1();
  StartWithRegistry();
  fs::remove(pkg / "maps/wheel.tga");
  WalkToWaehlen(GamePath(), 1);
  FinishOnWaehlen();
  FinishOnAdvanced();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Error);
  EXPECT_EQ(registry.ReadString(sys::RegistryRoot::CurrentUser, "Software\\Quorrel", "GameFolder"),
            std::nullopt);
}

TEST_F(GameFolderFlow, TheGameFolderIsRememberedAfterAnInstallation) {
  FullPackage();
  GameWithRow1();
  StartWithRegistry();
  WalkToWaehlen(GamePath(), 1);
  FinishOnWaehlen();
  FinishOnAdvanced();
  ASSERT_EQ(ShownPage(), "Fertig");
  EXPECT_EQ(registry.ReadString(sys::RegistryRoot::CurrentUser, "Software\\Quorrel", "GameFolder"),
            GamePath());
}

// Windows' copies of installed files in the virtual store are named and, on
// "ja", moved into install_backup\VirtualStore\.
TEST_F(GameFolderFlow, HiddenCopiesAreOfferedToBeMoved) {
  FullPackage();
  GameWithRow1();
  const fs::path store = root / "store";
  WriteFile(store / "models/fordtco00.4ds", "old copy");
  WriteFile(store / "maps/body.tga", "old body");
  WriteFile(store / "savegame/slot1.sav", "the player's");
  Start();
  wizard->virtualStoreOf = [&](const std::string& folder) {
    return folder == GamePath() ? Win(store) + "\\" : std::string();
  };
  backend.answers.push_back(Answer::Yes);
  WalkToWaehlen(GamePath(), 1);
  FinishOnWaehlen();
  FinishOnAdvanced();
  ASSERT_EQ(backend.shown.size(), 1u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Question);
  EXPECT_NE(Shown(0).find("\nmodels\\fordtco00.4ds\nmaps\\body.tga\n"), std::string::npos)
      << Shown(0);
  EXPECT_EQ(ShownPage(), "Fertig");
  EXPECT_EQ(ReadFile(game / "install_backup/VirtualStore/models/fordtco00.4ds"), "old copy");
  EXPECT_EQ(ReadFile(game / "install_backup/VirtualStore/maps/body.tga"), "old body");
  EXPECT_FALSE(fs::exists(store / "models/fordtco00.4ds"));
  EXPECT_TRUE(fs::exists(store / "savegame/slot1.sav"));
}

}  // namespace
