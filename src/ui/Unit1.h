// The main window: six wizard pages and the painted strip beside them.
#pragma once

#include <string>
#include <vector>

#include "install/Install.h"
#include "package/Package.h"
#include "ui/Wizard.h"
#include "widgets/Application.h"
#include "widgets/Widgets.h"

class TForm1 : public widgets::Form {
 public:
  TForm1(widgets::Application& app, Wizard& wizard);

  void FormCreate() override;
  void FormShow();
  void FormPaint(widgets::Canvas& canvas);

  void RadioButtonClick(widgets::Control& sender);
  void ComboBox1Change(widgets::Control& sender);
  void Edit1Change(widgets::Control& sender);
  void RadioButton4Click(widgets::Control& sender);
  void ComboBox2Change(widgets::Control& sender);
  void CheckBoxClick(widgets::Control& sender);
  void Button1Click(widgets::Control& sender);
  void Button2Click(widgets::Control& sender);
  void Button4Click(widgets::Control& sender);
  void Button5Click(widgets::Control& sender);
  void Button7Click(widgets::Control& sender);
  void Button8Click(widgets::Control& sender);
  void Button12Click(widgets::Control& sender);
  void Button15Click(widgets::Control& sender);
  void Button16Click(widgets::Control& sender);
  void Button17Click(widgets::Control& sender);
  void Button18Click(widgets::Control& sender);
  void Label6Click(widgets::Control& sender);
  void Label21Click(widgets::Control& sender);

  // The folder dialog's answer: the game path, as if typed.
  void GameFolderChosen(const std::string& folder);

  // Package reading, in the order of first use.
  void LocatePackage();
  void ReadSetupFile();
  void ListColourVariants();
  void LoadPackagePicture();
  void ListModelVariants();
  void ReadReadme();

  // Brings every control in line with the wizard state: the page, the
  // language's texts, the path, the backup question, the colour box and the
  // boxes of "Advanced". Handlers change the state, then call it.
  void ShowState();

  DESIGN_COMPONENT(Image, Image2);
  DESIGN_COMPONENT(Notebook, TabbedNotebook1);
  DESIGN_COMPONENT(ListBox, ListBox1);
  DESIGN_COMPONENT(ListBox, FileListBox1);
  DESIGN_COMPONENT(ListBox, FileListBox2);
  DESIGN_COMPONENT(ComboBox, ComboBox3);
  DESIGN_COMPONENT(ComboBox, ComboBox4);
  DESIGN_COMPONENT(ComboBox, ComboBox5);
  DESIGN_COMPONENT(ComboBox, ComboBox6);
  // "Sprache"
  DESIGN_COMPONENT(Label, Label1);
  DESIGN_COMPONENT(Label, Label2);
  DESIGN_COMPONENT(RadioButton, RadioButton1);
  DESIGN_COMPONENT(RadioButton, RadioButton2);
  DESIGN_COMPONENT(RadioButton, RadioButton3);
  DESIGN_COMPONENT(RadioButton, RadioButton6);
  DESIGN_COMPONENT(Button, Button3);
  DESIGN_COMPONENT(Button, Button2);
  DESIGN_COMPONENT(Button, Button1);
  // "Einleitung"
  DESIGN_COMPONENT(Label, Label3);
  DESIGN_COMPONENT(Label, Label4);
  DESIGN_COMPONENT(Label, Label5);
  DESIGN_COMPONENT(Label, Label6);
  DESIGN_COMPONENT(Label, Label18);
  DESIGN_COMPONENT(Label, Label19);
  DESIGN_COMPONENT(Label, Label20);
  DESIGN_COMPONENT(Label, Label21);
  DESIGN_COMPONENT(Memo, Memo1);
  DESIGN_COMPONENT(Button, Button4);
  DESIGN_COMPONENT(Button, Button5);
  DESIGN_COMPONENT(Button, Button6);
  // "Waehlen"
  DESIGN_COMPONENT(Label, Label8);
  DESIGN_COMPONENT(Label, Label9);
  DESIGN_COMPONENT(Label, Label17);
  DESIGN_COMPONENT(Edit, Edit1);
  DESIGN_COMPONENT(Button, Button16);
  DESIGN_COMPONENT(Label, Label10);
  DESIGN_COMPONENT(ComboBox, ComboBox1);
  DESIGN_COMPONENT(Label, Label35);  // the car's newest recorded replacement
  DESIGN_COMPONENT(Label, Label11);
  DESIGN_COMPONENT(RadioButton, RadioButton4);
  DESIGN_COMPONENT(RadioButton, RadioButton5);
  DESIGN_COMPONENT(Label, Label24);
  DESIGN_COMPONENT(ComboBox, ComboBox2);
  DESIGN_COMPONENT(Label, Label33);
  DESIGN_COMPONENT(ProgressBar, ProgressBar1);
  DESIGN_COMPONENT(Button, Button7);
  DESIGN_COMPONENT(Button, Button8);
  DESIGN_COMPONENT(Button, Button9);
  // "Advanced"
  DESIGN_COMPONENT(Label, Label26);
  DESIGN_COMPONENT(Label, Label27);
  DESIGN_COMPONENT(CheckBox, CheckBox1);
  DESIGN_COMPONENT(CheckBox, CheckBox2);
  DESIGN_COMPONENT(Label, Label29);
  DESIGN_COMPONENT(Label, Label28);
  DESIGN_COMPONENT(CheckBox, CheckBox3);
  DESIGN_COMPONENT(CheckBox, CheckBox4);
  DESIGN_COMPONENT(Label, Label30);
  DESIGN_COMPONENT(Label, Label34);
  DESIGN_COMPONENT(ProgressBar, ProgressBar2);
  DESIGN_COMPONENT(Button, Button17);
  DESIGN_COMPONENT(Button, Button18);
  DESIGN_COMPONENT(Button, Button19);
  // "Fertig"
  DESIGN_COMPONENT(Label, Label12);
  DESIGN_COMPONENT(Label, Label13);
  DESIGN_COMPONENT(Label, Label14);
  DESIGN_COMPONENT(Label, Label7);
  DESIGN_COMPONENT(Label, Label31);  // where the replaced files are
  DESIGN_COMPONENT(Label, Label32);  // how to undo
  DESIGN_COMPONENT(Label, Label36);  // where the log is
  DESIGN_COMPONENT(Button, Button10);
  DESIGN_COMPONENT(Button, Button11);
  DESIGN_COMPONENT(Button, Button12);
  // "Fehler"
  DESIGN_COMPONENT(Label, Label15);
  DESIGN_COMPONENT(Label, Label16);
  DESIGN_COMPONENT(Label, Label22);
  DESIGN_COMPONENT(Label, Label23);
  DESIGN_COMPONENT(Label, Label25);
  DESIGN_COMPONENT(Button, Button13);
  DESIGN_COMPONENT(Button, Button14);
  DESIGN_COMPONENT(Button, Button15);

 private:
  // Button8 and Button18: on to "Advanced", or check and install.
  void Finish(Page from);
  // The backup question decided again for the car and path now chosen.
  void DecideBackupQuestion(bool keepAnswer);
  // Goes to `page` and shows it.
  void Go(Page page);
  // The texts of the language chosen, when they are not the ones shown.
  void ShowLanguage();
  // The game folder checks before anything is written: false when the
  // player turned back or the game is running.
  bool MayInstallInto(const std::string& game);
  // `madeForRun`: folders made for it on the player's word, taken back when
  // nothing is installed.
  void InstallFiles(std::vector<std::string> madeForRun = {});
  // The path box's first text, found beside the window.
  std::string FindStartPath();
  // What the player hears of a run: the "Fertig" page, or why not.
  void ShowOutcome(const install::InstallRequest& request, const install::Outcome& outcome);
  // After a complete installation: the virtual store's hidden copies offered
  // to be moved.
  void AfterInstall(const std::string& game, const std::vector<std::string>& installed);
  // The heading and one line per file that could not be installed.
  std::string FailureList(const std::vector<install::Failure>& failures) const;
  // Which line of setup.ini was refused and why, one line per language.
  static std::string RefusedNameText(const package::SetupFile& setup);
  void FocusPage();
  // The text of slot `slot` in the current language.
  const std::string& Text(i18n::Slot slot) const { return st.Text(slot); }

  Wizard& wizard;
  WizardState& st;
  sys::FileSystem& fs;
  std::string designPath_;  // the path box's text in the design
  // The language whose texts the controls show; none before the first.
  int shownLanguage_ = -1;
  // Set while ShowState runs: what it sets is no input of the player's.
  bool showing_ = false;
};

// The "Fertig" line on saved originals: where they are, or which game files
// (inside the game folder) were replaced without a copy.
std::string UnsavedText(i18n::Language language, const std::vector<std::string>& unsaved);

// The white-to-silver strip at the left of the program's windows.
void PaintStrip(const widgets::Form& form, widgets::Canvas& canvas);

// The question before installing into `game` when it holds nothing of the
// game (a mistyped folder, Documents): it names what the folder lacks.
std::string ForeignFolderQuestion(i18n::Language language, const std::string& game);

// The box's text when the game runs from `game` (its files are held, and
// neither installing nor restoring may replace them); empty when it does not,
// or when `runningPrograms` is not given.
std::string GameRunningText(const sys::FileSystem& fs, const std::string& game,
                            const std::function<std::vector<std::string>()>& runningPrograms,
                            i18n::Language language);
