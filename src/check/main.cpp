// quorrel-check: the package checker's console program.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "check/Checker.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"

#ifdef _WIN32
#include <windows.h>

namespace {

// UTF-8 text to a standard handle: as characters to a console (whose code
// page may be anything), as bytes to a file or pipe.
void Write(DWORD which, const std::string& text) {
  if (text.empty()) return;
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  DWORD done = 0;
  if (GetConsoleMode(handle, &mode)) {
    const std::u16string wide = sys::Utf8ToUtf16(text);
    const wchar_t* p = reinterpret_cast<const wchar_t*>(wide.data());
    std::size_t left = wide.size();
    while (left > 0) {
      DWORD chunk = static_cast<DWORD>(left < 8192 ? left : 8192);
      if (chunk < left && p[chunk - 1] >= 0xD800 && p[chunk - 1] < 0xDC00) --chunk;  // keep pairs
      if (!WriteConsoleW(handle, p, chunk, &done, nullptr) || done == 0) return;
      p += done;
      left -= done;
    }
    return;
  }
  std::size_t at = 0;
  while (at < text.size()) {
    if (!WriteFile(handle, text.data() + at, static_cast<DWORD>(text.size() - at), &done,
                   nullptr) ||
        done == 0)
      return;
    at += done;
  }
}

// Started by dropping a folder on the program, it has a console of its own
// that closes with it: keep it open until the author has read the findings.
// A run with its output or input redirected has no reader at the window.
void WaitIfOwnConsole() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return;
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) || !GetConsoleMode(input, &mode))
    return;
  Write(STD_OUTPUT_HANDLE, "\nPress Enter to close this window.");
  FlushConsoleInputBuffer(input);
  wchar_t buffer[64];
  DWORD read = 0;
  ReadConsoleW(input, buffer, 64, &read, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(sys::Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
  int exitCode = 2;
  try {
    const check::Outcome outcome = check::Run(sys::SystemFileSystem(), args);
    Write(STD_OUTPUT_HANDLE, outcome.out);
    Write(STD_ERROR_HANDLE, outcome.err);
    exitCode = outcome.exitCode;
  } catch (const std::exception& e) {
    Write(STD_ERROR_HANDLE, std::string("quorrel-check: ") + e.what() + "\n");
  }
  WaitIfOwnConsole();
  return exitCode;
}

#else

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    const check::Outcome outcome = check::Run(sys::SystemFileSystem(), args);
    std::fputs(outcome.out.c_str(), stdout);
    std::fputs(outcome.err.c_str(), stderr);
    return outcome.exitCode;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorrel-check: %s\n", e.what());
    return 2;
  }
}

#endif
