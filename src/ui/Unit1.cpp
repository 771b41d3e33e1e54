#include "ui/Unit1.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "catalogue/Catalogue.h"
#include "i18n/UndoTexts.h"
#include "game/Find.h"
#include "game/GameFolder.h"
#include "game/VirtualStore.h"
#include "i18n/LogTexts.h"
#include "i18n/Messages.h"
#include "install/Install.h"
#include "install/Record.h"
#include "install/Uninstall.h"
#include "package/Package.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"
#include "sys/WinPath.h"
#include "ui/InstallSession.h"
#include "ui/Unit1Design.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit4.h"

using widgets::Answer;
using widgets::Application;
using widgets::Canvas;
using widgets::CheckBox;
using widgets::ComboBox;
using widgets::Control;
using widgets::Label;
using widgets::RadioButton;

TForm1::TForm1(Application& app, Wizard& wizardRun)
    : Form("Form1", app, kForm1Design, wizardRun.fs),
      wizard(wizardRun),
      st(wizardRun.state),
      fs(wizardRun.fs) {
  // The car box and its four language lists hold the catalogue from the start.
  ComboBox3.SetItems(catalogue::DisplayList(i18n::kDeutsch));
  ComboBox4.SetItems(catalogue::DisplayList(i18n::kEnglish));
  ComboBox5.SetItems(catalogue::DisplayList(i18n::kCesky));
  ComboBox6.SetItems(catalogue::DisplayList(i18n::kFrancais));
  ComboBox1.SetItems(ComboBox3.items());
  ComboBox1.SetText("Auswahl");
  ComboBox1.dropDownCount = 20;
  // The design's path is where the player starts from.
  st.GamePathTyped = designPath_ = Edit1.text();
  // The pages are named by Page, in the design's order.
  const auto& pages = TabbedNotebook1.children();
  for (int i = 0; i < kPageCount; ++i) {
    const char* caption = PageCaption(static_cast<Page>(i));
    if (static_cast<std::size_t>(i) >= pages.size() ||
        pages[static_cast<std::size_t>(i)]->text() != caption)
      throw sys::Fault(std::string("TabbedNotebook1 has no page ") + caption + " at " +
                             std::to_string(i));
  }
  OnShow = [this] { FormShow(); };
  OnPaint = [this](Canvas& canvas) { FormPaint(canvas); };
}

// ---------------------------------------------------------------- start-up

void TForm1::FormCreate() {
  // Every text comes from the language table, not from the design.
  st.Language = i18n::kDeutsch;
  ShowState();
  LocatePackage();
  try {
    ReadSetupFile();
  } catch (...) {
    st.ExitCode = kExitBadInput;
    ShowState();  // on "Fehler" before the error box says why
    throw;
  }
  // A package that cannot be read ends the program with its own code.
  if (st.page == Page::Fehler) st.ExitCode = kExitBadInput;
  ListColourVariants();
  ShowState();
}

void TForm1::FormShow() {
  FocusPage();
  // A broken picture is reported, but the model variants are still offered.
  try {
    LoadPackagePicture();
  } catch (...) {
    ListModelVariants();
    throw;
  }
  ListModelVariants();
}

// A white-to-silver strip, 161 columns at 96 dpi; the step is single
// precision, so column 80 comes out 223 where exact arithmetic would round to
// 224. At another dpi each column takes the grey of the design column under it.
void PaintStrip(const widgets::Form& form, Canvas& canvas) {
  const int height = form.clientHeight + form.Scale(32);  // the outer height is always larger
  const int start = 255, end = 192;
  const float step = static_cast<float>((end - start) * 0.00625);
  const int last = form.Scale(160);
  for (int x = 0; x <= last; ++x) {
    const double column = x * static_cast<double>(widgets::kDesignDpi) / form.dpi();
    const double value = start + column * static_cast<double>(step);
    const auto grey = static_cast<std::uint32_t>(std::lround(value));
    canvas.SetPenColor(grey | grey << 8 | grey << 16);
    canvas.MoveTo(x, 0);
    canvas.LineTo(x, height);
  }
}

void TForm1::FormPaint(Canvas& canvas) { PaintStrip(*this, canvas); }

// ---------------------------------------------------------------- package

// A box before the "Fehler" page speaks all four of its languages, a line each.
template <typename Text>
static std::string EveryLanguage(const Text& text) {
  std::string lines;
  for (i18n::Language language : {i18n::kDeutsch, i18n::kEnglish, i18n::kCesky, i18n::kFrancais})
    lines += (lines.empty() ? "" : "\n") + text(language);
  return lines;
}

void TForm1::LocatePackage() { st.PackageDir = package::LocatePackage(fs.ExecutablePath()); }

void TForm1::ReadSetupFile() {
  package::SetupFile setup;
  try {
    setup = package::ReadSetupFile(fs, st.PackageDir);
  } catch (const sys::Error&) {
    // A file that is there but cannot be read is as unusable as a missing
    // one; the error box says why.
    st.page = Page::Fehler;
    throw;
  }
  if (!setup.exists) {
    st.page = Page::Fehler;
    // An archive of the package's folder rather than of its content: the
    // box says where setup.ini is.
    const std::string nested = package::FindNestedPackage(fs, st.PackageDir);
    if (!nested.empty()) {
      throw sys::Error(EveryLanguage(
          [&](i18n::Language language) { return i18n::SetupNested(language, nested); }));
    }
    return;
  }
  ListBox1.SetItems(setup.lines);
  const bool usable = TakeSetupFile(st, setup);
  if (setup.lines.empty() || setup.lines[0].empty()) {
    Label6.SetText("---");
  } else {
    Label6.SetText(st.CarName);
    Label19.SetText(st.Author);
    Label21.SetText(st.InfoLine);
  }
  // A name that would lead outside the package or the game folder makes the
  // whole file unusable; none of its names is kept. The error box says which
  // line and why, in the four languages of the "Fehler" page.
  if (!setup.namesSafe) {
    st.page = Page::Fehler;
    throw sys::Error(RefusedNameText(setup));
  }
  if (!usable) st.page = Page::Fehler;
}

static std::vector<std::string> OfferableNames(std::vector<std::string> names) {
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const std::string& n) { return !package::IsOfferableName(n); }),
              names.end());
  return names;
}

void TForm1::ListColourVariants() {
  if (!fs.IsFolder(st.PackageDir + "color")) return;
  FileListBox1.SetItems(OfferableNames(fs.ListFiles(st.PackageDir + "color\\")));
  st.ColourCount = static_cast<int>(FileListBox1.items().size());
  if (st.ColourCount == 0) return;
  ComboBox2.AddItem("Standard");
  for (const auto& name : FileListBox1.items()) ComboBox2.AddItem(name);
  st.Colour.offered = true;
  st.Colour.index = 0;
  st.Colour.name = "Standard";
}

void TForm1::LoadPackagePicture() {
  const std::string path = st.PackageDir + "setup.bmp";
  if (fs.IsFile(path)) Image2.SetPicture(wizard.readBitmap(fs, path));
}

void TForm1::ListModelVariants() {
  if (!fs.IsFolder(st.PackageDir + "cars")) return;
  FileListBox2.SetItems(OfferableNames(fs.ListFiles(st.PackageDir + "cars\\")));
  if (!FileListBox2.items().empty()) wizard.Form3->ListVariants(FileListBox2.items());
}

void TForm1::ReadReadme() {
  bool found = false;
  std::vector<std::string> lines;
  try {
    lines = package::ReadReadme(fs, st.PackageDir, i18n::LanguageName(st.Language), found);
  } catch (const sys::Error&) {
    // Shown empty, as an unreadable read-me is, and the error box says why.
    Memo1.SetVisible(true);
    Memo1.Clear();
    throw;
  }
  if (!found) return;
  Memo1.SetVisible(true);
  Memo1.Clear();
  for (const auto& l : lines) Memo1.Append(l);
  // Puts the caret on the first line, so the memo shows the text's beginning.
  if (!Memo1.lines().empty()) Memo1.SetLine(0, Memo1.lines()[0]);
}

// ---------------------------------------------------------------- language

void TForm1::RadioButtonClick(Control&) {
  if (showing_) return;
  const std::pair<const RadioButton*, i18n::Language> buttons[] = {
      {&RadioButton1, i18n::kDeutsch},
      {&RadioButton2, i18n::kEnglish},
      {&RadioButton3, i18n::kCesky},
      {&RadioButton6, i18n::kFrancais}};
  for (const auto& [button, language] : buttons)
    if (button->checked()) st.Language = language;
  // Every caption is written anew, Button8's with "finish".
  st.AdvancedAnnounced = false;
  ShowState();
}

void TForm1::ShowLanguage() {
  if (shownLanguage_ == st.Language) return;
  shownLanguage_ = st.Language;
  const ComboBox* lists[] = {&ComboBox3, &ComboBox4, &ComboBox5, &ComboBox6};
  const ComboBox& displayList = *lists[st.Language];
  for (std::size_t i = 0; i < ComboBox3.items().size(); ++i)
    ComboBox1.ReplaceItem(static_cast<int>(i), displayList.items()[i]);

  const struct {
    Control* component;
    i18n::Slot slot;
  } captions[] = {
      {&Button3, i18n::TextBack},
      {&Button4, i18n::TextBack},
      {&Button7, i18n::TextBack},
      {&Button10, i18n::TextBack},
      {&Button13, i18n::TextBack},
      {&Button17, i18n::TextBack},
      {&Button2, i18n::TextNext},
      {&Button5, i18n::TextNext},
      {&Button1, i18n::TextExit},
      {&Button6, i18n::TextExit},
      {&Button9, i18n::TextExit},
      {&Button12, i18n::TextExit},
      {&Button15, i18n::TextExit},
      {&Button19, i18n::TextExit},
      {&Button11, i18n::TextFinish},
      {&Button14, i18n::TextFinish},
      {&Button18, i18n::TextFinish},
      {&Button16, i18n::TextBrowse},
      {&Label4, i18n::TextIntro1},
      {&Label5, i18n::TextIntro2},
      {&Label18, i18n::TextModdedBy},
      {&Label20, i18n::TextEmail},
      {&Label9, i18n::TextPathPrompt},
      {&Label17, i18n::TextPathHint},
      {&Label10, i18n::TextCarPrompt},
      {&ComboBox1, i18n::TextChoose},
      {&Label11, i18n::TextBackupQuestion},
      {&RadioButton4, i18n::TextYes},
      {&RadioButton5, i18n::TextNo},
      {&Label24, i18n::TextColoursLabel},
      {&Label13, i18n::TextDone1},
      {&Label14, i18n::TextDone2},
      {&Label7, i18n::TextCredits},
      {&Label16, i18n::TextSetupError},
      {&Label27, i18n::TextSoundsQuestion},
      {&CheckBox1, i18n::TextIntegrateSounds},
      {&CheckBox2, i18n::TextBackupSounds},
      {&Label28, i18n::TextVehiclesQuestion},
      {&CheckBox3, i18n::TextIntegrateVehicles},
      {&CheckBox4, i18n::TextBackupVehicles},
  };
  for (const auto& c : captions) c.component->SetText(Text(c.slot));
  Label29.SetText("");
  Label30.SetText("");
}

void TForm1::ShowState() {
  showing_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{showing_};

  RadioButton* languages[] = {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton6};
  languages[st.Language]->SetChecked(true);
  ShowLanguage();

  // "Waehlen"
  Edit1.SetText(st.GamePathTyped);
  RadioButton4.SetEnabled(st.BackupPossible);
  RadioButton5.SetEnabled(st.BackupPossible);
  (st.BackupModels ? RadioButton4 : RadioButton5).SetChecked(true);
  Label24.SetVisible(st.Colour.offered);
  ComboBox2.SetVisible(st.Colour.offered);
  // Only a changed choice is shown: typed text stays in the box.
  if (ComboBox2.itemIndex() != st.Colour.index) ComboBox2.SetItemIndex(st.Colour.index);
  Button8.SetText(Text(st.AdvancedAnnounced ? i18n::TextNext : i18n::TextFinish));

  // What the record says of the chosen car, under the car box.
  Label35.SetText(st.ReplacedByCar.empty()
                      ? std::string()
                      : i18n::Fill(i18n::UndoText(st.Language, i18n::UndoReplacedBy),
                                   {st.ReplacedByCar, st.ReplacedOn}));

  // "Fertig": below the design's texts, where the replaced files went (or
  // which went without a copy) and how to undo.
  Label31.SetText((st.VehiclesNote.empty() ? "" : st.VehiclesNote + " ") +
                  UnsavedText(st.Language, st.ReplacedUnsaved));
  Label36.SetText(st.LogPath.empty() ? std::string()
                                     : i18n::Fill(i18n::LogText(st.Language, i18n::LogWhere),
                                                  {st.LogPath}));
  Label32.SetText(i18n::UndoText(st.Language, i18n::UndoHowTo));

  // "Advanced"
  const struct {
    CheckBox* box;
    Label* label;
    const Offer& offer;
  } boxes[] = {
      {&CheckBox1, &Label27, st.InstallSounds},
      {&CheckBox2, &Label29, st.BackupSounds},
      {&CheckBox3, &Label28, st.InstallVehicles},
      {&CheckBox4, &Label30, st.BackupVehicles},
  };
  for (const auto& b : boxes) {
    b.box->SetEnabled(b.offer.offered);
    b.label->SetEnabled(b.offer.offered);
    b.box->SetChecked(b.offer.chosen);
  }

  // Last: a page shown for the first time is made once, with its texts as
  // they are now, rather than laid out again for each text that changes.
  TabbedNotebook1.SelectPage(static_cast<int>(st.page));
}

std::string UnsavedText(i18n::Language language, const std::vector<std::string>& unsaved) {
  if (unsaved.empty()) return i18n::UndoText(language, i18n::UndoSavedIn);
  constexpr std::size_t kNamed = 4;
  std::string names;
  for (std::size_t i = 0; i < unsaved.size() && i < kNamed; ++i)
    names += (names.empty() ? "" : ", ") + unsaved[i];
  if (unsaved.size() > kNamed)
    names += ", \xE2\x80\xA6 (+" + std::to_string(unsaved.size() - kNamed) + ")";
  return i18n::Fill(i18n::UndoText(language, i18n::UndoSavedExcept), {names});
}

void TForm1::Go(Page page) {
  st.page = page;
  ShowState();
  FocusPage();
}

// The keyboard is on the way forward: the page's next or finish button, the
// path box on "Waehlen", the exit where nothing follows.
void TForm1::FocusPage() {
  Control* const forward[kPageCount] = {&Button2,  &Button5,  &Edit1,
                                        &Button18, &Button12, &Button15};
  forward[static_cast<int>(st.page)]->SetFocus();
}

// ---------------------------------------------------------------- catalogue

void TForm1::ComboBox1Change(Control&) {
  st.CarRow = ChosenCarRow(ComboBox1.itemIndex(), ComboBox1.items(), ComboBox1.text());
  DecideBackupQuestion(false);
  ShowState();
}

void TForm1::Edit1Change(Control&) {
  if (showing_) return;
  st.GamePathTyped = Edit1.text();
  DecideBackupQuestion(true);
  ShowState();
}

void TForm1::GameFolderChosen(const std::string& folder) {
  st.GamePathTyped = folder;
  DecideBackupQuestion(true);
  ShowState();
}

void TForm1::DecideBackupQuestion(bool keepAnswer) {
  const std::string game = st.GamePath();
  DecideBackup(st, !game.empty() && catalogue::TargetModelExists(fs, game, st.Car()), keepAnswer);
  // Only a full folder's record is read: a relative one names no folder yet.
  install::Record record;
  if (!game.empty() && sys::winpath::IsFullPath(game) && fs.IsFile(game + install::kRecordFile))
    record = install::LoadRecord(fs, game).record;
  NoteReplacedCar(st, record);
}

void TForm1::RadioButton4Click(Control&) {
  if (showing_) return;
  st.BackupModels = RadioButton4.checked();
  ShowState();
}

void TForm1::ComboBox2Change(Control&) {
  st.Colour.index = ComboBox2.itemIndex();
  st.Colour.name = st.Colour.index >= 0 ? ComboBox2.text() : std::string();
  ShowState();
}

void TForm1::CheckBoxClick(Control&) {
  st.InstallSounds.chosen = CheckBox1.checked();
  st.BackupSounds.chosen = CheckBox2.checked();
  st.InstallVehicles.chosen = CheckBox3.checked();
  st.BackupVehicles.chosen = CheckBox4.checked();
  ShowState();
}

// ---------------------------------------------------------------- page flow

void TForm1::Button1Click(Control&) {
  if (app().Question(Text(i18n::TextExitQuestion)) == Answer::Yes) Close();
}

void TForm1::Button2Click(Control&) {
  Go(Page::Einleitung);
  ReadReadme();
}

void TForm1::Button4Click(Control&) { Go(Page::Sprache); }

void TForm1::Button5Click(Control&) {
  OfferOptionalContent(st, package::DetectOptionalContent(fs, st.PackageDir));
  // The design's path holds no game on most machines: the box starts with a
  // folder that does, once, before the player has typed anything.
  if (!st.GameLookedUp && wizard.registry) {
    st.GameLookedUp = true;
    if (st.GamePathTyped == designPath_) {
      st.GamePathTyped = FindStartPath();
      // The window was closed meanwhile: the program ends.
      if (app().terminated()) return;
      DecideBackupQuestion(true);
    }
  }
  Go(Page::Waehlen);
  Edit1.SetFocus();
}

std::string TForm1::FindStartPath() {
  // The window keeps answering while drives are looked at, and a drive that
  // does not answer costs a few seconds at most; the page's buttons wait.
  const std::vector<widgets::Button*> buttons = {&Button4, &Button5, &Button6};
  for (widgets::Button* button : buttons) button->SetEnabled(false);
  std::string start = designPath_;
  app().backend().RunAside(
      [&] {
        const sys::wine::Host host = wizard.linuxHost ? wizard.linuxHost() : sys::wine::Host{};
        start = game::StartPathWithin(game::kFindLimitMs, designPath_, *wizard.registry, fs, host);
      },
      game::kFindLimitMs, nullptr);
  for (widgets::Button* button : buttons) button->SetEnabled(true);
  return start;
}

void TForm1::Button7Click(Control&) { Go(Page::Einleitung); }

void TForm1::Button8Click(Control&) { Finish(Page::Waehlen); }

void TForm1::Button18Click(Control&) { Finish(Page::Advanced); }

void TForm1::Finish(Page from) {
  const std::string game = st.GamePath();
  std::vector<std::string> made;
  // A relative folder would mean another place from Windows' list of
  // programs: nothing is done with it.
  if (!game.empty() && !sys::winpath::IsFullPath(game)) {
    app().Information(i18n::Format(i18n::MessageText(st.Language, i18n::MessageRelativeFolder),
                                   {sys::TrimBlanks(st.GamePathTyped)}));
    return;
  }
  switch (NextOnFinish(st, from, !game.empty() && fs.IsFolder(game))) {
    case FinishStep::ShowAdvanced:
      // Decided afresh each time, for the car and path chosen now.
      OfferAdvancedBackups(st, ProbeGameFiles(fs, st));
      Go(Page::Advanced);
      return;
    case FinishStep::ReportMissing:
      app().Information(Text(i18n::TextMissingInfo));
      return;
    case FinishStep::AskCreateFolder:
      if (app().Question(Text(i18n::TextCreateDirQuestion)) != Answer::Yes) return;
      for (const std::string& folder : {game, game + "models", game + "maps"}) {
        if (const unsigned code = fs.MakeFolder(folder)) throw sys::InOutError(code);
        made.push_back(folder);
      }
      break;
    case FinishStep::Install:
      if (!MayInstallInto(game)) return;
      break;
  }
  InstallFiles(std::move(made));
}

bool TForm1::MayInstallInto(const std::string& game) {
  // A mistyped or wrong folder (Documents) is named, with what it lacks.
  if (game::IsForeignFolder(fs, game)) {
    // Enter writes nothing into a folder that is not the game.
    if (app().Question(ForeignFolderQuestion(st.Language, game), /*defaultNo=*/true) !=
        Answer::Yes)
      return false;
  }
  // A running game holds its files: nothing would be overwritten.
  const std::string running = GameRunningText(fs, game, wizard.runningPrograms, st.Language);
  if (!running.empty()) {
    app().Information(running);
    return false;
  }
  return true;
}

std::string ForeignFolderQuestion(i18n::Language language, const std::string& game) {
  std::string files, folders;
  for (const char* name : game::kProgramFiles) files += (files.empty() ? "" : ", ") + std::string(name);
  for (const char* name : game::kDataFolders) folders += (folders.empty() ? "" : ", ") + std::string(name);
  return i18n::Format(i18n::MessageText(language, i18n::MessageForeignFolder), {game, files, folders});
}

std::string GameRunningText(const sys::FileSystem& fs, const std::string& game,
                            const std::function<std::vector<std::string>()>& runningPrograms,
                            i18n::Language language) {
  if (!runningPrograms) return {};
  // The restore window's own program, the copy kept in the folder, is no game.
  const std::vector<std::string> running =
      game::RunningInside(fs, game, runningPrograms(), game + install::kProgramCopy);
  if (running.empty()) return {};
  std::string names;
  for (const std::string& program : running) names += (names.empty() ? "" : "\n") + program;
  return i18n::Format(i18n::MessageText(language, i18n::MessageGameRunning), {names});
}

void TForm1::Button12Click(Control&) { Close(); }

void TForm1::Button15Click(Control&) { Close(); }

void TForm1::Button16Click(Control&) { wizard.Form2->Show(); }

void TForm1::Button17Click(Control&) { Go(Page::Waehlen); }

void TForm1::Label6Click(Control&) {
  if (fs.IsFolder(st.PackageDir + "cars") && !FileListBox2.items().empty()) wizard.Form3->Show();
}

// The address comes from the package and the wizard runs with raised rights:
// only something that looks like an address reaches the mail program, and
// never with a query of the package's own.
void TForm1::Label21Click(Control&) {
  const std::string address = package::MailtoAddress(st.InfoLine);
  if (!address.empty()) app().backend().OpenWithShell(address);
}

// ---------------------------------------------------------------- install

namespace {

// How often a running installation's progress is looked at: often enough to
// look smooth, rarely enough to cost nothing.
constexpr unsigned kProgressEveryMs = 100;
constexpr unsigned kShowProgressAfterMs = 500;

}  // namespace

void TForm1::InstallFiles(std::vector<std::string> madeForRun) {
  InstallSession session(wizard, std::move(madeForRun), wizard.logPath);
  // The window keeps answering while the files are copied; the page's
  // buttons wait, and a run that takes a while shows how far it has come.
  const bool advanced = st.page == Page::Advanced;
  Label& label = advanced ? Label34 : Label33;
  widgets::ProgressBar& bar = advanced ? ProgressBar2 : ProgressBar1;
  std::vector<widgets::Button*> buttons = {&Button7, &Button8, &Button9, &Button16};
  if (advanced) buttons = {&Button17, &Button18, &Button19};
  for (widgets::Button* button : buttons) button->SetEnabled(false);
  label.SetText("");
  bar.SetProgress(0, 1);
  {
    struct Restore {
      std::vector<widgets::Button*>& buttons;
      Label& label;
      widgets::ProgressBar& bar;
      ~Restore() {
        label.SetVisible(false);
        bar.SetVisible(false);
        for (widgets::Button* button : buttons) button->SetEnabled(true);
      }
    } restore{buttons, label, bar};
    const std::string& game = session.request().gamePath;
    const i18n::Language language = st.Language;
    install::ProgressSnapshot& progress = session.progress();
    app().backend().RunAside(
        [&session] { session.Run(); }, kShowProgressAfterMs,
        [&] {
          const install::ProgressSnapshot::View view = progress.Read();
          label.SetVisible(true);
          bar.SetVisible(true);
          if (!view.file.empty())
            label.SetText(i18n::Format(i18n::MessageText(language, i18n::MessageCopying),
                                       {sys::winpath::ShownBelow(game, view.file)}));
          bar.SetProgress(static_cast<int>(view.done), static_cast<int>(view.total));
        },
        kProgressEveryMs);
  }
  session.Finish();
  // The window was closed meanwhile: the program ends, nothing more to say.
  if (app().terminated()) return;
  ShowOutcome(session.request(), session.outcome());
}

void TForm1::ShowOutcome(const install::InstallRequest& request, const install::Outcome& outcome) {
  const i18n::Language language = st.Language;
  if (outcome.recoveredEarlier && outcome.recovered.outcome == install::RestoreResult::kRestored) {
    const install::Installation& cut = outcome.recovered.undone;
    app().Information(
        i18n::Format(i18n::MessageText(language, i18n::MessageInterruptedUndone),
                     {cut.car.empty() ? cut.row : cut.car, cut.date}));
  }
  switch (outcome.kind) {
    case install::Outcome::kBusy:
      app().Information(i18n::Format(i18n::MessageText(language, i18n::MessageFolderBusy),
                                     {sys::winpath::ShownFolder(request.gamePath)}));
      return;
    case install::Outcome::kInterrupted:
      throw sys::Error(RestoreResultText(outcome.recovered, language, request.gamePath));
    case install::Outcome::kRefused:
    case install::Outcome::kStopped:
    case install::Outcome::kPartly:
      // Files that were meant to be installed and were not: say which and
      // why rather than report success.
      throw sys::Error(FailureList(outcome.failures));
    case install::Outcome::kInstalled:
      break;
  }
  AfterInstall(request.gamePath, outcome.installed);
  Go(Page::Fertig);
}

void TForm1::AfterInstall(const std::string& game, const std::vector<std::string>& installed) {
  if (!wizard.virtualStoreOf) return;
  const std::string store = wizard.virtualStoreOf(game);
  const std::vector<game::HiddenFile> hidden = game::FindHiddenFiles(fs, game, store, installed);
  if (hidden.empty()) return;
  std::string names;
  for (const game::HiddenFile& file : hidden) names += (names.empty() ? "" : "\n") + file.inner;
  const std::string question =
      i18n::Format(i18n::MessageText(st.Language, i18n::MessageHiddenCopies),
                   {store, names, game + game::kVirtualStoreBackup});
  if (app().Question(question) != Answer::Yes) return;
  const std::vector<game::MoveFailure> failed = game::MoveIntoBackup(fs, game, hidden);
  if (failed.empty()) return;
  std::string message = i18n::MessageText(st.Language, i18n::MessageMoveFailed);
  for (const game::MoveFailure& failure : failed)
    message += "\n" + failure.file.copy + " (" +
               i18n::FailureReason(st.Language, failure.code, false) + ")";
  app().ShowException(sys::Error(message));
}

// Every file, however many: a box too long for the screen scrolls.
std::string TForm1::FailureList(const std::vector<install::Failure>& failures) const {
  const i18n::Language language = st.Language;
  std::string message = Text(i18n::TextInstallFailed);
  for (const install::Failure& f : failures) {
    if (f.why == install::Failure::kNoRoom) {
      message += "\n" + i18n::Format(i18n::MessageText(language, i18n::MessageNoRoom),
                                     {sys::winpath::ShownFolder(f.path), i18n::ShownSize(language, f.needed),
                                      i18n::ShownSize(language, f.free)});
      continue;
    }
    std::string reason;
    if (f.why == install::Failure::kEmpty) {
      reason = i18n::MessageText(language, i18n::MessageEmptyFile);
    } else if (f.source.empty() && f.code == sys::kErrorInvalidData) {
      // The record of installations, there but none of this program's.
      reason = i18n::UndoText(language, i18n::UndoNotARecord);
    } else {
      reason = i18n::FailureReason(language, f.code, f.sourceMissing);
    }
    message += "\n" + f.path + " (" + reason + ")";
  }
  if (!st.LogPath.empty())
    message += "\n\n" + i18n::Fill(i18n::LogText(language, i18n::LogWhere), {st.LogPath});
  return message;
}

std::string TForm1::RefusedNameText(const package::SetupFile& setup) {
  i18n::RefusedName why = i18n::RefusedName::kDevice;
  switch (setup.refusedFault) {
    case package::NameFault::kAbsolute:
      why = i18n::RefusedName::kAbsolute;
      break;
    case package::NameFault::kDrive:
      why = i18n::RefusedName::kDrive;
      break;
    case package::NameFault::kDots:
      why = i18n::RefusedName::kDots;
      break;
    case package::NameFault::kDevice:
    case package::NameFault::kNone:
      break;
  }
  const std::string& name = setup.lines[setup.refusedLine - 1];
  return EveryLanguage([&](i18n::Language language) {
    return i18n::SetupNameRefused(language, setup.refusedLine, name, why);
  });
}

// ---------------------------------------------------------------- start

int RunWizard(Application& app, Wizard& wizard) {
  wizard.Form1 = &app.CreateForm<TForm1>(wizard);
  wizard.Form2 = &app.CreateForm<TForm2>(wizard);
  wizard.Form3 = &app.CreateForm<TForm3>(wizard);
  wizard.Form2->OnFolderChosen = [&wizard](const std::string& folder) {
    wizard.Form1->GameFolderChosen(folder);
  };
  app.Run();
  return wizard.state.ExitCode;
}
