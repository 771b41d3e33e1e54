// "Choose Car": picks one of the package's model variants.
#pragma once

#include <string>
#include <vector>

#include "ui/Wizard.h"
#include "widgets/Application.h"
#include "widgets/Widgets.h"

class TForm3 : public widgets::Form {
 public:
  TForm3(widgets::Application& app, Wizard& wizard);

  void Button1Click(widgets::Control& sender);

  // The rows: "Standard", then the package's model variants; "Standard" chosen.
  void ListVariants(const std::vector<std::string>& names);

  DESIGN_COMPONENT(Label, Label1);
  DESIGN_COMPONENT(ComboBox, ComboBox1);
  DESIGN_COMPONENT(Button, Button1);

 private:
  Wizard& wizard;
};
