// The running programs and the environment, from the real system: a program
// started here from a folder of its own is found there by its full path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DiskFolder.h"
#include "sys/FileSystem.h"
#include "sys/Processes.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace {

namespace fs = std::filesystem;

bool Listed(const std::vector<std::string>& programs, const std::string& path) {
  return std::any_of(programs.begin(), programs.end(), [&](const std::string& program) {
    return sys::FoldCase(program) == sys::FoldCase(path);
  });
}

// A copy of a harmless program named Game.exe in a folder of its own,
// running (held suspended or asleep) until the end of the test.
class RunningGame {
 public:
  RunningGame() {
    const fs::path program = folder_.Native("Game.exe");
#ifdef _WIN32
    // This test program itself, started suspended: it never runs a line.
    fs::copy_file(fs::u8path(sys::SystemFileSystem().ExecutablePath()), program,
                  fs::copy_options::overwrite_existing);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring command = L"\"" + program.wstring() + L"\"";
    started_ = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE,
                              CREATE_SUSPENDED, nullptr, nullptr, &startup, &process_) != 0;
#else
    fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing);
    const std::string file = program.string();
    char* const argv[] = {const_cast<char*>("Game.exe"), const_cast<char*>("30"), nullptr};
    started_ = posix_spawn(&pid_, file.c_str(), nullptr, nullptr, argv, environ) == 0;
#endif
  }

  ~RunningGame() {
#ifdef _WIN32
    if (started_) {
      TerminateProcess(process_.hProcess, 0);
      WaitForSingleObject(process_.hProcess, 5000);
      CloseHandle(process_.hThread);
      CloseHandle(process_.hProcess);
    }
#else
    if (started_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
#endif
  }

  bool started() const { return started_; }
  // As the wizard's file system names it.
  std::string path() const { return folder_.root() + "Game.exe"; }

 private:
  // Goes after the program has ended (members outlive the destructor's body).
  test_support::DiskFolder folder_{"quorrel-proc-"};
  bool started_ = false;
#ifdef _WIN32
  PROCESS_INFORMATION process_{};
#else
  pid_t pid_ = 0;
#endif
};

TEST(RunningPrograms, NameAStartedProgramByItsFullPath) {
  RunningGame game;
  ASSERT_TRUE(game.started());
  const std::vector<std::string> programs = sys::RunningPrograms();
  EXPECT_TRUE(Listed(programs, game.path())) << game.path();
  for (const std::string& program : programs) {
    EXPECT_EQ(program.find('/'), std::string::npos) << program;
  }
}

TEST(RunningPrograms, NameThisProgramToo) {
  EXPECT_TRUE(Listed(sys::RunningPrograms(), sys::SystemFileSystem().ExecutablePath()));
}

TEST(EnvironmentVariable, ReadsWhatIsSetAndNothingElse) {
  const std::string value = "C:\\Users\\P\xC5\x99\xC3\xADklad\\AppData\\Local";
#ifdef _WIN32
  ASSERT_TRUE(SetEnvironmentVariableW(L"QUORREL_TEST_VARIABLE",
                                      L"C:\\Users\\P\u0159\u00edklad\\AppData\\Local"));
#else
  ASSERT_EQ(::setenv("QUORREL_TEST_VARIABLE", value.c_str(), 1), 0);
#endif
  EXPECT_EQ(sys::EnvironmentVariable("QUORREL_TEST_VARIABLE"), value);
  EXPECT_EQ(sys::EnvironmentVariable("QUORREL_TEST_VARIABLE_UNSET"), "");
}

}  // namespace
