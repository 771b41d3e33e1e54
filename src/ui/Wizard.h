// One run of the wizard: its state, its file system and its three windows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sys/Bitmap.h"
#include "sys/Wine.h"
#include "ui/WizardState.h"
#include "widgets/Widgets.h"

namespace sys {
class FileSystem;
class Registry;
}  // namespace sys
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
  // Where the game is looked up, the last game folder is kept and an
  // installation puts its entry in Windows' list of programs; none (as in
  // tests): the design's path stays and nothing is kept.
  sys::Registry* registry = nullptr;
  // Under Wine, the Linux side where the game is looked for too
  // (sys::wine::SystemHost); none: only Windows' places are.
  std::function<sys::wine::Host()> linuxHost;
  // The program files of the running processes; none: nothing counts as
  // running.
  std::function<std::vector<std::string>()> runningPrograms;
  // Windows' virtual store of a game folder (game::SystemVirtualStoreFolder);
  // none: no copies are looked for.
  std::function<std::string(const std::string& gameFolder)> virtualStoreOf;
  // Where the installation's log goes; empty: beside its record.
  std::string logPath;
  TForm1* Form1 = nullptr;
  TForm2* Form2 = nullptr;
  TForm3* Form3 = nullptr;
};

// Creates Form1, Form2 and Form3 in this order, then shows Form1 and runs the
// event loop until it closes. Returns the exit code (ExitCode in
// ui/InstallSession.h): that of the last installation, 1 for a package that
// cannot be read, 2 when none was tried.
int RunWizard(widgets::Application& app, Wizard& wizard);
