// quorrel.exe: the wizard in its real window.
#include <windows.h>

#include "sys/FileSystem.h"
#include "ui/Wizard.h"
#include "widgets/Application.h"
#include "widgets/win32/Win32Backend.h"

namespace {

// The program runs from a downloaded folder: never let a DLL planted beside
// it be loaded in place of a system one.
void RestrictDllSearch() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (!kernel) return;
  // Looked up rather than imported: neither exists on every Windows version
  // the program runs on.
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  using SetDllDirectoryFn = BOOL(WINAPI*)(LPCWSTR);
  auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  auto setDirectory = reinterpret_cast<SetDllDirectoryFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetDllDirectoryW")));
  if (setDefault) setDefault(0x00000800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */);
  if (setDirectory) setDirectory(L"");
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // An empty card reader or a network path that is gone answers "not ready"
  // to the existence tests instead of bringing up Windows' "no disk" box.
  SetErrorMode(SEM_FAILCRITICALERRORS);
  RestrictDllSearch();
  sys::FileSystem& fs = sys::SystemFileSystem();
  widgets::Win32Backend backend;
  widgets::Application app(backend, fs.ExecutablePath());
  Wizard wizard(fs);
  // Windows' own reader, so that every bitmap Windows reads shows.
  wizard.readBitmap = [&backend](const sys::FileSystem& files, const std::string& path) {
    return backend.ReadBitmap(files, path);
  };
  RunWizard(app, wizard);
  return 0;
}
