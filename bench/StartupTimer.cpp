// Times how long Windows programs take from their start until their window is
// on the screen and ready for input, alternating between them, and prints the
// median of each and their ratio to the first.
//
//   startup_timer RUNS EXE FOLDER [EXE FOLDER ...]
//
// Each EXE is started from its FOLDER. A run ends when a visible top-level
// window of the new process exists and its thread has answered a message
// (so its first painting is done); the program is then asked to close (and
// ended when it does not within ten seconds). One unmeasured run of each comes
// first, so that every program finds its DLLs in the file cache.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Found {
  DWORD process;
  HWND window;
};

BOOL CALLBACK FindShown(HWND window, LPARAM lParam) {
  auto* found = reinterpret_cast<Found*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != found->process || !IsWindowVisible(window)) return TRUE;
  found->window = window;
  return FALSE;
}

// Seconds until the window is shown, or a negative number when none came.
double TimeOne(const std::wstring& exe, const std::wstring& folder) {
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::wstring command = L"\"" + exe + L"\"";
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &info))
    return -1;
  double seconds = -1;
  Found found{info.dwProcessId, nullptr};
  for (int waited = 0; waited < 60000 && !found.window; ++waited) {
    if (WaitForSingleObject(info.hProcess, 1) == WAIT_OBJECT_0) break;
    EnumWindows(FindShown, reinterpret_cast<LPARAM>(&found));
  }
  DWORD_PTR ignored = 0;
  if (found.window &&
      SendMessageTimeoutW(found.window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored)) {
    QueryPerformanceCounter(&now);
    seconds = static_cast<double>(now.QuadPart - start.QuadPart) /
              static_cast<double>(frequency.QuadPart);
  }
  if (found.window) PostMessageW(found.window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0)
    TerminateProcess(info.hProcess, 1);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::wstring FileName(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int runs = argc > 1 ? _wtoi(argv[1]) : 0;
  if (runs < 1 || argc < 4 || (argc - 2) % 2 != 0) {
    std::fwprintf(stderr, L"usage: startup_timer RUNS EXE FOLDER [EXE FOLDER ...]\n");
    return 2;
  }
  std::vector<std::wstring> exes, folders;
  for (int i = 2; i + 1 < argc; i += 2) {
    exes.push_back(argv[i]);
    folders.push_back(argv[i + 1]);
  }
  std::vector<std::vector<double>> times(exes.size());
  for (int run = 0; run <= runs; ++run) {
    for (std::size_t p = 0; p < exes.size(); ++p) {
      const double seconds = TimeOne(exes[p], folders[p]);
      if (seconds < 0) {
        std::fwprintf(stderr, L"%ls: no window\n", exes[p].c_str());
        return 1;
      }
      if (run == 0) continue;  // the warm-up
      times[p].push_back(seconds);
      std::wprintf(L"run %d  %-24ls %.3f s\n", run, FileName(exes[p]).c_str(), seconds);
    }
  }
  const double base = Median(times[0]);
  for (std::size_t p = 0; p < exes.size(); ++p) {
    const double median = Median(times[p]);
    std::wprintf(L"median %-24ls %.3f s  %.2f x\n", FileName(exes[p]).c_str(), median,
                 median / base);
  }
  return 0;
}
