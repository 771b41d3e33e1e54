// One run of the wizard: its state, its file system and its three windows.
#pragma once

#include "ui/WizardState.h"

namespace sys {
class FileSystem;
}
namespace widgets {
class Application;
}

class TForm1;
class TForm2;
class TForm3;

struct Wizard {
  explicit Wizard(sys::FileSystem& fileSystem) : fs(fileSystem) {}
  WizardState state;
  sys::FileSystem& fs;
  TForm1* Form1 = nullptr;
  TForm2* Form2 = nullptr;
  TForm3* Form3 = nullptr;
};

// Creates Form1, Form2 and Form3 in this order, then shows Form1 and runs the
// event loop until it closes. Returns the exit code, 0.
int RunWizard(widgets::Application& app, Wizard& wizard);
