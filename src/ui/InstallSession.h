// One installation as the wizard and the unattended run both make it: the
// request from the wizard state, the run on the worker, the steps after it
// and the log; the outcome goes into the state, for the window to show and
// for the exit code.
#pragma once

#include <string>
#include <vector>

#include "install/Install.h"
#include "install/Log.h"

struct Wizard;

// The exit codes of the program, wizard or not (as installers' are).
enum ExitCode : int {
  kExitDone = 0,       // installed (or undone)
  kExitBadInput = 1,   // a bad command line, a package that cannot be read
  kExitCancelled = 2,  // ended before anything was written
  kExitFailed = 4,     // failed while copying; what was written is recorded
  kExitRefused = 7,    // refused before anything was written: game running,
                       // no game folder, a folder without the game, another
                       // run holds the folder, no room
};

// The exit code of a run's outcome.
int ExitCodeOf(const install::Outcome& outcome);

class InstallSession {
 public:
  // The request from the wizard's state; `madeForRun`: folders made for it
  // on the player's word. `logPath` empty: a fresh log in the game folder's
  // install_backup\.
  InstallSession(Wizard& wizard, std::vector<std::string> madeForRun,
                 const std::string& logPath = {});

  const install::InstallRequest& request() const { return request_; }
  install::ProgressSnapshot& progress() { return progress_; }
  const install::Outcome& outcome() const { return outcome_; }
  const install::Log& log() const { return log_; }

  // On the worker: the installation itself.
  void Run();
  // Back on the window's thread: the entry in Windows' list when anything
  // was written, the folder remembered when all was, the log completed, and
  // the outcome in the state (ReplacedUnsaved, ExitCode, LogPath).
  void Finish();

 private:
  Wizard& wizard_;
  install::InstallRequest request_;
  install::ProgressSnapshot progress_;
  install::Outcome outcome_;
  install::Log log_;
};

// The program's version, as its resources give it: "1.11".
const char* ProgramVersion();
