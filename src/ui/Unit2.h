// "Search Folder": picks the game folder from a folder list.
#pragma once

#include "ui/Wizard.h"
#include "widgets/Application.h"
#include "widgets/Widgets.h"

class TForm2 : public widgets::Form {
 public:
  TForm2(widgets::Application& app, Wizard& wizard);

  void FormShow();
  void DirectoryListBox1Change(widgets::Control& sender);
  void Button1Click(widgets::Control& sender);

  widgets::Edit& Edit1;
  widgets::DirectoryListBox& DirectoryListBox1;
  widgets::DriveComboBox& DriveComboBox1;
  widgets::Button& Button1;

 private:
  Wizard& wizard;
};
