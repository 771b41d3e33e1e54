/*
 * Starts programs with CreateProcessW, waits on a process handle, and deletes files either at once
 * or at the next restart. Paths cross into the system as UTF-16 through Wide, and come back
 * through Narrow. Failures are the codes GetLastError reports.
 */
#include <windows.h>

#include <string>

#include "sys/Launcher.h"
#include "sys/WinPath.h"
#include "sys/WinText.h"

namespace sys {
namespace {

unsigned LastError() { return static_cast<unsigned>(GetLastError()); }

class Win32Launcher : public Launcher {
 public:
  std::string TemporaryFolder() const override {
    wchar_t buffer[MAX_PATH + 2] = {};
    // GetTempPathW returns the length without the NUL on success, or the size it needs when the
    // buffer is too small, so a result above MAX_PATH + 1 means the path did not fit.
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH + 1) return {};
    return winpath::WithClosingSeparator(Narrow(std::wstring_view(buffer, n)));
  }

  std::uint32_t ProcessId() const override { return GetCurrentProcessId(); }

  unsigned Start(const std::string& program, const std::string& arguments,
                 std::uint32_t* pid) override {
    const WideString exe = Wide(program);
    // CreateProcessW may write into the command line, so it gets a modifiable copy rather than
    // c_str().
    WideString line = Wide("\"" + program + "\" " + arguments);
    // Not where it was started from: a folder it works in cannot be removed.
    const WideString folder = Wide(winpath::WithClosingSeparator(winpath::ParentFolder(program)));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
      return LastError();
    }
    if (pid != nullptr) *pid = process.dwProcessId;
    // Both handles are closed at once because only the id is handed back; WaitForEnd reopens the
    // process by that id.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
  }

  void WaitForEnd(std::uint32_t pid, unsigned timeoutMs) override {
    // An id that cannot be opened, as for a process that has already ended, returns at once
    // without waiting.
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) return;
    WaitForSingleObject(process, timeoutMs);
    CloseHandle(process);
  }

  unsigned RemoveNow(const std::string& path) override {
    return DeleteFileW(Wide(path).c_str()) ? 0 : LastError();
  }

  unsigned RemoveAtRestart(const std::string& path) override {
    return MoveFileExW(Wide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) ? 0 : LastError();
  }
};

}  // namespace

Launcher& SystemLauncher() {
  static Win32Launcher launcher;
  return launcher;
}

}  // namespace sys
