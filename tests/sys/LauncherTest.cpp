// The system's launcher: its temporary folder, a program started and waited
// for, and files removed at once, never the file of a running program.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "DiskFolder.h"
#include "sys/CommandLine.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Launcher.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

TEST(SystemLauncher, NamesTheTemporaryFolderWithItsSeparator) {
  const std::string temp = sys::SystemLauncher().TemporaryFolder();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '\\');
  EXPECT_TRUE(sys::SystemFileSystem().IsFolder(temp)) << temp;
}

// This test program, started once more to run no test, writes its report
// before it ends.
TEST(SystemLauncher, StartsAProgramAndWaitsForItsEnd) {
  sys::Launcher& launcher = sys::SystemLauncher();
  test_support::DiskFolder folder("quorrel-launch-");
  const std::filesystem::path report = folder.Native("report.json");
  std::uint32_t pid = 0;
  ASSERT_EQ(launcher.Start(sys::SystemFileSystem().ExecutablePath(),
                           "--gtest_filter=NoSuchTest.* " +
                               sys::QuoteArgument("--gtest_output=json:" + report.u8string()),
                           &pid),
            0u);
  EXPECT_NE(pid, 0u);
  EXPECT_NE(pid, launcher.ProcessId());
  launcher.WaitForEnd(pid, 60000);
  EXPECT_NE(folder.Read("report.json"), "<none>");

  EXPECT_NE(launcher.Start(folder.root() + "no such program.exe", ""), 0u);
}

TEST(SystemLauncher, RemovesAFileAtOnceButNeverARunningProgram) {
  sys::Launcher& launcher = sys::SystemLauncher();
  test_support::DiskFolder folder("quorrel-launch-");
  folder.Write("old.exe", "a copy");
  EXPECT_EQ(launcher.RemoveNow(folder.root() + "old.exe"), 0u);
  EXPECT_EQ(folder.Read("old.exe"), "<none>");
  EXPECT_EQ(launcher.RemoveNow(folder.root() + "old.exe"), sys::kErrorFileNotFound);
#ifdef _WIN32
  // A copy of this program, started suspended: it never runs a line.
  const std::filesystem::path program = folder.Native("running.exe");
  std::filesystem::copy_file(std::filesystem::u8path(sys::SystemFileSystem().ExecutablePath()),
                             program);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring command = L"\"" + program.wstring() + L"\"";
  ASSERT_TRUE(CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE,
                             CREATE_SUSPENDED, nullptr, nullptr, &startup, &process));
  EXPECT_NE(launcher.RemoveNow(folder.root() + "running.exe"), 0u);
  EXPECT_TRUE(std::filesystem::exists(program));
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 5000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
#endif
}

}  // namespace
