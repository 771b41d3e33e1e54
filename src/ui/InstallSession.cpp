/*
 * Runs one installation in three stages. The constructor builds the request from the wizard state
 * and logs its options. Run installs into outcome_, and Finish, back on the window's thread,
 * writes the undo entry, turns the outcome into an exit code and completes and saves the log.
 * Finish reads what Run left in outcome_, so Run must come first; the session uses the wizard's
 * file system and state throughout.
 */
#include "ui/InstallSession.h"

#include <utility>

#include "game/Find.h"
#include "i18n/LogTexts.h"
#include "i18n/Texts.h"
#include "i18n/UndoTexts.h"
#include "install/Record.h"
#include "install/Uninstall.h"
#include "sys/WinPath.h"
#include "ui/Wizard.h"

const char* ProgramVersion() { return QUORREL_VERSION; }

int ExitCodeOf(const install::Outcome& outcome) {
  switch (outcome.kind) {
    case install::Outcome::kInstalled:
      return kExitDone;
    case install::Outcome::kPartly:
    case install::Outcome::kStopped:
      return kExitFailed;
    case install::Outcome::kBusy:
    case install::Outcome::kInterrupted:
      return kExitRefused;
    case install::Outcome::kRefused:
      // A refusal is bad input only when a package file was missing or empty; any other refusal
      // gives kExitRefused.
      break;
  }
  // A package file missing, empty or unreadable: the package cannot be read.
  for (const install::Failure& failure : outcome.failures) {
    if (failure.why == install::Failure::kEmpty || failure.sourceMissing) return kExitBadInput;
  }
  return kExitRefused;
}

InstallSession::InstallSession(Wizard& wizard, std::vector<std::string> madeForRun,
                               const std::string& logPath)
    : wizard_(wizard),
      request_(MakeInstallRequest(wizard.state)),
      log_(wizard.fs, logPath) {
  // The folders made for this run are set after MakeInstallRequest has built the rest from the
  // state.
  request_.madeForRun = std::move(madeForRun);
  const WizardState& st = wizard.state;
  const i18n::Language language = st.Language;
  const auto line = [&](i18n::LogSlot slot, std::initializer_list<std::string_view> values) {
    log_.Line(i18n::Fill(i18n::LogText(language, slot), values));
  };
  line(i18n::LogStart, {ProgramVersion()});
  line(i18n::LogPackage, {request_.packageDir, st.CarName, st.Author});
  line(i18n::LogFolder, {sys::winpath::ShownFolder(request_.gamePath)});
  line(i18n::LogCar, {request_.catalogueRow});
  const auto yesNo = [](bool on) { return on ? std::string("yes") : std::string("no"); };
  // With backup on and sounds offered, chosen and not backed up, the line reads "/BACKUP=yes
  // /SOUNDS=yes (no)".
  std::string options = "/BACKUP=" + yesNo(request_.backupModels);
  if (st.InstallSounds.offered)
    options += " /SOUNDS=" + yesNo(request_.installSounds) + " (" + yesNo(request_.backupSounds) + ")";
  if (st.InstallVehicles.offered)
    options += " /VEHICLES=" + yesNo(request_.installVehicles) + " (" +
               yesNo(request_.backupVehicles) + ")";
  // The colour is logged only when the package offered colours and one was named.
  if (request_.colourOffered && !request_.colourName.empty())
    options += " /COLOR=\"" + request_.colourName + "\"";
  if (!request_.modelSource.empty())
    options += " /MODEL=\"" + sys::winpath::PathBelow(request_.packageDir, request_.modelSource) + "\"";
  line(i18n::LogOptions, {options});
}

namespace {

// What became of the package's vehicles.bin, for the log and "Fertig".
std::string VehiclesNote(i18n::Language language, const install::TableMerge& merge) {
  const auto text = [&](i18n::LogSlot slot) { return i18n::LogText(language, slot); };
  switch (merge.kind) {
    case install::TableMerge::kNotAsked:
      break;
    case install::TableMerge::kMerged:
      return i18n::Fill(text(i18n::LogTableMerged), {merge.record});
    case install::TableMerge::kInvalid:
      return i18n::Fill(text(i18n::LogTableInvalid), {merge.broken});
    case install::TableMerge::kUnchanged:
      return text(i18n::LogTableUnchanged);
    case install::TableMerge::kWhole:
      // The reasons follow LogWhyNoOriginal in the order of merge.why: why 0 picks
      // LogWhyNoOriginal itself, why 2 the slot two after it.
      return i18n::Fill(text(i18n::LogTableWhole),
                        {text(static_cast<i18n::LogSlot>(i18n::LogWhyNoOriginal + merge.why))});
  }
  return {};
}

}  // namespace

// Fills outcome_ only; the wizard state is updated later by Finish.
void InstallSession::Run() { outcome_ = install::InstallFiles(request_, wizard_.fs, &progress_); }

void InstallSession::Finish() {
  WizardState& st = wizard_.state;
  sys::FileSystem& fs = wizard_.fs;
  const std::string& game = request_.gamePath;
  const i18n::Language language = st.Language;
  const auto line = [&](i18n::LogSlot slot, std::initializer_list<std::string_view> values) {
    log_.Line(i18n::Fill(i18n::LogText(language, slot), values));
  };

  // Whatever an installation wrote can be undone from Windows' list of
  // programs. The entry is a way in, no more: the undo works without it
  // (quorrel.exe /restore), so a failure to write it is not reported.
  if (outcome_.written() && wizard_.registry != nullptr) {
    // The entry is written only when the record on disk loads and lists at least one installation,
    // so the undo has something to act on.
    const install::LoadedRecord record = install::LoadRecord(fs, game);
    if (record.usable() && !record.record.installations.empty())
      install::WriteUninstallEntry(fs, *wizard_.registry, game);
  }
  // Only a complete installation is remembered as the game folder; a partial one still gets the
  // undo entry above.
  if (outcome_.kind == install::Outcome::kInstalled && wizard_.registry != nullptr)
    game::RememberGameFolder(*wizard_.registry, game);

  st.ExitCode = ExitCodeOf(outcome_);
  st.ReplacedUnsaved.clear();
  // Cleared first so the list holds this outcome only; paths are kept as shown below the game
  // folder.
  for (const std::string& path : outcome_.replacedUnsaved) {
    st.ReplacedUnsaved.push_back(sys::winpath::ShownBelow(game, path));
  }

  if (outcome_.recoveredEarlier) {
    const install::Installation& cut = outcome_.recovered.undone;
    // The earlier installation is named by its car, or by its row when no car was recorded.
    line(i18n::LogEarlier, {cut.car.empty() ? cut.row : cut.car});
  }
  for (const auto& [file, copy] : outcome_.saved) line(i18n::LogSaved, {file, copy});
  for (const std::string& file : outcome_.installed) line(i18n::LogInstalled, {file});
  for (const std::string& file : outcome_.replacedUnsaved) line(i18n::LogUnsaved, {file});
  for (const install::Failure& failure : outcome_.failures) {
    // An empty file logs "0 bytes", lack of room logs needed and free space, e.g. "5000 > 1200";
    // any other failure gets its translated reason.
    const std::string why = failure.why == install::Failure::kEmpty ? "0 bytes"
                            : failure.why == install::Failure::kNoRoom
                                ? std::to_string(failure.needed) + " > " + std::to_string(failure.free)
                                : i18n::FailureReason(language, failure.code, failure.sourceMissing);
    line(i18n::LogFailed, {failure.path, why});
  }
  st.VehiclesNote = VehiclesNote(language, outcome_.vehicles);
  // kNotAsked gives an empty note, which is neither logged nor shown.
  if (!st.VehiclesNote.empty()) log_.Line(st.VehiclesNote);
  // A record id of 0 means nothing was recorded, so no record line.
  if (outcome_.recordId != 0)
    line(i18n::LogRecorded, {std::to_string(outcome_.recordId), game + install::kRecordFile});
  const std::string result =
      outcome_.kind == install::Outcome::kInstalled
          ? i18n::TextsOf(language)[i18n::TextDone1]
          : i18n::TextsOf(language)[i18n::TextInstallFailed];
  line(i18n::LogResult, {result, std::to_string(st.ExitCode)});

  // A run that wrote something keeps its log beside its record; one that
  // wrote nothing leaves the game folder as it was.
  if (log_.path().empty() && outcome_.written()) log_ = install::Log(fs, install::NewLogPath(fs, game), log_.text());
  st.LogPath.clear();
  // LogPath is set only when Write returns 0, so the window never points at a log that was not
  // saved.
  if (!log_.path().empty() && log_.Write() == 0) st.LogPath = log_.path();
}
