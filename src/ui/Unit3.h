// "Choose Car": picks one of the package's model variants.
#pragma once

#include "ui/Wizard.h"
#include "widgets/Application.h"
#include "widgets/Widgets.h"

class TForm3 : public widgets::Form {
 public:
  TForm3(widgets::Application& app, Wizard& wizard);

  void Button1Click(widgets::Control& sender);

  DESIGN_COMPONENT(Label, Label1);
  DESIGN_COMPONENT(ComboBox, ComboBox1);
  DESIGN_COMPONENT(Button, Button1);

 private:
  Wizard& wizard;
};
