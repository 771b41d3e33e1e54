// One run of the wizard: its state, its file system and its three windows.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sys/Bitmap.h"
#include "ui/WizardState.h"
#include "widgets/Widgets.h"

namespace sys {
class FileSystem;
}
namespace widgets {
class Application;
}

class TForm1;
class TForm2;
class TForm3;

// Reads a Windows bitmap file; throws sys::Error("Bitmap ist ungültig") for
// one that is not a bitmap it can show.
using BitmapReader =
    std::function<std::unique_ptr<sys::Bitmap>(const sys::FileSystem& fs, const std::string& path)>;

struct Wizard {
  explicit Wizard(sys::FileSystem& fileSystem) : fs(fileSystem) {}
  WizardState state;
  sys::FileSystem& fs;
  // How the package's picture is read: the portable reader unless the
  // program hands in the platform's own.
  BitmapReader readBitmap = widgets::ReadBitmapFile;
  TForm1* Form1 = nullptr;
  TForm2* Form2 = nullptr;
  TForm3* Form3 = nullptr;
};

// Creates Form1, Form2 and Form3 in this order, then shows Form1 and runs the
// event loop until it closes. Returns the exit code, 0.
int RunWizard(widgets::Application& app, Wizard& wizard);
