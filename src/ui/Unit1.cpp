#include "ui/Unit1.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "catalogue/Catalogue.h"
#include "install/Install.h"
#include "package/Package.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "ui/Unit1Design.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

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
  st.GamePathTyped = Edit1.text();
  // The pages are named by Page, in the design's order.
  const auto& pages = TabbedNotebook1.children();
  for (int i = 0; i < kPageCount; ++i) {
    const char* caption = PageCaption(static_cast<Page>(i));
    if (static_cast<std::size_t>(i) >= pages.size() ||
        pages[static_cast<std::size_t>(i)]->text() != caption)
      throw std::logic_error(std::string("TabbedNotebook1 has no page ") + caption + " at " +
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
    ShowState();  // on "Fehler" before the error box says why
    throw;
  }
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
void TForm1::FormPaint(Canvas& canvas) {
  const int height = clientHeight + Scale(32);  // the window's outer height is always larger
  const int start = 255, end = 192;
  const float step = static_cast<float>((end - start) * 0.00625);
  const int last = Scale(160);
  for (int x = 0; x <= last; ++x) {
    const double column = x * static_cast<double>(widgets::kDesignDpi) / dpi();
    const double value = start + column * static_cast<double>(step);
    const auto grey = static_cast<std::uint32_t>(std::lround(value));
    canvas.SetPenColor(grey | grey << 8 | grey << 16);
    canvas.MoveTo(x, 0);
    canvas.LineTo(x, height);
  }
}

// ---------------------------------------------------------------- package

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
    return;
  }
  ListBox1.SetItems(setup.lines);
  st.SetupLineCount = static_cast<int>(setup.lines.size());
  const auto line = [&](std::size_t n) -> std::string {
    return n <= setup.lines.size() ? setup.lines[n - 1] : std::string();
  };

  if (line(1).empty()) {
    Label6.SetText("---");
  } else {
    const package::InfoFields info = package::ParseInfoLine(line(1));
    Label6.SetText(info.carName);
    Label19.SetText(info.author);
    Label21.SetText(info.email);
    st.InfoLine = info.email;
  }

  // A name that would lead outside the package or the game folder makes the
  // whole file unusable; none of its names is kept. The error box says which
  // line and why, in the four languages of the "Fehler" page.
  if (!setup.namesSafe) {
    st.page = Page::Fehler;
    throw sys::Error(RefusedNameText(setup));
  }

  if (line(2).empty())
    st.page = Page::Fehler;
  else
    st.ModelSource = st.PackageDir + "models\\" + line(2);
  st.ExtraModelSource = line(3).empty() ? std::string() : st.PackageDir + "models\\" + line(3);
  const std::vector<std::string> textures = package::TextureLines(setup);
  std::copy(textures.begin(), textures.end(), st.TextureNames.begin());
}

// Variant files whose names the package reader would refuse in setup.ini
// (device names such as COM1) are not offered: copying one would read a
// device.
static std::vector<std::string> OfferableNames(std::vector<std::string> names) {
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const std::string& n) {
                               return !package::IsSafeName(n) || package::IsJunkName(n);
                             }),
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
  TabbedNotebook1.SelectPage(static_cast<int>(st.page));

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
  Go(Page::Waehlen);
  Edit1.SetFocus();
}

void TForm1::Button7Click(Control&) { Go(Page::Einleitung); }

void TForm1::Button8Click(Control&) { Finish(Page::Waehlen); }

void TForm1::Button18Click(Control&) { Finish(Page::Advanced); }

void TForm1::Finish(Page from) {
  const std::string game = st.GamePath();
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
      for (const std::string& folder : {game, game + "models", game + "maps"})
        if (const unsigned code = fs.MakeFolder(folder)) throw sys::InOutError(code);
      break;
    case FinishStep::Install:
      break;
  }
  InstallFiles();
  Go(Page::Fertig);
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

void TForm1::InstallFiles() {
  const install::InstallRequest request = MakeInstallRequest(st);
  std::vector<install::Failure> failures;
  try {
    failures = install::InstallFiles(request, fs);
  } catch (const install::Stopped& stopped) {
    if (stopped.failures.empty()) throw;
    // The folder that stopped the run comes last, after what failed before it.
    throw sys::Error(FailureList(stopped.failures) + "\n\n" + stopped.what());
  }
  // Files that were meant to be installed and were not: say which and why
  // rather than report success.
  if (!failures.empty()) throw sys::Error(FailureList(failures));
}

// Every file, however many: a box too long for the screen scrolls.
std::string TForm1::FailureList(const std::vector<install::Failure>& failures) const {
  const i18n::Language language = st.Language;
  std::string message = Text(i18n::TextInstallFailed);
  for (const install::Failure& failure : failures)
    message += "\n" + failure.destination + " (" +
               i18n::FailureReason(language, failure.code, failure.sourceMissing) + ")";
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
  std::string text;
  for (i18n::Language language : {i18n::kDeutsch, i18n::kEnglish, i18n::kCesky, i18n::kFrancais})
    text +=
        (text.empty() ? "" : "\n") + i18n::SetupNameRefused(language, setup.refusedLine, name, why);
  return text;
}

// ---------------------------------------------------------------- start

int RunWizard(Application& app, Wizard& wizard) {
  wizard.Form1 = &app.CreateForm<TForm1>(wizard);
  wizard.Form2 = &app.CreateForm<TForm2>(wizard);
  wizard.Form3 = &app.CreateForm<TForm3>(wizard);
  wizard.Form2->OnFolderChosen = [&wizard](const std::string& folder) {
    wizard.Form1->GameFolderChosen(folder);
  };
  return app.Run();
}
