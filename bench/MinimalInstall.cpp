// The yardstick for the install benchmark under Wine: the least a Win32
// program does to copy a package's files into a game folder so that each one
// is on the disk before it takes its name, behind the same click as the
// wizard's, so that both are timed the same way (scripts/bench-wine-install.sh).
//
//   bench_minimal_install.exe <plan>
//
// The plan is UTF-8, one copy a line: source, a tab, destination (Windows
// paths), in the order the wizard makes them, backups included. A click on
// "finish" copies them on a thread of their own, as the wizard does, so that
// the window keeps answering; then the button hides and "done" shows (or
// "failed" with the line number). The exit code is 0 only after a full run.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr UINT kDone = WM_APP + 1;  // wParam: the failed line, 0 for none
constexpr DWORD kChunk = 1 << 20;
constexpr int kButtonId = 1;

struct Copy {
  std::wstring from, to;
};

std::vector<Copy> g_plan;
HWND g_window, g_button, g_label;
bool g_succeeded = false;

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size);
  return out;
}

bool ReadPlan(const wchar_t* path) {
  FILE* file = _wfopen(path, L"rb");
  if (!file) return false;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) return false;
    g_plan.push_back({Wide(line.substr(0, tab)), Wide(line.substr(tab + 1))});
  }
  return !g_plan.empty();
}

// A folder the plan writes into that is not there yet (install_backup\).
void EnsureParent(const std::wstring& path) {
  const size_t cut = path.find_last_of(L'\\');
  if (cut == std::wstring::npos) return;
  CreateDirectoryW(path.substr(0, cut).c_str(), nullptr);
}

bool CopyDurably(const Copy& copy, std::vector<char>& buffer, unsigned number) {
  const std::wstring temp = copy.to.substr(0, copy.to.find_last_of(L'\\') + 1) +
                            L"~minimal-" + std::to_wstring(number) + L".tmp";
  HANDLE in = CreateFileW(copy.from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (in == INVALID_HANDLE_VALUE) return false;
  HANDLE out = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    CloseHandle(in);
    return false;
  }
  bool ok = true;
  for (DWORD read = 0; ok; ) {
    ok = ReadFile(in, buffer.data(), kChunk, &read, nullptr) != 0;
    if (!ok || read == 0) break;
    DWORD written = 0;
    ok = WriteFile(out, buffer.data(), read, &written, nullptr) && written == read;
  }
  CloseHandle(in);
  ok = ok && FlushFileBuffers(out);
  ok = CloseHandle(out) && ok;
  ok = ok && MoveFileExW(temp.c_str(), copy.to.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(temp.c_str());
  return ok;
}

DWORD WINAPI CopyAll(void*) {
  std::vector<char> buffer(kChunk);
  WPARAM failed = 0;
  for (size_t i = 0; i < g_plan.size() && failed == 0; ++i) {
    EnsureParent(g_plan[i].to);
    if (!CopyDurably(g_plan[i], buffer, static_cast<unsigned>(i))) failed = i + 1;
  }
  PostMessageW(g_window, kDone, failed, 0);
  return 0;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) {
        EnableWindow(g_button, FALSE);
        HANDLE thread = CreateThread(nullptr, 0, CopyAll, nullptr, 0, nullptr);
        if (thread) CloseHandle(thread);
      }
      return 0;
    case kDone: {
      g_succeeded = wParam == 0;
      const std::wstring text = g_succeeded ? L"done" : L"failed at line " + std::to_wstring(wParam);
      SetWindowTextW(g_label, text.c_str());
      ShowWindow(g_button, SW_HIDE);
      ShowWindow(g_label, SW_SHOW);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  if (__argc != 2 || !__wargv || !ReadPlan(__wargv[1])) return 2;
  WNDCLASSW cls{};
  cls.lpfnWndProc = WindowProc;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  cls.lpszClassName = L"MinimalInstall";
  if (!RegisterClassW(&cls)) return 1;
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT frame{0, 0, 507, 342};
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  g_window = CreateWindowExW(WS_EX_DLGMODALFRAME, cls.lpszClassName, L"Minimal install", style,
                             CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                             frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  if (!g_window) return 1;
  g_button = CreateWindowExW(0, L"BUTTON", L"finish", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 400,
                             300, 90, 25, g_window, reinterpret_cast<HMENU>(kButtonId), instance,
                             nullptr);
  g_label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 20, 20, 400, 20, g_window, nullptr,
                            instance, nullptr);
  ShowWindow(g_window, show);
  UpdateWindow(g_window);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return g_succeeded ? 0 : 1;
}
