// A function of a system DLL looked up at run time instead of imported: one
// that older Windows versions lack (the program must start on Windows XP), or
// one of a DLL that only a rare path needs. Windows only.
//
//   static const sys::DynamicFn<UINT(WINAPI*)(HWND)> forWindow(L"user32.dll", "GetDpiForWindow");
//   if (forWindow) dpi = forWindow(window);
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "sys/WinText.h"

namespace sys {

// A DLL the process has already loaded is found again; any other is loaded
// from the system folder by its full path, never from the program's folder
// (where a downloaded package could hold a planted one).
inline FARPROC LookUpSystemFunction(const wchar_t* dll, const char* name) {
  HMODULE module = GetModuleHandleW(dll);
  if (!module) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    module = LoadLibraryW((sys::WideString(folder, length) + L"\\" + dll).c_str());
  }
  return module ? GetProcAddress(module, name) : nullptr;
}

template <class Function>
class DynamicFn {
 public:
  DynamicFn(const wchar_t* dll, const char* name)
      : function_(reinterpret_cast<Function>(
            reinterpret_cast<void (*)()>(LookUpSystemFunction(dll, name)))) {}

  explicit operator bool() const { return function_ != nullptr; }
  template <class... Args>
  auto operator()(Args&&... args) const {
    return function_(std::forward<Args>(args)...);
  }

 private:
  Function function_;
};

}  // namespace sys
