// Running the program from another file, as an uninstaller does that must
// remove the file it was started from: the user's folder for temporary
// files, starting a program without waiting for it, waiting for another
// process to end, and removing files that a running program may hold.
#pragma once

#include <cstdint>
#include <string>

namespace sys {

class Launcher {
 public:
  virtual ~Launcher() = default;

  // The user's folder for temporary files, with its closing separator;
  // empty when the system names none.
  virtual std::string TemporaryFolder() const = 0;

  // The id of this process.
  virtual std::uint32_t ProcessId() const = 0;

  // Starts `program` with `arguments` (the command line after the program's
  // name), working in the program's folder, and does not wait for it. With
  // `pid`, that is the new process's id. Returns 0 or the error code.
  virtual unsigned Start(const std::string& program, const std::string& arguments,
                         std::uint32_t* pid = nullptr) = 0;

  // Returns once process `pid` has ended, or after `timeoutMs`; at once when
  // there is no such process.
  virtual void WaitForEnd(std::uint32_t pid, unsigned timeoutMs) = 0;

  // Deletes a file at once, never waiting: Windows refuses the file of a
  // running program (5), and that refusal is the answer. Returns 0 or the
  // error code.
  virtual unsigned RemoveNow(const std::string& path) = 0;

  // Has Windows delete a file, or an empty folder, when the computer next
  // starts, in the order asked. Only an administrator may (5 otherwise).
  // Returns 0 or the error code.
  virtual unsigned RemoveAtRestart(const std::string& path) = 0;
};

// This system's: Win32 on Windows; elsewhere POSIX, with drive C: leading
// to "/" as in SystemFileSystem().
Launcher& SystemLauncher();

}  // namespace sys
