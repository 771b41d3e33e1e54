// quorrel.exe: the wizard in its real window.
#include <windows.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "game/VirtualStore.h"
#include "install/Log.h"
#include "install/Uninstall.h"
#include "sys/CommandLine.h"
#include "sys/DynamicFn.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Launcher.h"
#include "sys/Processes.h"
#include "sys/Registry.h"
#include "sys/WinText.h"
#include "sys/Wine.h"
#include "ui/InstallSession.h"
#include "ui/Switches.h"
#include "ui/Unattended.h"
#include "ui/Unit4.h"
#include "ui/Wizard.h"
#include "widgets/Application.h"
#include "widgets/win32/Win32Backend.h"

// The C++ runtime's own last words when an error escapes everything: its
// default writes the error's demangled type to standard error, which a
// window program does not have, and brings the whole demangler along (about
// 50 KiB of a program that must stay below 512 KiB). Every handler runs under
// the application's error guard, so this is only ever reached by a bug.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

// The containers' own throws, which only a bug or an exhausted memory can
// reach. The runtime's throw them as std::logic_error and its kin, whose
// text lives in the old reference-counted string: that string class whole,
// with the random-number device its file brings, would be 45 KiB of the
// program. These throw the same messages without it; the application's
// error guard shows them as it shows any other.
namespace {

class LibraryFault : public std::exception {
 public:
  explicit LibraryFault(const char* what) : what_(what) {}
  const char* what() const noexcept override { return what_; }

 private:
  const char* what_;  // the library passes literals only
};

}  // namespace

namespace std {
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_logic_error(const char* what) { throw LibraryFault(what); }
void __throw_domain_error(const char* what) { throw LibraryFault(what); }
void __throw_invalid_argument(const char* what) { throw LibraryFault(what); }
void __throw_length_error(const char* what) { throw LibraryFault(what); }
void __throw_out_of_range(const char* what) { throw LibraryFault(what); }
void __throw_out_of_range_fmt(const char* format, ...) { throw LibraryFault(format); }
void __throw_runtime_error(const char* what) { throw LibraryFault(what); }
void __throw_range_error(const char* what) { throw LibraryFault(what); }
void __throw_overflow_error(const char* what) { throw LibraryFault(what); }
void __throw_underflow_error(const char* what) { throw LibraryFault(what); }
}  // namespace std

namespace {

// The program runs from a downloaded folder: never let a DLL planted beside
// it be loaded in place of a system one.
void RestrictDllSearch() {
  // Looked up rather than imported: neither exists on every Windows version
  // the program runs on.
  const sys::DynamicFn<BOOL(WINAPI*)(DWORD)> setDefault(L"kernel32.dll",
                                                         "SetDefaultDllDirectories");
  const sys::DynamicFn<BOOL(WINAPI*)(LPCWSTR)> setDirectory(L"kernel32.dll", "SetDllDirectoryW");
  if (setDefault) setDefault(0x00000800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */);
  if (setDirectory) setDirectory(L"");
}

// The language a refused command line is told in: its /LANG, else the
// wizard's first.
i18n::Language Language(const Switches& switches) {
  return switches.language >= 0 ? static_cast<i18n::Language>(switches.language) : i18n::kDeutsch;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // An empty card reader or a network path that is gone answers "not ready"
  // to the existence tests instead of bringing up Windows' "no disk" box.
  SetErrorMode(SEM_FAILCRITICALERRORS);
  RestrictDllSearch();
  sys::FileSystem& fs = sys::SystemFileSystem();
  sys::Launcher& launcher = sys::SystemLauncher();
  // quorrel.exe /restore "<game folder>": the restore window instead of the
  // wizard, as the entry in Windows' list of programs starts it.
  const std::vector<std::string> args = sys::SplitCommandLine(sys::Narrow(GetCommandLineW()));
  install::RestoreArguments restore = install::ParseRestoreArguments(args);
  Switches switches;
  SwitchError error;
  // Switches as typed: a folder's closing backslash escapes no quote.
  const bool parsed = ParseSwitches(sys::SplitTypedLine(sys::Narrow(GetCommandLineW())), switches, error);
  // "/restore <folder> /SILENT" undoes without the window; refused, it is
  // a refused command line, not a window a script would wait on.
  if ((parsed && switches.run == Switches::Run::Restore) ||
      (!parsed && (switches.silent || switches.verySilent || switches.suppressBoxes)))
    restore.restore = false;
  if (restore.waitFor != 0) {
    install::SettleTemporaryCopy(fs, launcher, restore.waitFor);
  } else if (restore.restore && install::RestoreFromTemporaryCopy(fs, launcher, restore.folder)) {
    return 0;
  }
  widgets::Win32Backend backend;
  widgets::Application app(backend, fs.ExecutablePath());
  int code = 0;
  if (restore.restore) {
    RestoreSession session(fs, sys::SystemRegistry());
    session.runningPrograms = sys::RunningPrograms;
    code = RunRestore(app, session, restore.folder);
    // The entry's size and date after what this window undid.
    if (!session.game.empty()) install::UpdateUninstallEntry(fs, session.registry, session.game);
  } else if (!parsed) {
    // A script hears why from the log and the exit code; a person from a box.
    if (!switches.log.empty()) {
      install::Log log(fs, switches.log);
      log.Line(SwitchErrorText(error, Language(switches)));
      log.Write();
    }
    if (!switches.verySilent && !switches.suppressBoxes)
      app.ShowException(sys::Error(SwitchErrorText(error, Language(switches))));
    code = kExitBadInput;
  } else if (switches.run != Switches::Run::Wizard) {
    Wizard wizard(fs);
    wizard.registry = &sys::SystemRegistry();
    wizard.linuxHost = sys::wine::SystemHost;
    wizard.runningPrograms = sys::RunningPrograms;
    ApplicationHost host(app, switches, fs);
    code = switches.run == Switches::Run::Restore ? RunUnattendedRestore(wizard, switches, host)
                                                  : RunUnattendedInstall(wizard, switches, host);
  } else {
    Wizard wizard(fs);
    wizard.registry = &sys::SystemRegistry();
    wizard.linuxHost = sys::wine::SystemHost;
    // Windows' own reader, so that every bitmap Windows reads shows.
    wizard.readBitmap = [&backend](const sys::FileSystem& files, const std::string& path) {
      return backend.ReadBitmap(files, path);
    };
    wizard.runningPrograms = sys::RunningPrograms;
    wizard.virtualStoreOf = game::SystemVirtualStoreFolder;
    code = RunWizard(app, wizard);
  }
  // The window is gone: copies earlier restores ran from go now, at no cost
  // to the start.
  install::RemoveStaleRestoreCopies(fs, launcher);
  return code;
}
