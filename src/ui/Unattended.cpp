/*
 * Runs an installation or a restore without the wizard, filling the wizard's own state the way its
 * pages would and handing every box and the copy to an UnattendedHost. RunUnattendedInstall reads
 * the package, applies the colour, model, car, folder and option switches, then takes the same
 * finish decision as the wizard (NextOnFinish) before an InstallSession copies. Every stop before
 * the copy goes through Refusal, which logs the reason and result and shows a box only when the
 * host allows one. RunUnattendedRestore picks a language, undoes the folder's newest installation
 * and turns its outcome into an exit code. ApplicationHost implements the host with the
 * application's boxes and, for /SILENT, a small progress window around the copy.
 */
#include "ui/Unattended.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "catalogue/Catalogue.h"
#include "game/Find.h"
#include "game/GameFolder.h"
#include "i18n/LogTexts.h"
#include "i18n/Messages.h"
#include "i18n/ScriptTexts.h"
#include "i18n/UndoTexts.h"
#include "install/Log.h"
#include "install/Record.h"
#include "install/Restore.h"
#include "install/Uninstall.h"
#include "package/Package.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"
#include "sys/WinPath.h"
#include "ui/InstallSession.h"
#include "ui/Unit1.h"
#include "ui/Unit4.h"
#include "ui/Wizard.h"

using widgets::Answer;

namespace {

// The files of a package folder the dialogs would offer, in their order.
std::vector<std::string> Offered(const sys::FileSystem& fs, const std::string& folder) {
  std::vector<std::string> names;
  // A missing folder gives an empty list, so no colour is offered and any /COLOR= or /MODEL= is
  // refused.
  if (!fs.IsFolder(folder)) return names;
  // Only names package::IsOfferableName accepts are kept, in listing order, so indexes match what
  // the dialogs would list.
  for (const std::string& name : fs.ListFiles(folder + "\\"))
    if (package::IsOfferableName(name)) names.push_back(name);
  return names;
}

// The index of `name` in `names`, letter case ignored; -1 when none.
int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  // The first match wins; "red.bmp" finds "Red.BMP".
  for (std::size_t i = 0; i < names.size(); ++i)
    if (sys::EqualsIgnoreCase(names[i], name)) return static_cast<int>(i);
  return -1;
}

// A run that ends before the copy: its reason in the log (given one) and in
// a box (allowed one).
class Refusal {
 public:
  Refusal(Wizard& wizard, const Switches& switches, UnattendedHost& host)
      : wizard_(wizard), host_(host), log_(wizard.fs, switches.log) {}
  install::Log& log() { return log_; }
  // Logs the reason, then the result line with the failure text and the code, and writes the log.
  // It returns `code` so that callers can end with `return refuse(...)`.
  int operator()(int code, const std::string& why) {
    const i18n::Language language = wizard_.state.Language;
    log_.Line(why);
    log_.Line(i18n::Fill(i18n::LogText(language, i18n::LogResult),
                         {i18n::TextsOf(language)[i18n::TextInstallFailed], std::to_string(code)}));
    log_.Write();
    if (host_.Boxes()) host_.Tell(why, true);
    return code;
  }

 private:
  Wizard& wizard_;
  UnattendedHost& host_;
  install::Log log_;
};

}  // namespace

int RunUnattendedInstall(Wizard& wizard, const Switches& switches, UnattendedHost& host) {
  WizardState& st = wizard.state;
  sys::FileSystem& fs = wizard.fs;
  // /LANG= overrides; without it the state's language stays as it is.
  if (switches.language >= 0) st.Language = static_cast<i18n::Language>(switches.language);
  const i18n::Language language = st.Language;
  // `value` defaults to empty for script texts that take none.
  const auto script = [&](i18n::ScriptSlot slot, const std::string& value = {}) {
    return i18n::Fill(i18n::ScriptText(language, slot), {value});
  };
  Refusal refuse(wizard, switches, host);
  // The start line comes first, so every refusal's log begins with the program's version.
  refuse.log().Line(i18n::Fill(i18n::LogText(language, i18n::LogStart), {ProgramVersion()}));

  // The package, read as the wizard reads it.
  st.PackageDir = package::LocatePackage(fs.ExecutablePath());
  package::SetupFile setup;
  // An unreadable setup file is refused as bad input with the error's own message rather than
  // escaping.
  try {
    setup = package::ReadSetupFile(fs, st.PackageDir);
  } catch (const sys::Error& error) {
    return refuse(kExitBadInput, error.what());
  }
  // A package archived with its folder is named with where setup.ini lies, before the general
  // setup error.
  if (!setup.exists) {
    const std::string nested = package::FindNestedPackage(fs, st.PackageDir);
    if (!nested.empty()) return refuse(kExitBadInput, i18n::SetupNested(language, nested));
  }
  if (!setup.exists || !TakeSetupFile(st, setup))
    return refuse(kExitBadInput, i18n::TextsOf(language)[i18n::TextSetupError]);

  // The colour and model the dialogs would offer, the first by default.
  const std::vector<std::string> colours = Offered(fs, st.PackageDir + "color");
  // As in the wizard, index 0 is "Standard" and the files follow from 1.
  if (!colours.empty()) {
    st.Colour.offered = true;
    st.Colour.index = 0;
    st.Colour.name = "Standard";
  }
  if (!switches.color.empty()) {
    const int row = IndexOf(colours, switches.color);
    if (row < 0) return refuse(kExitBadInput, script(i18n::ScriptNoColour, switches.color));
    // Row + 1 skips "Standard": with colours {"a.bmp", "b.bmp"}, /COLOR=b.bmp gives row 1, index
    // 2, name "b.bmp".
    st.Colour.index = row + 1;
    st.Colour.name = colours[static_cast<std::size_t>(row)];
  }
  if (!switches.model.empty()) {
    std::vector<std::string> models = Offered(fs, st.PackageDir + "cars");
    const int row = IndexOf(models, switches.model);
    if (row < 0) return refuse(kExitBadInput, script(i18n::ScriptNoModel, switches.model));
    // "Standard" is put in front so that row + 1 indexes the chosen file, as with the colours.
    models.insert(models.begin(), "Standard");
    ChooseModelVariant(st, row + 1, models);
  }
  OfferOptionalContent(st, package::DetectOptionalContent(fs, st.PackageDir));

  // A missing /CAR is reported only after the package checks, so package problems come first.
  if (switches.carRow < 0) return refuse(kExitBadInput, script(i18n::ScriptNoCar));
  // The game folder: the one given, else the one the wizard would find.
  std::string folder = switches.dir;
  // Without /DIR, the folder is searched as the wizard does, from an empty start path and within
  // kFindLimitMs; with no linuxHost a default Host is passed.
  if (folder.empty() && wizard.registry) {
    const sys::wine::Host linuxSide = wizard.linuxHost ? wizard.linuxHost() : sys::wine::Host{};
    folder = game::StartPathWithin(game::kFindLimitMs, "", *wizard.registry, fs, linuxSide);
  }
  if (folder.empty()) return refuse(kExitRefused, script(i18n::ScriptNoFolder));
  st.GamePathTyped = folder;
  // The state's GamePath is derived from the typed folder; a relative one is refused with the
  // trimmed text as typed.
  const std::string game = st.GamePath();
  if (!sys::winpath::IsFullPath(game))
    return refuse(kExitBadInput, script(i18n::ScriptRelative, sys::TrimBlanks(folder)));
  st.CarRow = switches.carRow;

  // The wizard's answers for this car and folder, then the switches'.
  DecideBackup(st, catalogue::TargetModelExists(fs, game, st.Car()), false);
  OfferAdvancedBackups(st, ProbeGameFiles(fs, st));
  // An option is chosen by default when offered; a switch can only turn it off, never turn on what
  // is not offered.
  st.InstallSounds.chosen = st.InstallSounds.offered && switches.sounds.value_or(true);
  st.InstallVehicles.chosen = st.InstallVehicles.offered && switches.vehicles.value_or(true);
  // Only an explicit false (/BACKUP=no) clears all three backups; an unset or true value keeps the
  // wizard's defaults.
  if (switches.backup == false) {
    st.BackupModels = false;
    st.BackupSounds.chosen = st.BackupVehicles.chosen = false;
  }

  std::vector<std::string> made;
  // Called as from the Advanced page; ShowAdvanced falls through to the install, as there is no
  // page to show.
  switch (NextOnFinish(st, Page::Advanced, fs.IsFolder(game))) {
    case FinishStep::ShowAdvanced:
    case FinishStep::Install:
      break;
    case FinishStep::ReportMissing:
      return refuse(kExitBadInput, i18n::TextsOf(language)[i18n::TextMissingInfo]);
    case FinishStep::AskCreateFolder:
      // A folder is made only on the player's word.
      if (!host.Boxes() || host.Question(i18n::TextsOf(language)[i18n::TextCreateDirQuestion]) !=
                               Answer::Yes)
        return refuse(kExitRefused, script(i18n::ScriptFolderMissing, sys::winpath::ShownFolder(game)));
      // Made in this order; each one made is listed in `made` for the session, and the first
      // failure stops with that folder and its reason.
      for (const std::string& f : {game, game + "models", game + "maps"}) {
        if (const unsigned code = fs.MakeFolder(f))
          return refuse(kExitRefused, f + " (" + i18n::FailureReason(language, code, false) + ")");
        made.push_back(f);
      }
      break;
  }
  // Folders this run has just made skip the foreign-folder question; without boxes the answer is
  // no.
  if (made.empty() && game::IsForeignFolder(fs, game)) {
    if (!host.Boxes() || host.Question(ForeignFolderQuestion(language, game)) != Answer::Yes)
      return refuse(kExitRefused, script(i18n::ScriptNotTheGame, sys::winpath::ShownFolder(game)));
  }
  // A running game refuses the run, as in the wizard.
  const std::string running = GameRunningText(fs, game, wizard.runningPrograms, language);
  if (!running.empty()) return refuse(kExitRefused, running);

  // The session gets the folders made for this run and the /LOG= path; the host's Copy runs it,
  // then Finish completes it.
  InstallSession session(wizard, std::move(made), switches.log);
  host.Copy(session);
  session.Finish();
  if (host.Boxes()) {
    // The success box adds the unsaved files, any vehicles note and where the log is; the failure
    // box lists each failed path.
    if (st.ExitCode == kExitDone) {
      std::string text = i18n::TextsOf(language)[i18n::TextDone1] + "\n" +
                         UnsavedText(language, st.ReplacedUnsaved);
      if (!st.VehiclesNote.empty()) text += "\n" + st.VehiclesNote;
      if (!st.LogPath.empty())
        text += "\n" + i18n::Fill(i18n::LogText(language, i18n::LogWhere), {st.LogPath});
      host.Tell(text, false);
    } else {
      std::string text = i18n::TextsOf(language)[i18n::TextInstallFailed];
      for (const install::Failure& f : session.outcome().failures) text += "\n" + f.path;
      if (!st.LogPath.empty())
        text += "\n\n" + i18n::Fill(i18n::LogText(language, i18n::LogWhere), {st.LogPath});
      host.Tell(text, true);
    }
  }
  return st.ExitCode;
}

int RunUnattendedRestore(Wizard& wizard, const Switches& switches, UnattendedHost& host) {
  sys::FileSystem& fs = wizard.fs;
  // Both the language lookup and the restore work on the folder as GameFolder gives it.
  const std::string game = sys::winpath::GameFolder(switches.restoreFolder);
  i18n::Language language =
      switches.language >= 0 ? static_cast<i18n::Language>(switches.language) : i18n::kDeutsch;
  // Without /LANG, the language of the newest recorded installation is used, read only for a full
  // path; otherwise German.
  if (switches.language < 0 && sys::winpath::IsFullPath(game)) {
    const auto& entries = install::LoadRecord(fs, game).record.installations;
    if (!entries.empty()) language = i18n::LanguageFromName(entries.back().language);
  }
  install::Log log(fs, switches.log);
  log.Line(i18n::Fill(i18n::LogText(language, i18n::LogStart), {ProgramVersion()}));
  log.Line(i18n::Fill(i18n::LogText(language, i18n::LogFolder), {sys::winpath::ShownFolder(game)}));
  // Starts as refused, which a running game keeps; a relative folder is bad input.
  int code = kExitRefused;
  std::string text;
  if (!sys::winpath::IsFullPath(game)) {
    code = kExitBadInput;
    text = i18n::Fill(i18n::ScriptText(language, i18n::ScriptRelative), {switches.restoreFolder});
  } else if (const std::string running =
                 GameRunningText(fs, game, wizard.runningPrograms, language);
             !running.empty()) {
    text = running;
  } else {
    const install::RestoreResult result = install::RestoreNewest(fs, game);
    text = RestoreResultText(result, language, game);
    switch (result.outcome) {
      case install::RestoreResult::kRestored:
        // Restored, but with files left behind, counts as failed.
        code = result.left.empty() ? kExitDone : kExitFailed;
        break;
      case install::RestoreResult::kHeld:  // files may be back already
      case install::RestoreResult::kFailed:
      case install::RestoreResult::kNotSaved:
        code = kExitFailed;
        break;
      // Every other outcome, such as nothing recorded, is a refusal.
      default:
        code = kExitRefused;
        break;
    }
    // The uninstall entry is updated after every attempt that reached RestoreNewest, whatever its
    // outcome.
    if (wizard.registry) install::UpdateUninstallEntry(fs, *wizard.registry, game);
  }
  log.Line(text);
  // The result line names the restore only when it succeeded whole.
  log.Line(i18n::Fill(i18n::LogText(language, i18n::LogResult),
                      {code == kExitDone ? i18n::UndoText(language, i18n::UndoRestore)
                                         : i18n::TextsOf(language)[i18n::TextInstallFailed],
                       std::to_string(code)}));
  log.Write();
  if (host.Boxes()) host.Tell(text, code != kExitDone);
  return code;
}

// ---------------------------------------------------------------- the host

namespace {

using namespace widgets;

// clang-format off
const Design kForm5Design[] = {
    {"Form5", Kind::Form, "", 300, 240, 480, 120, "Quorrel v1.11 by Pelvar", 0, -1, nullptr, nullptr},
    {"Label1", Kind::Label, "", 172, 16, 189, 24, "Quorrel", kHeading, -1, nullptr, nullptr},
    {"Label2", Kind::Label, "", 172, 52, 300, 13, "", 0, -1, nullptr, nullptr},
    {"ProgressBar1", Kind::ProgressBar, "", 172, 72, 300, 11, "", 0, -1, nullptr, nullptr},
};
// clang-format on

// The small window of /SILENT: the strip, what is copied, how far it is.
class TForm5 : public Form {
 public:
  TForm5(Application& app, const sys::FileSystem& fs) : Form("Form5", app, kForm5Design, fs) {
    // The same white-to-silver strip as the wizard's window.
    OnPaint = [this](Canvas& canvas) { PaintStrip(*this, canvas); };
  }
  DESIGN_COMPONENT(Label, Label1);
  DESIGN_COMPONENT(Label, Label2);
  DESIGN_COMPONENT(ProgressBar, ProgressBar1);
};

}  // namespace

// True asks for a question whose Enter answer is no.
Answer ApplicationHost::Question(const std::string& text) { return app_.Question(text, true); }

void ApplicationHost::Tell(const std::string& text, bool error) {
  if (error) {
    app_.ShowException(sys::Error(text));
  } else {
    app_.Information(text);
  }
}

void ApplicationHost::Copy(InstallSession& session) {
  // Without /SILENT the copy runs here with no window.
  if (!switches_.silent) {
    session.Run();
    return;
  }
  TForm5& form = app_.CreateForm<TForm5>(fs_);
  form.Show();
  install::ProgressSnapshot& progress = session.progress();
  const std::string& game = session.request().gamePath;
  const i18n::Language language = i18n::LanguageFromName(session.request().language);
  // The copy runs aside; the callback polls progress every 100 ms with no delay before the first,
  // and the label changes only once a file is named.
  app_.backend().RunAside(
      [&session] { session.Run(); }, 0,
      [&] {
        const install::ProgressSnapshot::View view = progress.Read();
        if (!view.file.empty()) {
          form.Label2.SetText(i18n::Format(i18n::MessageText(language, i18n::MessageCopying),
                                           {sys::winpath::ShownBelow(game, view.file)}));
        }
        form.ProgressBar1.SetProgress(static_cast<int>(view.done), static_cast<int>(view.total));
      },
      100);
  form.Hide();
}
