// Paths on drive C: lead to "/", as in SystemFileSystem().
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "sys/CommandLine.h"
#include "sys/Errors.h"
#include "sys/Launcher.h"
#include "sys/WinPath.h"

namespace sys {
namespace {

// The POSIX path of "C:\..."; empty for any other drive.
std::string Native(const std::string& path) {
  // Only drive C: maps, in either letter case, and the third character must be a separator, so
  // "C:" alone or "C:foo" gives empty. For example, "C:\Games\a.exe" becomes "/Games/a.exe".
  if (path.size() < 3 || (path[0] != 'C' && path[0] != 'c') || path[1] != ':' ||
      !winpath::IsSeparator(path[2])) {
    return {};
  }
  // Dropping the two characters "C:" keeps the leading separator, which becomes the root "/".
  std::string native = path.substr(2);
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

// Maps errno values onto the Windows error codes the interface returns; any value not listed
// becomes the general failure code.
unsigned Code(int error) {
  switch (error) {
    case 0: return 0;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return kErrorAccessDenied;
    default: return kErrorGenFailure;
  }
}

class PosixLauncher : public Launcher {
 public:
  std::string TemporaryFolder() const override {
    const char* set = std::getenv("TMPDIR");
    // Only an absolute TMPDIR can be shown under drive C:, so anything else falls back to "/tmp",
    // which gives "C:\tmp\".
    std::string folder = set != nullptr && set[0] == '/' ? set : "/tmp";
    std::replace(folder.begin(), folder.end(), '/', '\\');
    return winpath::WithClosingSeparator("C:" + folder);
  }

  std::uint32_t ProcessId() const override { return static_cast<std::uint32_t>(::getpid()); }

  unsigned Start(const std::string& program, const std::string& arguments,
                 std::uint32_t* pid) override {
    const std::string file = Native(program);
    if (file.empty()) return kErrorPathNotFound;
    // The program is quoted and put first, so the line splits as a Windows command line would. Its
    // first word is then replaced by the POSIX path, so argv[0] names the real file.
    std::vector<std::string> args = SplitCommandLine("\"" + program + "\" " + arguments);
    args[0] = file;
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t started = 0;
    // posix_spawn returns the error number rather than setting errno, which is why it goes
    // straight to Code.
    const int error = ::posix_spawn(&started, file.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) return Code(error);
    if (pid != nullptr) *pid = static_cast<std::uint32_t>(started);
    return 0;
  }

  void WaitForEnd(std::uint32_t pid, unsigned timeoutMs) override {
    const auto id = static_cast<pid_t>(pid);
    // Polls every 10 ms. The count adds up sleeps, not time spent, and a timeout of 0 checks once.
    for (unsigned waited = 0;; waited += 10) {
      // A child of this process stays until it is waited for.
      const pid_t reaped = ::waitpid(id, nullptr, WNOHANG);
      // waitpid returns the id once a child has ended. It fails for a process that is not a child,
      // and then kill with signal 0 tells whether that process still exists.
      if (reaped == id || (reaped < 0 && ::kill(id, 0) != 0)) return;
      if (waited >= timeoutMs) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  unsigned RemoveNow(const std::string& path) override {
    const std::string file = Native(path);
    if (file.empty()) return kErrorPathNotFound;
    // unlink removes a file even while a program runs from it, so the Windows refusal does not
    // arise here.
    return ::unlink(file.c_str()) == 0 ? 0 : Code(errno);
  }

  // There is no deletion at restart here, so this always returns kErrorNotSupported.
  unsigned RemoveAtRestart(const std::string&) override { return kErrorNotSupported; }
};

}  // namespace

Launcher& SystemLauncher() {
  static PosixLauncher launcher;
  return launcher;
}

}  // namespace sys
