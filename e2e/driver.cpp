// e2e_driver: drives a Windows GUI program from outside, the way a user
// would, for end-to-end tests under Wine (or on Windows).
//
//   e2e_driver <command> [args] [-- <command> [args]]...
//   e2e_driver -f <script>      one command per line, "quoted args" allowed,
//                               lines starting with # are comments; the file
//                               is UTF-8
//
// Commands (timeouts in milliseconds; <caption> names a visible top-level
// window, of the started process once `start` has run):
//   start <exe> [<workdir>]            start a program (unix paths work under Wine)
//   start-command <command line> [<workdir>]  start a program by a whole command
//                                      line, as Windows starts an UninstallString
//   attach <process id>                drive a process another driver started, as
//                                      if `start` had started it (two programs
//                                      with one caption)
//   wait-window <caption> <timeout>    wait until the window shows
//   window-process <caption>           print the id and the program file of the
//                                      process that shows the window
//   wait-gone <caption> <timeout>      wait until it no longer shows
//   client-rect <caption>              print the client size and its screen origin
//   window-rect <caption>              print the outer rectangle on the screen
//   work-area <caption>                print the work area of the window's monitor
//   control-rect <caption> <text>      print the place and size of the visible
//                                      control with that text, in client
//                                      coordinates of the window
//   texts <caption>                    print every visible control: class, state, text
//   fits <caption>                     fail unless every visible label, button, check
//                                      box and radio button lies inside the client
//                                      area and its text (measured in the control's
//                                      font, or the program's usual one, wrapped where
//                                      the control wraps) inside the control
//   expect-text <caption> <text>       fail unless a visible control shows <text>
//   click <caption> <text>             click the visible control with that text
//   press <caption> <text>             click a button without waiting for its
//                                      handler (for a handler that runs long)
//   state <caption> <text>             print enabled and checked of that control
//   type <caption> <class> <index> <text>  replace the text of the index-th visible
//                                      EDIT or COMBOBOX by typing it
//   select <caption> <combo index> <row>   choose a row of a visible combo box
//   text <caption> <class> <index>     print a visible control's text
//   items <caption> <class> <index>    print the rows of a combo or list box
//   answer <caption> <button> [<timeout>]  wait for a message box, print its
//                                      text, press the button
//   close <caption>                    ask the window to close (WM_CLOSE)
//   sleep <ms>
//   hold <file>...                     open files as a running game does (reading,
//                                      others may only read) until `release`
//                                      or the driver's end
//   release                            close the files of `hold`
//   alive <caption> <ms> <timeout>     for <ms>, fail as soon as the window does
//                                      not answer a message within <timeout>
//   wait-exit <timeout> [<expected code>]  wait for the started program to end
//
// Control texts match exactly, or with the '&' of a keyboard shortcut left
// out ("Ja" finds "&Ja"). Every command prints what it did; the first failing
// one prints "FAIL: ..." and ends the driver with exit code 1. Places and
// sizes are real screen pixels, whatever the display's scale.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <vector>

#include "WindowText.h"

namespace {

using Args = std::vector<std::wstring>;

struct Failure : std::runtime_error {
  explicit Failure(const std::string& what) : std::runtime_error(what) {}
};

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size,
                      nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size);
  return out;
}

void Print(const std::wstring& line) {
  const std::string bytes = Utf8(line) + "\n";
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

[[noreturn]] void Fail(const std::wstring& what) { throw Failure(Utf8(what)); }

int Number(const std::wstring& text) {
  wchar_t* end = nullptr;
  const long value = std::wcstol(text.c_str(), &end, 10);
  if (text.empty() || *end != L'\0') Fail(L"not a number: " + text);
  return static_cast<int>(value);
}

// --- The started process.

PROCESS_INFORMATION g_process{};
bool g_started = false;

// Files held open by `hold`.
std::vector<HANDLE> g_held;

std::wstring WindowsPath(const std::wstring& path) {
  // Wine maps the unix root to drive Z:.
  if (path.empty() || path[0] != L'/') return path;
  std::wstring out = L"Z:" + path;
  for (wchar_t& c : out)
    if (c == L'/') c = L'\\';
  return out;
}

// --- Windows and controls.

std::wstring TextOf(HWND window) {
  wchar_t buffer[4096];
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, sizeof buffer / sizeof buffer[0],
                           reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL, 10000, &length))
    return {};
  return std::wstring(buffer, length);
}

std::wstring ClassOf(HWND window) {
  wchar_t buffer[256];
  const int length = GetClassNameW(window, buffer, 256);
  return std::wstring(buffer, static_cast<size_t>(length > 0 ? length : 0));
}

bool OurProcess(HWND window) {
  if (!g_started) return true;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid == g_process.dwProcessId;
}

struct Search {
  const std::wstring* caption;
  HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (!IsWindowVisible(window) || !OurProcess(window)) return TRUE;
  if (TextOf(window) != *search->caption) return TRUE;
  search->found = window;
  return FALSE;
}

HWND FindTopLevel(const std::wstring& caption) {
  Search search{&caption, nullptr};
  EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitTopLevel(const std::wstring& caption, int timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (HWND window = FindTopLevel(caption)) return window;
    if (static_cast<int>(GetTickCount() - start) >= timeoutMs) return nullptr;
    Sleep(50);
  }
}

HWND TopLevel(const std::wstring& caption) {
  HWND window = WaitTopLevel(caption, 2000);
  if (!window) Fail(L"no visible window \"" + caption + L"\"");
  return window;
}

// Visible descendants in window order (creation order within a parent).
BOOL CALLBACK CollectVisible(HWND window, LPARAM data) {
  if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

std::vector<HWND> VisibleDescendants(HWND top) {
  std::vector<HWND> all;
  EnumChildWindows(top, CollectVisible, reinterpret_cast<LPARAM>(&all));
  return all;
}

bool IsComboEdit(HWND window) {
  HWND parent = GetParent(window);
  return parent && _wcsicmp(ClassOf(parent).c_str(), L"ComboBox") == 0;
}

HWND FindByText(HWND top, const std::wstring& text) {
  for (HWND window : VisibleDescendants(top)) {
    if (IsComboEdit(window)) continue;
    if (SameText(TextOf(window), text)) return window;
  }
  Fail(L"no visible control with the text \"" + text + L"\"");
}

HWND FindByClass(HWND top, const std::wstring& cls, int index) {
  int seen = 0;
  for (HWND window : VisibleDescendants(top)) {
    if (_wcsicmp(ClassOf(window).c_str(), cls.c_str()) != 0) continue;
    if (_wcsicmp(cls.c_str(), L"Edit") == 0 && IsComboEdit(window)) continue;
    if (seen++ == index) return window;
  }
  Fail(L"no visible " + cls + L" number " + std::to_wstring(index) + L" (found " +
       std::to_wstring(seen) + L")");
}

// Sends a message as the user's action and waits until it has been handled.
// A handler that opens a modal box (or works for long) does not return in
// time; the driver then goes on, and the next command deals with the box.
constexpr UINT kHandledWithinMs = 1500;

void SendAction(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kHandledWithinMs, &ignored);
}

std::wstring Describe(HWND window) {
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  std::wstring cls = ClassOf(window);
  std::wstring line = cls;
  if (!IsWindowEnabled(window)) line += L" disabled";
  if (_wcsicmp(cls.c_str(), L"Button") == 0) {
    const LONG type = style & BS_TYPEMASK;
    if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_GROUPBOX) {
      const LRESULT check = SendMessageW(window, BM_GETCHECK, 0, 0);
      line += check == BST_CHECKED ? L" checked" : L" unchecked";
    }
  }
  return line + L" \"" + TextOf(window) + L"\"";
}

int CALLBACK FoundFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// The font a control of the wizard uses at the screen's dpi, for when the
// control's own cannot be read from this process (Wine keeps GDI handles per
// process): the design's "MS Sans Serif" at 100 %, its TrueType twin at
// other scales where it exists, 11 pixels high at 96 dpi, scaled.
LOGFONTW ProgramFont() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  LOGFONTW font{};
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(font.lfFaceName, L"Microsoft Sans Serif", LF_FACESIZE);
  bool scalable = false;
  EnumFontFamiliesExW(screen, &font, FoundFamily, reinterpret_cast<LPARAM>(&scalable), 0);
  ReleaseDC(nullptr, screen);
  if (dpi == 96 || !scalable) lstrcpynW(font.lfFaceName, L"MS Sans Serif", LF_FACESIZE);
  font.lfHeight = -MulDiv(11, dpi, 96);
  font.lfWeight = FW_NORMAL;
  font.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
  return font;
}

// Where the text of a label or button does not fit: empty when it does,
// else what is wrong. Measured in the control's own font where this process
// can read it, else in the program's usual one (`own` tells which), wrapped
// as the control wraps: labels and multi-line buttons at their width.
std::wstring Overflow(HWND top, HWND control, bool& own) {
  RECT client{};
  GetClientRect(top, &client);
  RECT at{};
  GetWindowRect(control, &at);
  MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&at), 2);
  const auto rect = [](const RECT& r) {
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L" " +
           std::to_wstring(r.right - r.left) + L"x" + std::to_wstring(r.bottom - r.top);
  };
  if (at.left < 0 || at.top < 0 || at.right > client.right || at.bottom > client.bottom)
    return L"at " + rect(at) + L", past the client area " + rect(client);

  const std::wstring text = TextOf(control);
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  const bool button = _wcsicmp(ClassOf(control).c_str(), L"Button") == 0;
  const LONG type = style & BS_TYPEMASK;
  const bool mark = button && type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON;
  auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  LOGFONTW wanted{};
  own = font && GetObjectW(font, sizeof wanted, &wanted) == sizeof wanted;
  if (!own) wanted = ProgramFont();
  HFONT mine = CreateFontIndirectW(&wanted);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, mine);
  // The check mark and the gap after it: Windows' mark, or Wine's (12
  // pixels at 96 dpi and one), and half a digit.
  int indent = 0;
  if (mark) {
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    int digit = 0;
    GetCharWidth32W(dc, L'0', L'0', &digit);
    indent = std::max(GetSystemMetrics(SM_CXMENUCHECK), 12 * dpi / 96 + 1) + digit / 2;
  }
  const int width = at.right - at.left - indent;
  const bool wraps = !button || (style & BS_MULTILINE) != 0;
  RECT need{0, 0, width, 0};
  UINT flags = DT_CALCRECT | DT_EXPANDTABS | (wraps ? DT_WORDBREAK : DT_SINGLELINE);
  if (!button && (style & SS_NOPREFIX)) flags |= DT_NOPREFIX;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &need, flags);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(mine);
  const int needWidth = need.right - need.left, needHeight = need.bottom - need.top;
  if (needWidth > width || needHeight > at.bottom - at.top)
    return L"text needs " + std::to_wstring(needWidth + indent) + L"x" +
           std::to_wstring(needHeight) + L", the control at " + rect(at) + L" has less";
  return {};
}

// The rows of a list box that are wider than its client area: each would be
// cut at the list's edge. Measured as Overflow measures.
std::wstring RowsOverflow(HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  auto font = reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0));
  LOGFONTW wanted{};
  if (!font || GetObjectW(font, sizeof wanted, &wanted) != sizeof wanted) wanted = ProgramFont();
  HFONT mine = CreateFontIndirectW(&wanted);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, mine);
  std::wstring wrong;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t row[1024] = L"";
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length < 0 || length >= 1024) continue;
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
    RECT need{0, 0, 0, 0};
    DrawTextW(dc, row, -1, &need, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // The list draws its rows two pixels in.
    if (need.right + 2 > client.right)
      wrong += L"\n    row " + std::to_wstring(i) + L" needs " + std::to_wstring(need.right + 2) +
               L" of " + std::to_wstring(client.right) + L": " + row;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(mine);
  return wrong;
}

void Click(HWND window) {
  if (!IsWindowEnabled(window)) Fail(L"the control is disabled: " + Describe(window));
  const std::wstring cls = ClassOf(window);
  if (_wcsicmp(cls.c_str(), L"Button") == 0) {
    SendAction(window, BM_CLICK, 0, 0);
  } else {
    // Static labels with SS_NOTIFY report a mouse press to their parent.
    SendAction(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    SendAction(window, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  }
}

// --- Commands.

// CreateProcessW, tried again a few times when Wine says "internal error":
// its answer when the new process's loader could not start for the moment
// (seen once in a full run with both cores busy), nothing of the program's.
bool StartProcess(const wchar_t* exe, std::wstring& commandLine, const std::wstring& dir) {
  for (int attempt = 0;; ++attempt) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (CreateProcessW(exe, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                       dir.empty() ? nullptr : dir.c_str(), &startup, &g_process))
      return true;
    if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 3) return false;
    Print(L"info: starting failed with error 1359; once more");
    Sleep(500);
  }
}

void Need(const Args& args, size_t count, const wchar_t* usage) {
  if (args.size() < count + 1) Fail(std::wstring(L"usage: ") + usage);
}

void Run(const Args& args) {
  const std::wstring& cmd = args[0];
  if (cmd == L"start") {
    Need(args, 1, L"start <exe> [<workdir>]");
    const std::wstring exe = WindowsPath(args[1]);
    const std::wstring dir = args.size() > 2 ? WindowsPath(args[2]) : std::wstring();
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!StartProcess(exe.c_str(), commandLine, dir))
      Fail(L"cannot start " + exe + L" (error " + std::to_wstring(GetLastError()) + L")");
    g_started = true;
    Print(L"started " + exe + L" in " + (dir.empty() ? L"the current folder" : dir) +
          L", process " + std::to_wstring(g_process.dwProcessId));
  } else if (cmd == L"start-command") {
    Need(args, 1, L"start-command <command line> [<workdir>]");
    std::wstring commandLine = args[1];
    const std::wstring dir = args.size() > 2 ? WindowsPath(args[2]) : std::wstring();
    if (!StartProcess(nullptr, commandLine, dir))
      Fail(L"cannot start " + args[1] + L" (error " + std::to_wstring(GetLastError()) + L")");
    g_started = true;
    Print(L"started " + args[1] + L" in " + (dir.empty() ? L"the current folder" : dir) +
          L", process " + std::to_wstring(g_process.dwProcessId));
  } else if (cmd == L"attach") {
    Need(args, 1, L"attach <process id>");
    const DWORD pid = static_cast<DWORD>(Number(args[1]));
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) Fail(L"cannot open process " + args[1]);
    if (g_started && g_process.hProcess) CloseHandle(g_process.hProcess);
    g_process = PROCESS_INFORMATION{};
    g_process.hProcess = process;
    g_process.dwProcessId = pid;
    g_started = true;
    Print(L"attached to process " + args[1]);
  } else if (cmd == L"wait-window") {
    Need(args, 2, L"wait-window <caption> <timeout>");
    HWND window = WaitTopLevel(args[1], Number(args[2]));
    if (!window) Fail(L"timed out waiting for the window \"" + args[1] + L"\"");
    Print(L"window \"" + args[1] + L"\" shows");
  } else if (cmd == L"window-process") {
    Need(args, 1, L"window-process <caption>");
    DWORD pid = 0;
    GetWindowThreadProcessId(TopLevel(args[1]), &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) Fail(L"cannot open process " + std::to_wstring(pid));
    wchar_t path[MAX_PATH * 4];
    DWORD size = sizeof path / sizeof path[0];
    const BOOL named = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    if (!named) Fail(L"no program file for process " + std::to_wstring(pid));
    Print(L"process " + std::to_wstring(pid) + L" " + std::wstring(path, size));
  } else if (cmd == L"wait-gone") {
    Need(args, 2, L"wait-gone <caption> <timeout>");
    const DWORD start = GetTickCount();
    while (FindTopLevel(args[1])) {
      if (static_cast<int>(GetTickCount() - start) >= Number(args[2]))
        Fail(L"the window \"" + args[1] + L"\" still shows");
      Sleep(50);
    }
    Print(L"window \"" + args[1] + L"\" is gone");
  } else if (cmd == L"client-rect") {
    Need(args, 1, L"client-rect <caption>");
    HWND window = TopLevel(args[1]);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    Print(L"client " + std::to_wstring(client.right) + L" " + std::to_wstring(client.bottom) +
          L" at " + std::to_wstring(origin.x) + L" " + std::to_wstring(origin.y));
  } else if (cmd == L"window-rect") {
    Need(args, 1, L"window-rect <caption>");
    RECT outer{};
    GetWindowRect(TopLevel(args[1]), &outer);
    Print(L"window " + std::to_wstring(outer.left) + L" " + std::to_wstring(outer.top) + L" " +
          std::to_wstring(outer.right - outer.left) + L" " +
          std::to_wstring(outer.bottom - outer.top));
  } else if (cmd == L"work-area") {
    Need(args, 1, L"work-area <caption>");
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(TopLevel(args[1]), MONITOR_DEFAULTTONEAREST), &monitor))
      Fail(L"no monitor for \"" + args[1] + L"\"");
    const RECT& work = monitor.rcWork;
    Print(L"work-area " + std::to_wstring(work.left) + L" " + std::to_wstring(work.top) + L" " +
          std::to_wstring(work.right - work.left) + L" " + std::to_wstring(work.bottom - work.top));
  } else if (cmd == L"control-rect") {
    Need(args, 2, L"control-rect <caption> <text>");
    HWND top = TopLevel(args[1]);
    RECT at{};
    GetWindowRect(FindByText(top, args[2]), &at);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&at), 2);
    Print(L"control " + std::to_wstring(at.left) + L" " + std::to_wstring(at.top) + L" " +
          std::to_wstring(at.right - at.left) + L" " + std::to_wstring(at.bottom - at.top));
  } else if (cmd == L"texts") {
    Need(args, 1, L"texts <caption>");
    for (HWND window : VisibleDescendants(TopLevel(args[1])))
      if (!IsComboEdit(window)) Print(L"  " + Describe(window));
  } else if (cmd == L"fits") {
    Need(args, 1, L"fits <caption>");
    HWND top = TopLevel(args[1]);
    int checked = 0, measured = 0;
    std::wstring wrong;
    for (HWND window : VisibleDescendants(top)) {
      const std::wstring cls = ClassOf(window);
      if (_wcsicmp(cls.c_str(), L"ListBox") == 0) {
        ++checked;
        const std::wstring rows = RowsOverflow(window);
        if (!rows.empty()) wrong += L"\n  " + Describe(window) + L": rows cut" + rows;
        continue;
      }
      const bool labelOrButton =
          _wcsicmp(cls.c_str(), L"Static") == 0 || _wcsicmp(cls.c_str(), L"Button") == 0;
      if (!labelOrButton || TextOf(window).empty()) continue;
      ++checked;
      bool inFont = false;
      const std::wstring overflow = Overflow(top, window, inFont);
      measured += inFont;
      if (!overflow.empty()) wrong += L"\n  " + Describe(window) + L": " + overflow;
    }
    if (!wrong.empty()) Fail(L"texts that do not fit in \"" + args[1] + L"\":" + wrong);
    Print(L"all " + std::to_wstring(checked) + L" texts of \"" + args[1] + L"\" fit (" +
          std::to_wstring(measured) + L" measured in the control's font, the others in the " +
          L"program's)");
  } else if (cmd == L"expect-text") {
    Need(args, 2, L"expect-text <caption> <text>");
    Print(L"shows " + Describe(FindByText(TopLevel(args[1]), args[2])));
  } else if (cmd == L"click") {
    Need(args, 2, L"click <caption> <text>");
    HWND control = FindByText(TopLevel(args[1]), args[2]);
    Print(L"click " + Describe(control));
    Click(control);
  } else if (cmd == L"press") {
    Need(args, 2, L"press <caption> <text>");
    HWND control = FindByText(TopLevel(args[1]), args[2]);
    if (!IsWindowEnabled(control)) Fail(L"the control is disabled: " + Describe(control));
    PostMessageW(control, BM_CLICK, 0, 0);
    Print(L"press " + Describe(control));
  } else if (cmd == L"state") {
    Need(args, 2, L"state <caption> <text>");
    Print(Describe(FindByText(TopLevel(args[1]), args[2])));
  } else if (cmd == L"type") {
    Need(args, 4, L"type <caption> <class> <index> <text>");
    HWND control = FindByClass(TopLevel(args[1]), args[2], Number(args[3]));
    HWND edit = control;
    if (_wcsicmp(ClassOf(control).c_str(), L"ComboBox") == 0) {
      // The edit field is the combo box's child; asking the box for it
      // (GetComboBoxInfo) does not cross process borders under Wine.
      edit = FindWindowExW(control, nullptr, L"Edit", nullptr);
      if (!edit) Fail(L"the combo box has no edit");
    }
    if (!IsWindowEnabled(control)) Fail(L"the control is disabled: " + Describe(control));
    // Select everything, then type over it key by key: the program sees the
    // change notifications a user's typing gives.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    if (!TextOf(edit).empty()) SendAction(edit, WM_CHAR, VK_BACK, 1);
    for (wchar_t c : args[4]) SendAction(edit, WM_CHAR, c, 1);
    Print(L"typed into " + ClassOf(control) + L" " + args[3] + L", it shows \"" + TextOf(edit) +
          L"\"");
  } else if (cmd == L"select") {
    Need(args, 3, L"select <caption> <combo index> <row>");
    HWND combo = FindByClass(TopLevel(args[1]), L"ComboBox", Number(args[2]));
    if (!IsWindowEnabled(combo)) Fail(L"the combo box is disabled");
    const int row = Number(args[3]);
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    if (row < 0 || row >= count)
      Fail(L"row " + args[3] + L" out of range, the box has " + std::to_wstring(count));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    const int id = GetDlgCtrlID(combo);
    SendAction(GetParent(combo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
    Print(L"selected row " + args[3] + L", the box shows \"" + TextOf(combo) + L"\"");
  } else if (cmd == L"select-row") {
    Need(args, 3, L"select-row <caption> <list index> <row>");
    HWND list = FindByClass(TopLevel(args[1]), L"ListBox", Number(args[2]));
    if (!IsWindowEnabled(list)) Fail(L"the list is disabled");
    const int row = Number(args[3]);
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    if (row < 0 || row >= count)
      Fail(L"row " + args[3] + L" out of range, the list has " + std::to_wstring(count));
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendAction(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
    Print(L"selected row " + args[3] + L" of the list");
  } else if (cmd == L"enter") {
    // Enter on a message box, as a player presses it: whatever button has
    // the keyboard answers.
    Need(args, 1, L"enter <caption> [<timeout>]");
    HWND box = WaitTopLevel(args[1], args.size() > 2 ? Number(args[2]) : 10000);
    if (!box) Fail(L"no message box \"" + args[1] + L"\"");
    for (HWND window : VisibleDescendants(box)) {
      const std::wstring cls = ClassOf(window);
      if (_wcsicmp(cls.c_str(), L"Static") == 0 || _wcsicmp(cls.c_str(), L"Edit") == 0) {
        const std::wstring text = TextOf(window);
        if (!text.empty()) Print(L"message: " + text);
      }
    }
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    HWND target = box;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &info) && info.hwndFocus)
      target = info.hwndFocus;
    Print(L"Enter on " + Describe(target));
    PostMessageW(target, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(target, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001u));
  } else if (cmd == L"text") {
    Need(args, 3, L"text <caption> <class> <index>");
    Print(TextOf(FindByClass(TopLevel(args[1]), args[2], Number(args[3]))));
  } else if (cmd == L"items") {
    Need(args, 3, L"items <caption> <class> <index>");
    HWND box = FindByClass(TopLevel(args[1]), args[2], Number(args[3]));
    const bool combo = _wcsicmp(args[2].c_str(), L"ComboBox") == 0;
    const LRESULT count = SendMessageW(box, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    const LRESULT chosen = SendMessageW(box, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      wchar_t buffer[1024] = L"";
      const LRESULT length =
          SendMessageW(box, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
      if (length >= 0 && length < 1024)
        SendMessageW(box, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(buffer));
      Print(std::wstring(i == chosen ? L"* " : L"  ") + std::to_wstring(i) + L" " + buffer);
    }
  } else if (cmd == L"answer") {
    Need(args, 2, L"answer <caption> <button> [<timeout>]");
    HWND box = WaitTopLevel(args[1], args.size() > 3 ? Number(args[3]) : 10000);
    if (!box) Fail(L"no message box \"" + args[1] + L"\"");
    HWND button = nullptr;
    for (HWND window : VisibleDescendants(box)) {
      const std::wstring cls = ClassOf(window);
      if (_wcsicmp(cls.c_str(), L"Static") == 0 || _wcsicmp(cls.c_str(), L"Edit") == 0) {
        const std::wstring text = TextOf(window);
        if (!text.empty()) Print(L"message: " + text);
      } else if (_wcsicmp(cls.c_str(), L"Button") == 0 && SameText(TextOf(window), args[2])) {
        button = window;
      }
    }
    if (!button) Fail(L"the box \"" + args[1] + L"\" has no button \"" + args[2] + L"\"");
    Print(L"press \"" + args[2] + L"\"");
    Click(button);
  } else if (cmd == L"close") {
    Need(args, 1, L"close <caption>");
    HWND window = TopLevel(args[1]);
    PostMessageW(window, WM_CLOSE, 0, 0);
    Print(L"asked \"" + args[1] + L"\" to close");
  } else if (cmd == L"sleep") {
    Need(args, 1, L"sleep <ms>");
    Sleep(static_cast<DWORD>(Number(args[1])));
  } else if (cmd == L"hold") {
    Need(args, 1, L"hold <file>...");
    for (size_t i = 1; i < args.size(); ++i) {
      HANDLE file = CreateFileW(WindowsPath(args[i]).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) Fail(L"cannot open " + args[i]);
      g_held.push_back(file);
    }
    Print(L"holding " + std::to_wstring(args.size() - 1) + L" files");
  } else if (cmd == L"release") {
    for (HANDLE file : g_held) CloseHandle(file);
    Print(L"released " + std::to_wstring(g_held.size()) + L" files");
    g_held.clear();
  } else if (cmd == L"alive") {
    // Whether the window's thread takes its messages, as Windows asks before
    // it calls a window "not responding".
    Need(args, 3, L"alive <caption> <ms> <timeout>");
    HWND window = TopLevel(args[1]);
    const DWORD end = GetTickCount() + static_cast<DWORD>(Number(args[2]));
    int answers = 0;
    do {
      DWORD_PTR result = 0;
      if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                               static_cast<UINT>(Number(args[3])), &result)) {
        if (!IsWindow(window)) break;
        Fail(L"\"" + args[1] + L"\" did not answer within " + args[3] + L" ms");
      }
      ++answers;
      Sleep(50);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
    Print(L"\"" + args[1] + L"\" answered " + std::to_wstring(answers) + L" times");
  } else if (cmd == L"wait-exit") {
    Need(args, 1, L"wait-exit <timeout> [<expected code>]");
    if (!g_started) Fail(L"no program was started");
    if (WaitForSingleObject(g_process.hProcess, static_cast<DWORD>(Number(args[1]))) !=
        WAIT_OBJECT_0)
      Fail(L"the program is still running");
    DWORD code = 0;
    GetExitCodeProcess(g_process.hProcess, &code);
    Print(L"exit code " + std::to_wstring(code));
    if (args.size() > 2 && code != static_cast<DWORD>(Number(args[2])))
      Fail(L"expected exit code " + args[2]);
  } else {
    Fail(L"unknown command " + cmd);
  }
}

// Splits a script line into words; double quotes group words, everything
// else, backslashes included, is taken as it stands.
Args SplitLine(const std::wstring& line) {
  Args words;
  std::wstring word;
  bool inWord = false, quoted = false;
  for (wchar_t c : line) {
    if (c == L'"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == L' ' || c == L'\t' || c == L'\r')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::vector<Args> ReadScript(const std::wstring& path) {
  FILE* file = _wfopen(WindowsPath(path).c_str(), L"rb");
  if (!file) Fail(L"cannot read " + path);
  std::string bytes;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  std::vector<Args> commands;
  size_t begin = 0;
  while (begin <= bytes.size()) {
    size_t end = bytes.find('\n', begin);
    if (end == std::string::npos) end = bytes.size();
    const Args words = SplitLine(Wide(bytes.substr(begin, end - begin)));
    if (!words.empty() && words[0][0] != L'#') commands.push_back(words);
    begin = end + 1;
  }
  return commands;
}

// The program under test is DPI aware; an unaware driver would be shown its
// windows scaled to 96 dpi. Looked up: not every Windows has these.
void BecomeDpiAware() {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  if (!user) return;
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  using SetAwareFn = BOOL(WINAPI*)();
  auto setContext = reinterpret_cast<SetContextFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(user, "SetProcessDpiAwarenessContext")));
  const auto perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
  if (setContext && setContext(perMonitorV2)) return;
  auto setAware = reinterpret_cast<SetAwareFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(user, "SetProcessDPIAware")));
  if (setAware) setAware();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // plain \n line ends for the shell
  BecomeDpiAware();
  std::vector<Args> commands;
  try {
    if (argc == 3 && std::wstring(argv[1]) == L"-f") {
      commands = ReadScript(argv[2]);
    } else {
      Args current;
      for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"--") {
          if (!current.empty()) commands.push_back(current);
          current.clear();
        } else {
          current.push_back(argv[i]);
        }
      }
      if (!current.empty()) commands.push_back(current);
    }
    if (commands.empty()) Fail(L"no commands; see the comment at the top of driver.cpp");
    for (const Args& command : commands) {
      std::wstring line = L">";
      for (const std::wstring& word : command) line += L" " + word;
      Print(line);
      Run(command);
    }
  } catch (const std::exception& error) {
    Print(L"FAIL: " + Wide(error.what()));
    return 1;
  }
  return 0;
}
