// The main window: six wizard pages and the painted strip beside them.
#pragma once

#include <string>

#include "install/Install.h"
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

  // Package reading, in the order of first use.
  void LocatePackage();
  void ReadSetupFile();
  void ListColourVariants();
  void LoadPackagePicture();
  void ListModelVariants();
  void ReadReadme();
  bool DetectOptionalContent();

  // The eight target names from car row `row`; any other index changes
  // nothing.
  void ApplyCatalogueRow(int row);
  // The game folder from the path box: trimmed, with its closing backslash.
  std::string GamePath() const;
  // Whether the backup question can be answered for the car and path now
  // chosen. With `keepAnswer` a "ja" that stays possible stays chosen.
  void DecideBackupQuestion(bool keepAnswer);

  widgets::Image& Image2;
  widgets::Notebook& TabbedNotebook1;
  widgets::ListBox& ListBox1;
  widgets::ListBox& FileListBox1;
  widgets::ListBox& FileListBox2;
  widgets::ComboBox& ComboBox3;
  widgets::ComboBox& ComboBox4;
  widgets::ComboBox& ComboBox5;
  widgets::ComboBox& ComboBox6;
  // "Sprache"
  widgets::Label& Label1;
  widgets::Label& Label2;
  widgets::RadioButton& RadioButton1;
  widgets::RadioButton& RadioButton2;
  widgets::RadioButton& RadioButton3;
  widgets::RadioButton& RadioButton6;
  widgets::Button& Button3;
  widgets::Button& Button2;
  widgets::Button& Button1;
  // "Einleitung"
  widgets::Label& Label3;
  widgets::Label& Label4;
  widgets::Label& Label5;
  widgets::Label& Label6;
  widgets::Label& Label18;
  widgets::Label& Label19;
  widgets::Label& Label20;
  widgets::Label& Label21;
  widgets::Memo& Memo1;
  widgets::Button& Button4;
  widgets::Button& Button5;
  widgets::Button& Button6;
  // "Waehlen"
  widgets::Label& Label8;
  widgets::Label& Label9;
  widgets::Label& Label17;
  widgets::Edit& Edit1;
  widgets::Button& Button16;
  widgets::Label& Label10;
  widgets::ComboBox& ComboBox1;
  widgets::Label& Label11;
  widgets::RadioButton& RadioButton4;
  widgets::RadioButton& RadioButton5;
  widgets::Label& Label24;
  widgets::ComboBox& ComboBox2;
  widgets::Button& Button7;
  widgets::Button& Button8;
  widgets::Button& Button9;
  // "Advanced"
  widgets::Label& Label26;
  widgets::Label& Label27;
  widgets::CheckBox& CheckBox1;
  widgets::CheckBox& CheckBox2;
  widgets::Label& Label29;
  widgets::Label& Label28;
  widgets::CheckBox& CheckBox3;
  widgets::CheckBox& CheckBox4;
  widgets::Label& Label30;
  widgets::Button& Button17;
  widgets::Button& Button18;
  widgets::Button& Button19;
  // "Fertig"
  widgets::Label& Label12;
  widgets::Label& Label13;
  widgets::Label& Label14;
  widgets::Label& Label7;
  widgets::Button& Button10;
  widgets::Button& Button11;
  widgets::Button& Button12;
  // "Fehler"
  widgets::Label& Label15;
  widgets::Label& Label16;
  widgets::Label& Label22;
  widgets::Label& Label23;
  widgets::Label& Label25;
  widgets::Button& Button13;
  widgets::Button& Button14;
  widgets::Button& Button15;

 private:
  void InstallFiles();
  // The heading and one line per file that could not be installed.
  std::string FailureList(const std::vector<install::Failure>& failures) const;
  // The text of slot `slot` in the current language.
  const std::string& Text(i18n::Slot slot) const { return st.Text[slot]; }

  Wizard& wizard;
  WizardState& st;
  sys::FileSystem& fs;
};
