#include "ui/Unit1.h"

#include <algorithm>
#include <cmath>

#include "catalogue/Catalogue.h"
#include "install/Install.h"
#include "package/Package.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "ui/Unit1Design.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

using namespace widgets;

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
  OnShow = [this] { FormShow(); };
  OnPaint = [this](Canvas& canvas) { FormPaint(canvas); };
}

// ---------------------------------------------------------------- start-up

void TForm1::FormCreate() {
  // RadioButton1 is checked in the design, so checking it alone would not run
  // the language switch: going through english first makes it run, twice.
  RadioButton2.SetChecked(true);
  RadioButton1.SetChecked(true);
  LocatePackage();
  ReadSetupFile();
  ListColourVariants();
}

void TForm1::FormShow() {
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

static_assert(std::tuple_size<decltype(WizardState::TextureNames)>::value ==
                  package::kMaxTextureNames,
              "room for every texture name the package reader gives");

void TForm1::LocatePackage() { st.PackageDir = package::LocatePackage(fs.ExecutablePath()); }

void TForm1::ReadSetupFile() {
  package::SetupFile setup;
  try {
    setup = package::ReadSetupFile(fs, st.PackageDir);
  } catch (const sys::Error&) {
    // A file that is there but cannot be read is as unusable as a missing
    // one; the error box says why.
    TabbedNotebook1.SelectPage("Fehler");
    throw;
  }
  if (!setup.exists) {
    TabbedNotebook1.SelectPage("Fehler");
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
  // whole file unusable; none of its names is kept.
  if (!setup.namesSafe) {
    TabbedNotebook1.SelectPage("Fehler");
    return;
  }

  if (line(2).empty())
    TabbedNotebook1.SelectPage("Fehler");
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
  Label24.SetVisible(true);
  ComboBox2.SetVisible(true);
  ComboBox2.AddItem("Standard");
  for (const auto& name : FileListBox1.items()) ComboBox2.AddItem(name);
  ComboBox2.SetItemIndex(0);
}

void TForm1::LoadPackagePicture() {
  const std::string path = st.PackageDir + "setup.bmp";
  if (fs.IsFile(path)) Image2.LoadFromFile(fs, path);
}

void TForm1::ListModelVariants() {
  if (!fs.IsFolder(st.PackageDir + "cars")) return;
  FileListBox2.SetItems(OfferableNames(fs.ListFiles(st.PackageDir + "cars\\")));
  if (FileListBox2.items().empty()) return;
  ComboBox& variants = wizard.Form3->ComboBox1;
  variants.AddItem("Standard");
  for (const auto& name : FileListBox2.items()) variants.AddItem(name);
  variants.SetItemIndex(0);
}

void TForm1::ReadReadme() {
  if (st.LanguageName.empty()) st.LanguageName = "deutsch";
  bool found = false;
  std::vector<std::string> lines;
  try {
    lines = package::ReadReadme(fs, st.PackageDir, st.LanguageName, found);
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

bool TForm1::DetectOptionalContent() {
  st.AdvancedOffered = 0;
  st.VehiclesOffered = 0;
  const package::OptionalContent offered = package::DetectOptionalContent(fs, st.PackageDir);
  if (offered.sounds) st.AdvancedOffered = 1;
  if (offered.vehicles) {
    st.VehiclesOffered = 1;
    st.AdvancedOffered = 1;
  }
  return offered.sounds;
}

// ---------------------------------------------------------------- language

void TForm1::RadioButtonClick(Control&) {
  const auto apply = [this](i18n::Language language, const ComboBox& displayList) {
    st.LanguageName = i18n::LanguageName(language);
    st.Text = i18n::TextsOf(language);
    for (std::size_t i = 0; i < ComboBox3.items().size(); ++i)
      ComboBox1.ReplaceItem(static_cast<int>(i), displayList.items()[i]);
  };
  if (RadioButton1.checked()) apply(i18n::kDeutsch, ComboBox3);
  if (RadioButton2.checked()) apply(i18n::kEnglish, ComboBox4);
  if (RadioButton3.checked()) apply(i18n::kCesky, ComboBox5);
  if (RadioButton6.checked()) apply(i18n::kFrancais, ComboBox6);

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
      {&Button8, i18n::TextFinish},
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

// ---------------------------------------------------------------- catalogue

void TForm1::ComboBox1Change(Control&) {
  int row = ComboBox1.itemIndex();
  // Typed text chooses the row it names, as picking it would; any other
  // text chooses no car rather than leaving the last one in place unseen.
  if (row < 0) row = catalogue::RowOfText(ComboBox1.items(), ComboBox1.text());
  if (row >= 0)
    ApplyCatalogueRow(row);
  else
    st.Car = catalogue::Targets();
  DecideBackupQuestion(false);
}

void TForm1::ApplyCatalogueRow(int row) {
  if (const auto targets = catalogue::RowTargets(row)) st.Car = *targets;
}

void TForm1::Edit1Change(Control&) { DecideBackupQuestion(true); }

void TForm1::DecideBackupQuestion(bool keepAnswer) {
  const std::string game = GamePath();
  const bool exists = !game.empty() && catalogue::TargetModelExists(fs, game, st.Car);
  RadioButton4.SetEnabled(exists);
  RadioButton5.SetEnabled(exists);
  if (!exists || !keepAnswer) RadioButton5.SetChecked(true);
}

std::string TForm1::GamePath() const { return install::GameFolder(Edit1.text()); }

// ---------------------------------------------------------------- page flow

void TForm1::Button1Click(Control&) {
  if (app().Question(Text(i18n::TextExitQuestion)) == Answer::Yes) Close();
}

void TForm1::Button2Click(Control&) {
  TabbedNotebook1.SelectPage("Einleitung");
  ReadReadme();
}

void TForm1::Button4Click(Control&) { TabbedNotebook1.SelectPage("Sprache"); }

void TForm1::Button5Click(Control&) {
  TabbedNotebook1.SelectPage("Waehlen");
  Edit1.SetFocus();
  const bool sounds = DetectOptionalContent();
  if (sounds) {
    Label27.SetEnabled(true);
    CheckBox1.SetEnabled(true);
    Button8.SetText(Text(i18n::TextNext));
  }
  if (st.VehiclesOffered) {
    Label28.SetEnabled(true);
    CheckBox3.SetEnabled(true);
    Button8.SetText(Text(i18n::TextNext));
  }
}

void TForm1::Button7Click(Control&) { TabbedNotebook1.SelectPage("Einleitung"); }

void TForm1::Button8Click(Control&) {
  const std::string game = GamePath();
  if (st.AdvancedOffered != 0) {
    TabbedNotebook1.SelectPage("Advanced");
    // Decided afresh each time, for the car and path chosen now; a box that
    // has nothing to save is not ticked.
    bool sounds = false;
    for (const std::string* sound : st.Car.Sounds())
      if (!game.empty() && !sound->empty() && fs.IsFile(game + "sounds\\" + *sound)) sounds = true;
    const bool vehicles = !game.empty() && fs.IsFile(game + "tables\\vehicles.bin");
    const auto offer = [](CheckBox& box, Label& label, bool on) {
      box.SetEnabled(on);
      label.SetEnabled(on);
      if (!on) box.SetChecked(false);
    };
    offer(CheckBox2, Label29, sounds);
    offer(CheckBox4, Label30, vehicles);
    return;
  }
  if (st.Car.TargetModel1.empty() || st.Car.TargetModel2.empty() || st.Car.TargetModel3.empty() ||
      game.empty()) {
    app().Information(Text(i18n::TextMissingInfo));
    return;
  }
  if (!fs.IsFolder(game)) {
    if (app().Question(Text(i18n::TextCreateDirQuestion)) != Answer::Yes) return;
    for (const std::string& folder : {game, game + "models", game + "maps"})
      if (const unsigned code = fs.MakeFolder(folder)) throw sys::InOutError(code);
  }
  InstallFiles();
  TabbedNotebook1.SelectPage("Fertig");
}

void TForm1::Button12Click(Control&) { Close(); }

void TForm1::Button15Click(Control&) { Close(); }

void TForm1::Button16Click(Control&) { wizard.Form2->Show(); }

void TForm1::Button17Click(Control&) { TabbedNotebook1.SelectPage("Waehlen"); }

void TForm1::Button18Click(Control&) {
  st.AdvancedOffered = 0;
  // Whatever stops the way to "Fertig", the next finish on "Waehlen" must
  // lead through "Advanced" again, so that its backups are offered for the
  // car and path chosen then.
  try {
    Button8.Click();
  } catch (...) {
    st.AdvancedOffered = 1;
    throw;
  }
  if (TabbedNotebook1.ActivePageCaption() != "Fertig") st.AdvancedOffered = 1;
}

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
  install::InstallRequest request;
  request.gamePath = GamePath();
  request.packageDir = st.PackageDir;
  request.modelSource = st.ModelSource;
  request.extraModelSource = st.ExtraModelSource;
  request.car = st.Car;
  const int textures = st.SetupLineCount - 3;
  for (int i = 0; i < textures && i < static_cast<int>(st.TextureNames.size()); ++i)
    request.textureNames.push_back(st.TextureNames[static_cast<std::size_t>(i)]);
  request.backupModels = RadioButton4.enabled() && RadioButton4.checked();
  request.colourOffered = Label24.visible() && ComboBox2.visible();
  request.colourIndex = ComboBox2.itemIndex();
  request.colourName = ComboBox2.itemIndex() >= 0 ? ComboBox2.text() : std::string();
  request.installSounds = CheckBox1.checked();
  request.backupSounds = CheckBox2.checked();
  request.installVehicles = CheckBox3.checked();
  request.backupVehicles = CheckBox4.checked();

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

std::string TForm1::FailureList(const std::vector<install::Failure>& failures) const {
  const i18n::Language language = i18n::LanguageFromName(st.LanguageName);
  constexpr std::size_t kShown = 15;
  std::string message = Text(i18n::TextInstallFailed);
  for (std::size_t i = 0; i < failures.size() && i < kShown; ++i)
    message += "\n" + failures[i].destination + " (" +
               i18n::FailureReason(language, failures[i].code, failures[i].sourceMissing) + ")";
  if (failures.size() > kShown)
    message += "\n… (+" + std::to_string(failures.size() - kShown) + ")";
  return message;
}

// ---------------------------------------------------------------- start

int RunWizard(Application& app, Wizard& wizard) {
  wizard.Form1 = &app.CreateForm<TForm1>(wizard);
  wizard.Form2 = &app.CreateForm<TForm2>(wizard);
  wizard.Form3 = &app.CreateForm<TForm3>(wizard);
  return app.Run();
}
