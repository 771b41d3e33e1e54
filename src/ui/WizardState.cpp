/*
 * Keeps the wizard's decisions as free functions over one shared WizardState. They read the
 * package's setup file into it and decide which backups and optional parts are offered and ticked.
 * They also pick the step after Finish and finally turn the state into an install request.
 * File-system, record and catalogue lookups come in as arguments or library calls, so each
 * function changes only the state it is given.
 */
#include "ui/WizardState.h"

#include <algorithm>

#include "sys/FileSystem.h"
#include "sys/Text.h"
#include "sys/WinPath.h"

static_assert(std::tuple_size<decltype(WizardState::TextureNames)>::value ==
                  package::kMaxTextureNames,
              "room for every texture name the package reader gives");

const char* PageCaption(Page page) {
  static const char* const kCaptions[kPageCount] = {"Sprache",  "Einleitung", "Waehlen",
                                                    "Advanced", "Fertig",     "Fehler"};
  // Indexes the table by the enum's value, so the captions must stay in Page's order.
  return kCaptions[static_cast<int>(page)];
}

catalogue::Targets WizardState::Car() const {
  // An unknown or negative CarRow gives default-built Targets rather than failing.
  return catalogue::RowTargets(CarRow).value_or(catalogue::Targets());
}

std::string WizardState::GamePath() const { return sys::winpath::GameFolder(GamePathTyped); }

int ChosenCarRow(int pickedRow, const std::vector<std::string>& rows, const std::string& typed) {
  // Typed text chooses the row it names, as picking it would; any other
  // text chooses no car rather than leaving the last one in place unseen.
  return pickedRow >= 0 ? pickedRow : catalogue::RowOfText(rows, typed);
}

void DecideBackup(WizardState& state, bool carModelInGame, bool keepAnswer) {
  // Saving the game's files is what a player gets without asking for it:
  // "nein" loses them, so it is only ever the player's own choice.
  const bool couldAnswer = state.BackupPossible;
  // The old flag is read first because a kept answer counts only if a backup was possible before.
  // For example, if a backup was possible before and keepAnswer is true, a "nein" stays.
  state.BackupPossible = carModelInGame;
  if (!carModelInGame) {
    state.BackupModels = false;
  } else if (!keepAnswer || !couldAnswer) {
    state.BackupModels = true;
  }
}

void OfferOptionalContent(WizardState& state, const package::OptionalContent& content) {
  state.AdvancedOffered = content.sounds || content.vehicles;
  state.VehiclesOffered = content.vehicles;
  if (content.sounds) state.InstallSounds.offered = true;
  if (content.vehicles) state.InstallVehicles.offered = true;
  // AdvancedAnnounced and the offered flags are only ever turned on here, never off.
  if (state.AdvancedOffered) state.AdvancedAnnounced = true;
}

bool TakeSetupFile(WizardState& state, const package::SetupFile& setup) {
  const auto line = [&](std::size_t n) -> std::string {
    // line(n) counts from 1; past the last line it gives an empty string, so a short file reads as
    // empty lines.
    return n <= setup.lines.size() ? setup.lines[n - 1] : std::string();
  };
  state.SetupLineCount = static_cast<int>(setup.lines.size());
  if (!line(1).empty()) {
    const package::InfoFields info = package::ParseInfoLine(line(1));
    state.InfoLine = info.email;
    state.CarName = info.carName;
    state.Author = info.author;
  }
  if (!setup.namesSafe || line(2).empty()) return false;
  state.ModelSource = state.PackageDir + "models\\" + line(2);
  state.ExtraModelSource = line(3).empty() ? std::string() : state.PackageDir + "models\\" + line(3);
  const std::vector<std::string> textures = package::TextureLines(setup);
  std::copy(textures.begin(), textures.end(), state.TextureNames.begin());
  return true;
}

void NoteReplacedCar(WizardState& state, const install::Record& record) {
  state.ReplacedByCar.clear();
  state.ReplacedOn.clear();
  const std::string model = state.Car().TargetModel1;
  if (model.empty()) return;
  const auto& all = record.installations;
  // Walks from the newest entry, so the latest installation over the same first target model wins;
  // the names are compared ignoring case.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (!sys::EqualsIgnoreCase(it->targets[0], model)) continue;
    state.ReplacedByCar = it->car.empty() ? it->row : it->car;
    state.ReplacedOn = it->date;
    return;
  }
}

GameFiles ProbeGameFiles(const sys::FileSystem& fs, const WizardState& state) {
  GameFiles found;
  const std::string game = state.GamePath();
  if (game.empty()) return found;
  const catalogue::Targets car = state.Car();
  for (const std::string* sound : car.Sounds())
    if (!sound->empty() && fs.IsFile(game + "sounds\\" + *sound)) found.sounds = true;
  found.vehicles = fs.IsFile(game + "tables\\vehicles.bin");
  return found;
}

void OfferAdvancedBackups(WizardState& state, const GameFiles& game) {
  // Ticked when it comes to be offered: the game's own files are not lost
  // by default. The player's unticking stays while it is offered.
  const auto offer = [](Offer& box, bool on) {
    // For example, going from offered to not offered clears the tick, and being offered again
    // ticks it anew.
    if (on && !box.offered) box.chosen = true;
    box.offered = on;
    if (!on) box.chosen = false;
  };
  offer(state.BackupSounds, game.sounds);
  offer(state.BackupVehicles, game.vehicles);
}

FinishStep NextOnFinish(const WizardState& state, Page from, bool gameFolderExists) {
  // Leaving Waehlen with optional content goes to Advanced first. Only after that are the three
  // target models and the game path checked, and the folder's existence decides last.
  if (from == Page::Waehlen && state.AdvancedOffered) return FinishStep::ShowAdvanced;
  const catalogue::Targets car = state.Car();
  if (car.TargetModel1.empty() || car.TargetModel2.empty() || car.TargetModel3.empty() ||
      state.GamePath().empty())
    return FinishStep::ReportMissing;
  return gameFolderExists ? FinishStep::Install : FinishStep::AskCreateFolder;
}

void ChooseModelVariant(WizardState& state, int row, const std::vector<std::string>& rows) {
  // Out-of-range rows, like row 0, keep the model source from the setup file.
  if (row <= 0 || row >= static_cast<int>(rows.size())) return;
  state.ModelSource = state.PackageDir + "cars\\" + rows[static_cast<std::size_t>(row)];
}

install::InstallRequest MakeInstallRequest(const WizardState& state) {
  install::InstallRequest request;
  request.gamePath = state.GamePath();
  request.packageDir = state.PackageDir;
  request.modelSource = state.ModelSource;
  request.extraModelSource = state.ExtraModelSource;
  request.car = state.Car();
  const int textures = state.SetupLineCount - 3;
  for (int i = 0; i < textures && i < static_cast<int>(state.TextureNames.size()); ++i)
    request.textureNames.push_back(state.TextureNames[static_cast<std::size_t>(i)]);
  // A model backup is requested only where the game has the model, whatever answer is stored.
  request.backupModels = state.BackupPossible && state.BackupModels;
  request.colourOffered = state.Colour.offered;
  request.colourIndex = state.Colour.index;
  request.colourName = state.Colour.index >= 0 ? state.Colour.name : std::string();
  const auto ticked = [](const Offer& box) { return box.offered && box.chosen; };
  request.installSounds = ticked(state.InstallSounds);
  request.backupSounds = ticked(state.BackupSounds);
  request.installVehicles = ticked(state.InstallVehicles);
  request.backupVehicles = ticked(state.BackupVehicles);
  // What the record of installations says of this one.
  request.keepRecord = true;
  request.carName = state.CarName;
  request.author = state.Author;
  const std::vector<catalogue::Row>& rows = catalogue::CarCatalogue();
  if (state.CarRow >= 0 && state.CarRow < static_cast<int>(rows.size()))
    request.catalogueRow = rows[static_cast<std::size_t>(state.CarRow)].text[i18n::kEnglish];
  request.language = i18n::LanguageName(state.Language);
  return request;
}
