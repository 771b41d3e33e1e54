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

// Row 0 ("Standard") and typed text (no row) leave the model as it is.
void TForm3::Button1Click(Control&) {
  const int i = ComboBox1.itemIndex();
  if (i != -1 && i != 0)
    wizard.state.ModelSource =
        wizard.state.PackageDir + "cars\\" + ComboBox1.items()[static_cast<std::size_t>(i)];
  Close();
}
