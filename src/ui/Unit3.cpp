/*
 * Builds the "Choose Car" dialog from its design table. The owner fills the list with ListVariants
 * before showing it. OK passes the chosen row and all row texts to ChooseModelVariant on the
 * wizard's shared state, then closes.
 */
#include "ui/Unit3.h"

using namespace widgets;

namespace {

// clang-format off
const Design kForm3Design[] = {
    {"Form3", Kind::Form, "", 393, 162, 195, 77, "Choose Car", 0, -1, nullptr, nullptr},
    {"Label1", Kind::Label, "", 0, 8, 72, 13, "Choose the car", 0, -1, nullptr, nullptr},
    {"ComboBox1", Kind::ComboBox, "", 0, 24, 193, 21, "Standard", 0, 0, nullptr, nullptr},
    {"Button1", Kind::Button, "", 64, 48, 65, 25, "OK", 0, 1, On<&TForm3::Button1Click>, nullptr},
};
// clang-format on

}  // namespace

TForm3::TForm3(Application& app, Wizard& wizardRun)
    : Form("Form3", app, kForm3Design, wizardRun.fs), wizard(wizardRun) {}

void TForm3::ListVariants(const std::vector<std::string>& names) {
  ComboBox1.AddItem("Standard");
  for (const auto& name : names) ComboBox1.AddItem(name);
  ComboBox1.SetItemIndex(0);
}

void TForm3::Button1Click(Control&) {
  // Row 0 is "Standard", which ChooseModelVariant ignores, so choosing it leaves the model source
  // as it was.
  ChooseModelVariant(wizard.state, ComboBox1.itemIndex(), ComboBox1.items());
  Close();
}
