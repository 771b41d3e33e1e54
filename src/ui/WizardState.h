// What the wizard has learned and what the player has chosen during one run,
// shared by all three windows, and the pure rules that change it: the forms
// read the player's input into it and show it; the install request and the
// way on from a finish button are worked out from it alone.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "i18n/Texts.h"
#include "install/Install.h"
#include "install/Record.h"
#include "package/Package.h"

namespace sys {
class FileSystem;
}

// The pages of Form1's notebook, in the design's order.
enum class Page { Sprache, Einleitung, Waehlen, Advanced, Fertig, Fehler };
constexpr int kPageCount = 6;

// The page's caption in the design: "Sprache", "Einleitung", ...
const char* PageCaption(Page page);

// A box of "Advanced": whether it can be ticked, and whether it is.
struct Offer {
  bool offered = false;
  bool chosen = false;
};

struct WizardState {
  // The package, read at start.
  std::string PackageDir;  // with its closing backslash
  std::string ModelSource;
  std::string ExtraModelSource;
  std::string InfoLine;
  // Line 1's car name and author, for the record of installations.
  std::string CarName, Author;
  int SetupLineCount = 0;
  int ColourCount = 0;
  std::array<std::string, 100> TextureNames;

  // What the package offers, probed on the way from "Einleitung".
  bool AdvancedOffered = false;  // sounds or vehicles.bin: finishing "Waehlen" leads to "Advanced"
  bool VehiclesOffered = false;
  // Button8 reads "next" rather than "finish": set when the way from
  // "Einleitung" found "Advanced" offered, cleared by a language choice.
  bool AdvancedAnnounced = false;

  // The player's choices.
  Page page = Page::Sprache;
  i18n::Language Language = i18n::kDeutsch;
  std::string GamePathTyped;    // the path box's text, as typed
  bool GameLookedUp = false;    // the path box was offered a found game folder
  int CarRow = -1;              // the chosen catalogue row; -1 for none
  bool BackupPossible = false;  // the game folder holds the chosen car's model
  bool BackupModels = false;    // the backup answer is "ja"
  struct {
    bool offered = false;  // the package has colour variants
    int index = -1;        // the chosen row of the colour box; -1 after typing
    std::string name;      // that row's text; empty without a row
  } Colour;
  Offer InstallSounds, BackupSounds, InstallVehicles, BackupVehicles;

  // What the game folder's record says of the chosen car: the newest
  // recorded installation over it ("car", "date"); empty when none.
  std::string ReplacedByCar, ReplacedOn;

  // The last installation: the game files it replaced without keeping a
  // copy, inside the game folder ("models\car1.4ds").
  std::vector<std::string> ReplacedUnsaved;
  // Its log, and the code the program ends with (ExitCode in
  // ui/InstallSession.h): "cancelled" until a run says otherwise.
  std::string LogPath;
  int ExitCode = 2;
  // What became of the package's vehicles.bin, when it was offered and ticked.
  std::string VehiclesNote;

  // The game files of the chosen car; all empty without a car row.
  catalogue::Targets Car() const;
  // The game folder the typed path names (sys::winpath::GameFolder).
  std::string GamePath() const;
  // The current language's text of a slot.
  const std::string& Text(i18n::Slot slot) const { return i18n::TextsOf(Language)[slot]; }
};

// What setup.ini gives the state: the car's name and author (line 1), the
// models (lines 2 and 3), the texture names. False, with nothing of its
// names taken, when a name could lead outside its folder or line 2 names no
// model: the package cannot be installed.
bool TakeSetupFile(WizardState& state, const package::SetupFile& setup);

// Notes in `state` the newest installation of `record` over the chosen car
// (the same first model, without regard to case); clears it when none.
void NoteReplacedCar(WizardState& state, const install::Record& record);

// The row the car box names: the row picked, else the row whose text was
// typed, else -1.
int ChosenCarRow(int pickedRow, const std::vector<std::string>& rows, const std::string& typed);

// The backup question decided for the car and path now chosen, given
// whether the game folder holds the car's model. "ja" is dropped when it
// can no longer be given; when it can, it is the answer, unless `keepAnswer`
// and the player's answer to a question that could be answered before.
void DecideBackup(WizardState& state, bool carModelInGame, bool keepAnswer);

// What the package offers, from the probe on leaving "Einleitung". A box
// that was once offered stays so.
void OfferOptionalContent(WizardState& state, const package::OptionalContent& content);

// Which of the game's files "Advanced" could save, for the car and path now
// chosen.
struct GameFiles {
  bool sounds = false;    // any of the car's sounds in sounds\ .
  bool vehicles = false;  // tables\vehicles.bin
};
GameFiles ProbeGameFiles(const sys::FileSystem& fs, const WizardState& state);

// The backup boxes of "Advanced" offered for what the game holds; a box with
// nothing to save is not ticked.
void OfferAdvancedBackups(WizardState& state, const GameFiles& game);

// What a finish button leads to.
enum class FinishStep {
  ShowAdvanced,     // "Advanced", to choose what else to install and save
  ReportMissing,    // the information box: a choice is missing
  AskCreateFolder,  // the question whether to create the game folder; then install
  Install,          // install, then "Fertig"
};

// The step after Button8 (from "Waehlen") or Button18 (from "Advanced").
// From "Waehlen" a package that offers more always leads to "Advanced" first,
// however often a finish there did not get through.
FinishStep NextOnFinish(const WizardState& state, Page from, bool gameFolderExists);

// Confirming row `row` of the variant dialog's `rows`: row 0 ("Standard")
// and -1 (typed text) leave the model as it is.
void ChooseModelVariant(WizardState& state, int row, const std::vector<std::string>& rows);

// What the installation does, from the state alone.
install::InstallRequest MakeInstallRequest(const WizardState& state);
