// Times one installation through a program's window, the same way for the
// wizard and for bench_minimal_install (scripts/bench-wine-install.sh): from
// the click on a button until a visible control shows the text of the end,
// and the program's peak working set before the click and at the end.
//
//   install_timer <caption> <button> <done text> [<timeout ms>]
//
// The window with <caption> must already show, ready for the click. Prints
//   seconds <s> peak-before <KiB> peak <KiB>
// and exits 0; exits 1 when a message box came, the program ended, or the
// text did not show in time (default ten minutes).
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "WindowText.h"

namespace {

std::wstring TextOf(HWND window) {
  wchar_t buffer[1024];
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, sizeof buffer / sizeof buffer[0],
                           reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL, 10000, &length))
    return {};
  return std::wstring(buffer, length);
}

struct TopSearch {
  const std::wstring* caption;
  DWORD process;  // 0: any
  HWND found;
  bool box;  // looking for a message box of `process` instead
};

BOOL CALLBACK MatchTop(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<TopSearch*>(data);
  if (!IsWindowVisible(window)) return TRUE;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (search->process != 0 && process != search->process) return TRUE;
  if (search->box) {
    wchar_t cls[16];
    if (GetClassNameW(window, cls, 16) == 0 || std::wcscmp(cls, L"#32770") != 0) return TRUE;
  } else if (TextOf(window) != *search->caption) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

BOOL CALLBACK CollectVisible(HWND window, LPARAM data) {
  if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

HWND FindControl(HWND top, const std::wstring& text) {
  std::vector<HWND> all;
  EnumChildWindows(top, CollectVisible, reinterpret_cast<LPARAM>(&all));
  for (HWND window : all)
    if (SameText(TextOf(window), text)) return window;
  return nullptr;
}

SIZE_T PeakKiB(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize / 1024;
}

int Fail(const wchar_t* what, const std::wstring& detail = {}) {
  std::fwprintf(stderr, L"install_timer: %ls%ls\n", what, detail.c_str());
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4 || argc > 5) {
    std::fwprintf(stderr, L"usage: install_timer <caption> <button> <done text> [<timeout ms>]\n");
    return 2;
  }
  const std::wstring caption = argv[1], button = argv[2], done = argv[3];
  const double timeout = argc > 4 ? _wtoi(argv[4]) / 1000.0 : 600.0;

  TopSearch search{&caption, 0, nullptr, false};
  EnumWindows(MatchTop, reinterpret_cast<LPARAM>(&search));
  HWND top = search.found;
  if (!top) return Fail(L"no visible window ", caption);
  DWORD pid = 0;
  GetWindowThreadProcessId(top, &pid);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, pid);
  if (!process) return Fail(L"cannot open the window's process");
  HWND control = FindControl(top, button);
  if (!control || !IsWindowEnabled(control)) return Fail(L"no enabled control ", button);
  const SIZE_T before = PeakKiB(process);

  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  const auto elapsed = [&] {
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
  };
  QueryPerformanceCounter(&start);
  PostMessageW(control, BM_CLICK, 0, 0);
  // Cheap checks while the files are copied, so as not to take the CPU from
  // the copying; the text is looked for once the button has gone.
  for (unsigned round = 1;; ++round) {
    Sleep(5);
    if (!IsWindow(control) || !IsWindowVisible(control)) {
      if (FindControl(top, done)) break;
    }
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return Fail(L"the program ended");
    if (round % 20 == 0) {
      TopSearch box{nullptr, pid, nullptr, true};
      EnumWindows(MatchTop, reinterpret_cast<LPARAM>(&box));
      if (box.found) {
        HWND text = GetDlgItem(box.found, 0xFFFF);  // a message box's text
        return Fail(L"a message box came: ", text ? TextOf(text) : std::wstring());
      }
      if (elapsed() > timeout) return Fail(L"timed out waiting for ", done);
    }
  }
  const double seconds = elapsed();
  std::wprintf(L"seconds %.3f peak-before %lu peak %lu\n", seconds,
               static_cast<unsigned long>(before), static_cast<unsigned long>(PeakKiB(process)));
  CloseHandle(process);
  return 0;
}
