#include <windows.h>

#include "sys/DynamicFn.h"
#include "sys/WinPath.h"
#include "sys/WinText.h"
#include "sys/Wine.h"

namespace sys::wine {
namespace {

// A variable's value; empty when unset or longer than any path taken.
std::string Variable(const char* name) {
  wchar_t value[1100];
  const DWORD length = GetEnvironmentVariableW(Wide(name).c_str(), value, 1100);
  return length == 0 || length >= 1100 ? std::string() : Narrow(std::wstring_view(value, length));
}

// The drive that maps "/", as Wine itself converts a Linux path.
std::string RootDrive() {
  const DynamicFn<WCHAR*(CDECL*)(const char*)> dosName(L"kernel32.dll", "wine_get_dos_file_name");
  std::string root = kUnixRoot;
  if (!dosName) return root;
  if (WCHAR* name = dosName("/")) {
    const std::string drive = Narrow(std::wstring_view(name));
    if (drive.size() == 3 && winpath::IsDrivePath(drive)) root = drive;
    HeapFree(GetProcessHeap(), 0, name);
  }
  return root;
}

}  // namespace

Host SystemHost() {
  const DynamicFn<const char*(CDECL*)()> version(L"ntdll.dll", "wine_get_version");
  if (!version) return {};
  return HostFrom(Variable, RootDrive());
}

}  // namespace sys::wine
