// The restore window: the recorded installations of one game folder, newest
// first (or the game's cars they replaced), and "Restore", which undoes the
// one selected with the newer ones that wrote its files.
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
  // The window's one language; none: the newest installation's when it
  // opens.
  int language = -1;
  // The programs running now (sys::RunningPrograms); none: not looked at.
  std::function<std::vector<std::string>()> runningPrograms;
};

class TForm4 : public widgets::Form {
 public:
  TForm4(widgets::Application& app, RestoreSession& session);

  void FormShow();
  void FormPaint(widgets::Canvas& canvas);
  void FormShown();
  void Button1Click(widgets::Control& sender);
  void Button2Click(widgets::Control& sender);
  void Button3Click(widgets::Control& sender);

  // The folder dialog's answer: the game folder to restore.
  void GameFolderChosen(const std::string& folder);
  // Reads the record again and shows what it holds.
  void ShowRecord();

  // Opened when no folder was given.
  TForm2* folderDialog = nullptr;

  DESIGN_COMPONENT(Label, Label1);
  DESIGN_COMPONENT(Label, Label3);  // the game folder
  DESIGN_COMPONENT(Label, Label2);
  DESIGN_COMPONENT(ListBox, ListBox1);
  DESIGN_COMPONENT(Button, Button3);  // by car / by installation; browse
  DESIGN_COMPONENT(Button, Button1);
  DESIGN_COMPONENT(Button, Button2);

 private:
  enum class View { Installations, Cars, Folders };
  // Undoes the installation `id` with those that must go first, after the
  // player agreed to them.
  void Restore(unsigned id);
  void OpenFolder(const std::string& folder);
  i18n::Language Language() const { return static_cast<i18n::Language>(session.language); }

  RestoreSession& session;
  View view_ = View::Installations;
  install::Record record_;         // as last shown
  std::vector<unsigned> rowIds_;   // the installation each row stands for
  std::vector<std::string> folders_;  // View::Folders: the folder each row stands for
};

// Game folders with a record of installations that the program knows of: the
// last one installed into, and those of its entries in Windows' list, each
// once.
std::vector<std::string> RecordedFolders(const sys::FileSystem& fs, const sys::Registry& registry);

// The game's car row `englishRow` (as the record names it) in `language`;
// the record's text when the catalogue has no such row.
std::string CatalogueRowIn(const std::string& englishRow, i18n::Language language);

// What the box after "Restore" says, in `language`.
std::string RestoreResultText(const install::RestoreResult& result, i18n::Language language,
                              const std::string& game);

// Shows the restore window for `game` (as given after /restore; empty: the
// folder dialog asks for it) until it closes. Returns the exit code, 0.
int RunRestore(widgets::Application& app, RestoreSession& session, const std::string& game);
