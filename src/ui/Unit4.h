// The restore window: the recorded installations of one game folder, newest
// first, and "Restore", which undoes the newest.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "i18n/Texts.h"
#include "install/Restore.h"
#include "widgets/Application.h"
#include "widgets/Widgets.h"

namespace sys {
class FileSystem;
class Registry;
}  // namespace sys

class TForm2;

// What the restore window works on.
struct RestoreSession {
  RestoreSession(sys::FileSystem& fileSystem, sys::Registry& reg) : fs(fileSystem), registry(reg) {}
  sys::FileSystem& fs;
  sys::Registry& registry;
  std::string game;  // with its closing separator; empty until chosen
  // The programs running now (sys::RunningPrograms); none: not looked at.
  std::function<std::vector<std::string>()> runningPrograms;
};

class TForm4 : public widgets::Form {
 public:
  TForm4(widgets::Application& app, RestoreSession& session);

  void FormShow();
  void FormPaint(widgets::Canvas& canvas);
  void Button1Click(widgets::Control& sender);
  void Button2Click(widgets::Control& sender);

  // The folder dialog's answer: the game folder to restore.
  void GameFolderChosen(const std::string& folder);
  // Reads the record again and shows what it holds, in the language of its
  // newest installation.
  void ShowRecord();

  // Opened when no folder was given.
  TForm2* folderDialog = nullptr;

  DESIGN_COMPONENT(Label, Label1);
  DESIGN_COMPONENT(Label, Label2);
  DESIGN_COMPONENT(ListBox, ListBox1);
  DESIGN_COMPONENT(Button, Button1);
  DESIGN_COMPONENT(Button, Button2);

 private:
  RestoreSession& session;
  i18n::Language language_ = i18n::kDeutsch;
};

// What the box after "Restore" says, in `language`.
std::string RestoreResultText(const install::RestoreResult& result, i18n::Language language,
                              const std::string& game);

// Shows the restore window for `game` (as given after /restore; empty: the
// folder dialog asks for it) until it closes. Returns the exit code, 0.
int RunRestore(widgets::Application& app, RestoreSession& session, const std::string& game);
