// A run without the wizard, as scripts start it (/SILENT, /VERYSILENT): the
// wizard's own state, filled from the switches by the wizard's rules, and
// the same install session; every question takes its safe answer when no
// box may ask it.
#pragma once

#include <string>

#include "ui/Switches.h"
#include "widgets/Application.h"

struct Wizard;
class InstallSession;
namespace sys {
class FileSystem;
}

// What a run without the wizard may show.
class UnattendedHost {
 public:
  virtual ~UnattendedHost() = default;
  // Whether a box may ask or tell (neither /VERYSILENT nor /SUPPRESSMSGBOXES).
  virtual bool Boxes() const = 0;
  virtual widgets::Answer Question(const std::string& text) = 0;  // Enter answers no
  virtual void Tell(const std::string& text, bool error) = 0;
  // Runs the copy: in the small window of /SILENT, or here.
  virtual void Copy(InstallSession& session) = 0;
};

// Installs as the switches say. Returns the exit code (ExitCode in
// ui/InstallSession.h); the log goes to /LOG=, or for a run that wrote
// something beside the record.
int RunUnattendedInstall(Wizard& wizard, const Switches& switches, UnattendedHost& host);

// Undoes the newest installation of /RESTORE='s folder. Returns 0 when it
// is undone whole, 4 when files were left or putting one back failed or
// found it held, 7 when nothing could be done (nothing recorded, the folder
// held by another run, the game running, the record unreadable).
int RunUnattendedRestore(Wizard& wizard, const Switches& switches, UnattendedHost& host);

// The host of the real program: boxes through `app` unless the switches
// forbid them, and with /SILENT a small window that shows the copy.
class ApplicationHost : public UnattendedHost {
 public:
  ApplicationHost(widgets::Application& app, const Switches& switches, const sys::FileSystem& fs)
      : app_(app), switches_(switches), fs_(fs) {}
  bool Boxes() const override { return !switches_.verySilent && !switches_.suppressBoxes; }
  widgets::Answer Question(const std::string& text) override;
  void Tell(const std::string& text, bool error) override;
  void Copy(InstallSession& session) override;

 private:
  widgets::Application& app_;
  const Switches& switches_;
  const sys::FileSystem& fs_;
};
