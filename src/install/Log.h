// The log of a run: plain UTF-8 text a player can read in Notepad, one line
// per event with its local time, written whole when the run starts and when
// it ends, so that a run cut off still leaves its beginning.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace sys {
class FileSystem;
}

namespace install {

// Logs of runs given no log file of their own, newest few kept:
// install_backup\quorrel-logs\quorrel-<date>-<time>.txt.
constexpr const char* kLogFolder = "install_backup\\quorrel-logs";
constexpr std::size_t kLogsKept = 5;

class Log {
 public:
  // `path` empty: lines are kept, nothing is written.
  Log(sys::FileSystem& fs, std::string path, std::string text = {})
      : fs_(&fs), path_(std::move(path)), text_(std::move(text)) {}
  const std::string& path() const { return path_; }
  const std::string& text() const { return text_; }
  // Adds "2026-12-17 08:31:05  <line>"; control characters become blanks.
  void Line(const std::string& line);
  // Writes the log whole. Returns 0 or the error code.
  unsigned Write();

 private:
  sys::FileSystem* fs_;
  std::string path_;
  std::string text_;
};

// Where a run into `game` logs when given no file: a fresh name in
// kLogFolder, made when missing; the oldest logs beyond kLogsKept - 1 go.
// Empty when the folder cannot be made.
std::string NewLogPath(sys::FileSystem& fs, const std::string& game);

// Removes the logs NewLogPath named in `game`, and their folder when empty.
void RemoveLogs(sys::FileSystem& fs, const std::string& game);

}  // namespace install
