// "Search Folder": picks the game folder from a folder list.
#pragma once

#include <functional>
#include <string>

#include "ui/Wizard.h"
#include "widgets/Application.h"
#include "widgets/Widgets.h"

class TForm2 : public widgets::Form {
 public:
  TForm2(widgets::Application& app, Wizard& wizard);

  void FormShow();
  void DirectoryListBox1Change(widgets::Control& sender);
  void Button1Click(widgets::Control& sender);

  // Where each opening starts; empty: the root of drive C.
  std::string startFolder;
  // Receives the chosen folder, with one backslash added, on OK.
  std::function<void(const std::string& folder)> OnFolderChosen;

  DESIGN_COMPONENT(Edit, Edit1);
  DESIGN_COMPONENT(DirectoryListBox, DirectoryListBox1);
  DESIGN_COMPONENT(DriveComboBox, DriveComboBox1);
  DESIGN_COMPONENT(Button, Button1);
};
