#include <windows.h>

#include <vector>

#include "sys/DynamicFn.h"
#include "sys/WinPath.h"
#include "sys/WinText.h"
#include "sys/Wine.h"

namespace sys::wine {
namespace {

std::string Variable(const char* name) {
  const WideString wide = Wide(name);
  std::vector<wchar_t> value(1024);
  for (int tries = 0; tries < 2; ++tries) {
    const DWORD length =
        GetEnvironmentVariableW(wide.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return {};
    if (length < value.size()) return Narrow(std::wstring_view(value.data(), length));
    value.resize(length);
  }
  return {};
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
