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
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (!kernel) return;
  auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  if (setDefault) setDefault(0x00000800 /* LOAD_LIBRARY_SEARCH_SYSTEM32 */);
  SetDllDirectoryW(L"");
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  RestrictDllSearch();
  sys::FileSystem& fs = sys::SystemFileSystem();
  widgets::Win32Backend backend;
  widgets::Application app(backend, fs.ExecutablePath());
  Wizard wizard(fs);
  RunWizard(app, wizard);
  return 0;
}
