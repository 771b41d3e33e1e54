// "Choose Car": picks one of the package's model variants.
#pragma once

#include "ui/Wizard.h"
#include "widgets/Application.h"
#include "widgets/Widgets.h"

class TForm3 : public widgets::Form {
 public:
  TForm3(widgets::Application& app, Wizard& wizard);

  void Button1Click(widgets::Control& sender);

  widgets::Label& Label1;
  widgets::ComboBox& ComboBox1;
  widgets::Button& Button1;

 private:
  Wizard& wizard;
};
