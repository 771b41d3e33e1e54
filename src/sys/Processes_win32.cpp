// Processes through the tool-help snapshot, which Windows XP has. Windows
// Vista and later name a process's program through QueryFullProcessImageNameW,
// looked up at run time, even for processes of other users and bitness; on XP
// the program is the first module of the process.
#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "sys/DynamicFn.h"
#include "sys/Processes.h"
#include "sys/WinText.h"

namespace sys {
namespace {

#ifndef PROCESS_QUERY_LIMITED_INFORMATION
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
#endif

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

 private:
  HANDLE handle_;
};

sys::WideString QueriedPath(DWORD pid) {
  static const DynamicFn<BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, PDWORD)> query(
      L"kernel32.dll", "QueryFullProcessImageNameW");
  if (!query) return {};
  Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process.valid()) return {};
  std::vector<wchar_t> buffer(MAX_PATH);
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD size = static_cast<DWORD>(buffer.size());
    if (query(process.get(), 0, buffer.data(), &size)) return sys::WideString(buffer.data(), size);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
    buffer.resize(buffer.size() * 4);
  }
  return {};
}

// The first module of a process is its program. A 32-bit program cannot
// list a 64-bit process's modules, which the query above covers.
sys::WideString ModulePath(DWORD pid) {
  Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid));
  if (!snapshot.valid()) return {};
  MODULEENTRY32W module{};
  module.dwSize = sizeof module;
  if (!Module32FirstW(snapshot.get(), &module)) return {};
  return module.szExePath;
}

}  // namespace

std::vector<std::string> RunningPrograms() {
  std::vector<std::string> programs;
  Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.valid()) return programs;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == 0) continue;  // the idle process
    sys::WideString path = QueriedPath(entry.th32ProcessID);
    if (path.empty()) path = ModulePath(entry.th32ProcessID);
    if (!path.empty()) programs.push_back(Narrow(path));
  }
  return programs;
}

std::string EnvironmentVariable(const std::string& name) {
  const sys::WideString wideName = Wide(name);
  std::vector<wchar_t> buffer(MAX_PATH);
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD n =
        GetEnvironmentVariableW(wideName.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return Narrow(std::wstring_view(buffer.data(), n));
    buffer.resize(n);  // n counts the closing NUL when the buffer was too small
  }
  return {};
}

}  // namespace sys
