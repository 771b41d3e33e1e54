/*
 * Collects timestamped lines in memory and writes the whole text at once through the file system,
 * while RemoveLogs and NewLogPath manage a small rotating folder of default logs inside the game's
 * backup folder.
 */
#include "install/Log.h"

#include <algorithm>
#include <vector>

#include "install/Record.h"
#include "sys/FileSystem.h"

namespace install {

void Log::Line(const std::string& line) {
  std::string clean = line;
  for (char& c : clean) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  text_ += LocalTimestamp() + "  " + clean + "\r\n";
}

unsigned Log::Write() {
  // With no path, lines are only kept, and writing reports success.
  if (path_.empty()) return 0;
  return fs_->WriteAll(path_, text_);
}

namespace {

bool IsLogName(const sys::FileSystem::Entry& entry) {
  const std::string& name = entry.name;
  // 12 is "quorrel-" (8) plus ".txt" (4), so at least one character must come between them.
  return !entry.folder && !entry.link && name.rfind("quorrel-", 0) == 0 && name.size() > 12 &&
         name.compare(name.size() - 4, 4, ".txt") == 0;
}

}  // namespace

void RemoveLogs(sys::FileSystem& fs, const std::string& game) {
  const std::string folder = game + kLogFolder;
  if (!fs.IsFolder(folder)) return;
  for (const sys::FileSystem::Entry& entry : fs.ListEntries(folder)) {
    if (IsLogName(entry)) fs.RemoveFile(folder + "\\" + entry.name);
  }
  // Listed again, so the folder goes only when no other file or failed removal remains.
  if (fs.ListEntries(folder).empty()) fs.RemoveFolder(folder);
}

std::string NewLogPath(sys::FileSystem& fs, const std::string& game) {
  const std::string folder = game + kLogFolder;
  // The backup folder comes first because the log folder is made inside it.
  for (const std::string& part : {game + kBackupFolder, folder}) {
    if (!fs.IsFolder(part) && fs.MakeFolder(part) != 0) return {};
  }
  // "2026-12-17 08:31:05" -> "20261217-083105"; names sort by time.
  std::string stamp;
  for (const char c : LocalTimestamp()) {
    if (c == ' ') stamp += '-';
    else if (c != '-' && c != ':') stamp += c;
  }
  std::vector<std::string> logs;
  for (const sys::FileSystem::Entry& entry : fs.ListEntries(folder)) {
    if (IsLogName(entry)) logs.push_back(entry.name);
  }
  std::sort(logs.begin(), logs.end());
  // With kLogsKept 5 and five logs present, the oldest goes, leaving four plus the new one.
  while (logs.size() >= kLogsKept) {
    fs.RemoveFile(folder + "\\" + logs.front());
    logs.erase(logs.begin());
  }
  std::string name = "quorrel-" + stamp;
  // Two runs within a second get names of their own.
  for (int n = 2; fs.IsFile(folder + "\\" + name + ".txt"); ++n)
    name = "quorrel-" + stamp + "-" + std::to_string(n);
  return folder + "\\" + name + ".txt";
}

}  // namespace install
