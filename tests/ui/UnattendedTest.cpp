// Installing and undoing without the wizard, as scripts do: the wizard's own
// rules and session, the safe answers, the log and the exit codes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "VehicleTables.h"
#include "WizardFixture.h"
#include "catalogue/Catalogue.h"
#include "install/Record.h"
#include "sys/CommandLine.h"
#include "sys/Registry.h"
#include "ui/InstallSession.h"
#include "ui/Switches.h"
#include "ui/Unattended.h"

namespace {

using widgets::Answer;

// Boxes allowed or not; questions answered from a list, what is told kept.
class TestHost : public UnattendedHost {
 public:
  // Every question is recorded and gets the same answer, and every message is kept with its error
  // flag.
  bool Boxes() const override { return boxes; }
  Answer Question(const std::string& text) override {
    asked.push_back(text);
    return answer;
  }
  void Tell(const std::string& text, bool error) override { told.push_back({text, error}); }
  // The copy runs at once on the caller's thread, so the files are written before the unattended
  // run returns its code.
  void Copy(InstallSession& session) override { session.Run(); }

  bool boxes = false;
  Answer answer = Answer::No;
  std::vector<std::string> asked;
  std::vector<std::pair<std::string, bool>> told;
};

class Unattended : public WizardTest {
 protected:
  // Every file of `folder` with its bytes, logs apart (their names carry
  // the time).
  static std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // A folder that does not exist gives an empty map, so the tests check existence separately.
    // Paths are relative with forward slashes, so two different folders can compare equal. The
    // record file is left out along with the logs.
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string relative = fs::relative(entry.path(), folder).generic_string();
      if (entry.is_regular_file() && relative.find("quorrel-logs") == std::string::npos &&
          relative != "install_backup/quorrel-record.txt")
        files[relative] = ReadFile(entry.path());
    }
    return files;
  }

  // Runs a command line (after the program's name) without the wizard.
  int Run(const std::string& line) {
    // Each run gets a new file system built from the package's program, the root and a folder "c".
    fileSystem =
        std::make_unique<TestFileSystem>(Win(pkg / "quorrel.exe"), Win(root), Win(root / "c"));
    Switches switches;
    SwitchError error;
    // The line is split as typed text after the program's name. A parse failure is reported with
    // its English text, but the run still goes on.
    EXPECT_TRUE(ParseSwitches(sys::SplitTypedLine("quorrel.exe " + line), switches, error))
        << SwitchErrorText(error, i18n::kEnglish);
    Wizard run(*fileSystem);
    run.registry = &registry;
    // The lambda captures this, so the running list a test sets before calling Run is what the run
    // sees.
    run.runningPrograms = [this] { return running; };
    state = std::make_unique<WizardState>();
    // Only a Restore run takes the restore path; every other run value installs.
    const int code = switches.run == Switches::Run::Restore
                         ? RunUnattendedRestore(run, switches, host)
                         : RunUnattendedInstall(run, switches, host);
    *state = run.state;
    return code;
  }

  // The English text of catalogue row 1, used as the /CAR= value.
  static std::string Row1() { return catalogue::DisplayList(i18n::kEnglish)[1]; }
  std::string Dir() { return "/DIR=\"" + GamePath() + "\""; }

  TestHost host;
  sys::MemoryRegistry registry;
  std::vector<std::string> running;
  std::unique_ptr<WizardState> state;
};

// The same choices give the same game folder as the wizard's run.
TEST_F(Unattended, InstallsWhatTheWizardInstallsForTheSameChoices) {
  FullPackage();
  GameWithRow1();
  const fs::path wizardGame = root / "wizard-game";
  // The game is copied before either run, so the wizard and the unattended run start from the same
  // files.
  fs::copy(game, wizardGame, fs::copy_options::recursive);

  // The wizard: english, row 1, the backup answer as offered, sounds and
  // vehicles.bin integrated, their backups as offered.
  Start();
  F1().RadioButton2.UserClick();
  WalkToWaehlen(Win(wizardGame) + "\\", 1);
  FinishOnWaehlen();
  F1().CheckBox1.UserClick();
  F1().CheckBox3.UserClick();
  FinishOnAdvanced();
  ASSERT_EQ(ShownPage(), "Fertig");

  // No /BACKUP, /SOUNDS or /VEHICLES is given, so the unattended defaults must give the same files
  // as the wizard's choices.
  EXPECT_EQ(Run("/VERYSILENT /SUPPRESSMSGBOXES " + Dir() + " /CAR=\"" + Row1() +
                "\" /LANG=english"),
            kExitDone);
  EXPECT_EQ(Files(game), Files(wizardGame));
  EXPECT_TRUE(host.told.empty());
  const auto record = install::LoadRecord(*fileSystem, GamePath()).record;
  ASSERT_EQ(record.installations.size(), 1u);
  EXPECT_EQ(record.installations[0].language, "english");

  // The log, beside the record, says what happened and how it ended.
  ASSERT_FALSE(state->LogPath.empty());
  // The log's file name is the part of LogPath after its last backslash, and the file lies in
  // install_backup/quorrel-logs of the game.
  const std::string log = ReadFile(game / "install_backup/quorrel-logs" /
                                   state->LogPath.substr(state->LogPath.rfind('\\') + 1));
  // Each line is indented by two blanks and ends in CR LF; the last check makes sure the log ends
  // with a complete line.
  for (const std::string& line : std::vector<std::string>{
       "  Quorrel " + std::string(ProgramVersion()) + " started\r\n",
        "  Game folder: " + Win(game) + "\r\n", "  Replacing: Bolt Ace Coupe (blue)\r\n",
        "  Saved: " + GamePath() + "models\\fordtco00.4ds as " + GamePath() +
            "install_backup\\fordtco00.4ds\r\n",
        "  Installed: " + GamePath() + "tables\\vehicles.bin\r\n",
        "  Recorded as installation 1 in " + GamePath() + "install_backup\\quorrel-record.txt\r\n",
        "  Result: Setup has successfully finished. (exit code 0)\r\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\nin\n" << log;
  }
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
}

// A run that cannot install writes nothing into the game folder and says
// why in its log and exit code.
TEST_F(Unattended, RefusedRunsWriteNothingAndSayWhy) {
  // A case with an empty why checks only the log's exit-code line. prepare, when set, changes the
  // package, the game or the running list after they are rebuilt.
  struct Case {
    const char* what;
    std::string switches;
    int code;
    std::string why;  // a line of the log
    std::function<void()> prepare;
  };
  const std::string car = " /CAR=\"" + Row1() + "\"";
  const Case cases[] = {
      {"no car", "", kExitBadInput, "No car to replace was given (/CAR=).", {}},
      {"a colour the package lacks", car + " /COLOR=green.tga", kExitBadInput,
       "The package has no colour \"green.tga\".", {}},
      {"a model the package lacks", car + " /MODEL=nope.4ds", kExitBadInput,
       "The package has no model \"nope.4ds\".", {}},
      {"a folder without the game", car, kExitRefused,
       "Mafia does not seem to be installed in the folder " + Win(game) +
           "; nothing was written.",
       [this] {
         fs::remove_all(game);
         WriteFile(game / "letter.txt", "dear");
       }},
      {"a folder that is not there", car, kExitRefused,
       "The folder " + Win(game) + " does not exist; none is created without asking.",
       [this] { fs::remove_all(game); }},
      {"the game running", car, kExitRefused, "", [this] {
         WriteFile(game / "Game.exe", "the game");
         running = {Win(game / "Game.exe")};
       }},
      {"a package file missing", car, kExitBadInput, "", [this] {
         fs::remove(pkg / "maps/wheel.tga");
       }},
      {"the package a folder down", car, kExitBadInput,
       "setup.ini is not here but in the folder \"Roadster 1936\\\". Start the program from "
       "that folder; if it is not there, copy it in.",
       [this] {
         fs::create_directories(pkg / "Roadster 1936");
         fs::rename(pkg / "setup.ini", pkg / "Roadster 1936/setup.ini");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Package, game and running list are rebuilt for each case, so one case's changes cannot reach
    // the next.
    fs::remove_all(pkg);
    fs::remove_all(game);
    FullPackage();
    GameWithRow1();
    running.clear();
    if (c.prepare) c.prepare();
    const auto before = Files(game);
    const bool gameThere = fs::exists(game);
    const fs::path log = root / "logs" / "run.txt";
    fs::create_directories(log.parent_path());
    // The log is removed first so that an older one cannot satisfy the checks.
    fs::remove(log);
    EXPECT_EQ(Run("/VERYSILENT " + Dir() + c.switches + " /LANG=en /LOG=\"" + Win(log) + "\""),
              c.code);
    // Nothing in the game folder may change, the folder may not appear or vanish, and no backup
    // folder is made.
    EXPECT_EQ(Files(game), before);
    EXPECT_EQ(fs::exists(game), gameThere);
    EXPECT_FALSE(fs::exists(game / "install_backup"));
    const std::string logged = ReadFile(log);
    if (!c.why.empty()) {
      EXPECT_NE(logged.find("  " + c.why + "\r\n"), std::string::npos) << logged;
    }
    EXPECT_NE(logged.find("(exit code " + std::to_string(c.code) + ")\r\n"), std::string::npos)
        << logged;
    // The host allows no boxes by default, so even without /SUPPRESSMSGBOXES nothing may be asked
    // or told.
    EXPECT_TRUE(host.asked.empty());
    EXPECT_TRUE(host.told.empty());
  }
}

// The safe answers are the defaults; a box may ask only where one is
// allowed, and Enter (no) still writes nothing.
TEST_F(Unattended, QuestionsAreAskedOnlyWhereBoxesAreAllowed) {
  FullPackage();
  // The game folder holds only a letter, so the run has a question to ask before going on.
  fs::create_directories(game);
  WriteFile(game / "letter.txt", "dear");
  host.boxes = true;
  host.answer = Answer::No;
  // Answering no refuses the run, tells one error and writes no models folder.
  EXPECT_EQ(Run("/SILENT " + Dir() + " /CAR=\"" + Row1() + "\" /LANG=en"), kExitRefused);
  ASSERT_EQ(host.asked.size(), 1u);
  EXPECT_EQ(host.asked[0].rfind("Mafia does not seem to be installed", 0), 0u);
  ASSERT_EQ(host.told.size(), 1u);
  EXPECT_TRUE(host.told[0].second);
  EXPECT_FALSE(fs::exists(game / "models"));

  // A fresh host clears what was asked and told. Answering yes installs, and one success message
  // is told whose text begins with the success line and a newline.
  host = TestHost();
  host.boxes = true;
  host.answer = Answer::Yes;
  EXPECT_EQ(Run("/SILENT " + Dir() + " /CAR=\"" + Row1() + "\" /LANG=en"), kExitDone);
  EXPECT_EQ(ReadFile(game / "models/fordtco00.4ds"), "pkg road");
  ASSERT_EQ(host.told.size(), 1u);
  EXPECT_FALSE(host.told[0].second);
  EXPECT_EQ(host.told[0].first.rfind("Setup has successfully finished.\n", 0), 0u);
}

// /BACKUP=no, /SOUNDS=no, a colour and a model variant by name.
TEST_F(Unattended, TheSwitchesChooseWhatTheWizardsBoxesWould) {
  FullPackage();
  GameWithRow1();
  // /COLOR=BLUE.tga finds the package's blue colour despite its letter case, and /SOUNDS=no keeps
  // the game's horn. /BACKUP=no saves nothing, so every replaced file is listed in
  // ReplacedUnsaved, in that order.
  EXPECT_EQ(Run("/VERYSILENT " + Dir() + " /CAR=\"" + Row1() +
                "\" /BACKUP=no /SOUNDS=no /COLOR=BLUE.tga /MODEL=variant2.4ds /LANG=en"),
            kExitDone);
  EXPECT_EQ(ReadFile(game / "models/fordtco00.4ds"), "pkg v2");
  EXPECT_EQ(ReadFile(game / "maps/body.tga"), "pkg blue");
  EXPECT_EQ(ReadFile(game / "sounds/horn11.wav"), "game horn11.wav");
  EXPECT_EQ(ReadFile(game / "tables/vehicles.bin"), test_support::PackageVehicles());
  EXPECT_FALSE(fs::exists(game / "install_backup/fordtco00.4ds"));
  EXPECT_FALSE(fs::exists(game / "install_backup/vehicles.bin"));
  EXPECT_EQ(state->ReplacedUnsaved,
            (std::vector<std::string>{"models\\fordtco00.4ds", "models\\fordtco10.4ds",
                                      "models\\fordTrun.4ds", "tables\\vehicles.bin"}));
}

TEST_F(Unattended, RestoreUndoesTheNewestWithoutTheWindow) {
  FullPackage();
  GameWithRow1();
  const auto original = Files(game);
  ASSERT_EQ(Run("/VERYSILENT " + Dir() + " /CAR=\"" + Row1() + "\""), kExitDone);
  ASSERT_NE(Files(game), original);

  // While the game runs, the restore is refused with kExitRefused.
  running = {Win(game / "Game.exe")};
  WriteFile(game / "Game.exe", "the game");
  EXPECT_EQ(Run("/VERYSILENT /RESTORE=\"" + GamePath() + "\""), kExitRefused);
  fs::remove(game / "Game.exe");
  running.clear();

  const fs::path log = root / "restore.txt";
  // The restore with a log brings every file back, removes install_backup and logs the undone
  // installation.
  EXPECT_EQ(Run("/VERYSILENT /LANG=en /LOG=\"" + Win(log) + "\" /RESTORE=\"" + GamePath() + "\""),
            kExitDone);
  EXPECT_EQ(Files(game), original);
  EXPECT_FALSE(fs::exists(game / "install_backup"));
  const std::string logged = ReadFile(log);
  EXPECT_NE(logged.find("  The installation of Roadster has been undone.\r\n"), std::string::npos)
      << logged;
  EXPECT_NE(logged.find("(exit code 0)\r\n"), std::string::npos);

  // Once the single installation is undone, another restore has nothing left to undo and is
  // refused.
  EXPECT_EQ(Run("/VERYSILENT /RESTORE=\"" + GamePath() + "\""), kExitRefused);
}

}  // namespace
