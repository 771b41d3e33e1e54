#include "install/Record.h"

#include <ctime>
#include <map>
#include <set>

#include "package/Package.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/ContentHash.h"
#include "sys/Text.h"
#include "sys/WinPath.h"

namespace install {
namespace {

constexpr const char* kHeader =
    "; Quorrel: the car installations into this game folder, oldest first.\r\n"
    "; Written by quorrel.exe, which reads it to undo them; please do not edit.\r\n"
    "; Undo the newest: quorrel.exe /restore \"<game folder>\"\r\n"
    "format=1\r\n";

constexpr const char* kHeadingKeys[] = {"date", "car",     "author",  "package",
                                        "row",  "targets", "language"};

const char* KindName(Before::Kind kind) {
  switch (kind) {
    case Before::kNone: return "none";
    case Before::kUnsaved: return "unsaved";
    case Before::kSaved: return "saved";
    case Before::kFound: return "found";
    case Before::kPending: return "pending";
  }
  return "none";
}

// A value on one line: control characters (line breaks above all) become blanks.
std::string OneLine(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return out;
}

bool HasControl(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// A decimal id from 1 up, without leading zeros.
bool ParseId(std::string_view text, unsigned& id) {
  if (text.empty() || text.size() > 9 || text[0] == '0') return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  id = value;
  return true;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// A name of vehicles.bin as the record keeps it: 1 to 31 printable ASCII
// characters.
bool IsRecordName(std::string_view name) {
  if (name.empty() || name.size() > 31) return false;
  for (const char c : name) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

bool ParseBefore(std::string_view value, Before& before) {
  const std::size_t blank = value.find(' ');
  const std::string_view kind = value.substr(0, blank);
  if (kind == "pending") {
    before.kind = Before::kPending;
    if (blank == std::string_view::npos) return true;
    const std::string_view copy = value.substr(blank + 1);
    if (!IsKeptCopyPath(copy)) return false;
    before.copy = std::string(copy);
    return true;
  }
  if (kind == "none" || kind == "unsaved") {
    if (blank != std::string_view::npos) return false;
    before.kind = kind == "none" ? Before::kNone : Before::kUnsaved;
    return true;
  }
  if (kind != "saved" && kind != "found") return false;
  if (blank == std::string_view::npos) return false;
  const std::string_view rest = value.substr(blank + 1);
  const std::size_t cut = rest.find(' ');
  if (cut == std::string_view::npos) return false;
  const std::string_view hash = rest.substr(0, cut);
  const std::string_view copy = rest.substr(cut + 1);
  if (!sys::IsRecordedHash(hash) || !IsKeptCopyPath(copy)) return false;
  before.kind = kind == "saved" ? Before::kSaved : Before::kFound;
  before.hash = std::string(hash);
  before.copy = std::string(copy);
  return true;
}

}  // namespace

namespace {

// A link or junction in the place of a folder leads elsewhere: tidying never
// goes through one, nor removes it.
bool IsLink(const sys::FileSystem& fs, const std::string& path) {
  const std::string parent = sys::winpath::ParentFolder(path);
  if (parent.empty()) return false;
  const std::string name = sys::FoldCase(path.substr(parent.size() + 1));
  for (const sys::FileSystem::Entry& entry : fs.ListEntries(parent)) {
    if (sys::FoldCase(entry.name) == name) return entry.link;
  }
  return false;
}

void Prune(sys::FileSystem& fs, const std::string& folder) {
  for (const sys::FileSystem::Entry& entry : fs.ListEntries(folder)) {
    if (entry.folder && !entry.link) Prune(fs, folder + "\\" + entry.name);
  }
  if (fs.ListEntries(folder).empty()) fs.RemoveFolder(folder);
}

}  // namespace

void PruneEmptyFolders(sys::FileSystem& fs, const std::string& folder) {
  if (!fs.IsFolder(folder) || IsLink(fs, folder)) return;
  Prune(fs, folder);
}

void RemoveEmptyFolders(sys::FileSystem& fs, const std::string& game,
                        const std::vector<std::string>& folders) {
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    const std::string path = game + *it;
    if (fs.IsFolder(path) && !IsLink(fs, path) && fs.ListEntries(path).empty()) {
      fs.RemoveFolder(path);
    }
  }
}

bool IsSafeRecordPath(std::string_view path) {
  if (path.empty() || HasControl(path) || path.find('/') != std::string_view::npos) return false;
  if (!package::IsSafeName(std::string(path))) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('\\', start);
    const std::string_view part =
        path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part.back() == '.' || part.back() == ' ') return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool IsGameDataPath(std::string_view path) {
  if (!IsSafeRecordPath(path) || path.size() > 259) return false;
  const std::size_t first = path.find('\\');
  if (first == std::string_view::npos) return false;
  const std::string folder = sys::FoldCase(path.substr(0, first));
  if (folder != "models" && folder != "maps" && folder != "sounds" && folder != "tables") {
    return false;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('\\', start);
    const std::string_view part =
        path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.size() > 255 || part.find_first_of("*?") != std::string_view::npos) return false;
    for (std::size_t tilde = part.find('~'); tilde != std::string_view::npos;
         tilde = part.find('~', tilde + 1)) {
      if (tilde + 1 < part.size() && part[tilde + 1] >= '0' && part[tilde + 1] <= '9') return false;
    }
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool IsKeptCopyPath(std::string_view path) {
  if (!IsSafeRecordPath(path) || !IsInBackupFolder(path) || path.size() > 259) return false;
  const std::string folded = sys::FoldCase(path);
  if (folded.find_first_of("*?") != std::string::npos) return false;
  for (const char* own : {kBackupFolder, kRecordFile, kLockFile, kProgramCopy, kRecordFolder}) {
    if (folded == sys::FoldCase(own)) return false;
  }
  return true;
}

bool IsInBackupFolder(std::string_view path) {
  const std::string folded = sys::FoldCase(path);
  const std::string folder = kBackupFolder;
  return folded == folder || folded.compare(0, folder.size() + 1, folder + "\\") == 0;
}

std::string FormatRecord(const Record& record) {
  std::string text = kHeader;
  for (const Installation& entry : record.installations) {
    text += "\r\n[installation " + std::to_string(entry.id) + "]\r\n";
    text += "date=" + OneLine(entry.date) + "\r\n";
    text += "car=" + OneLine(entry.car) + "\r\n";
    text += "author=" + OneLine(entry.author) + "\r\n";
    text += "package=" + OneLine(entry.package) + "\r\n";
    text += "row=" + OneLine(entry.row) + "\r\n";
    text += "targets=";
    for (std::size_t i = 0; i < entry.targets.size(); ++i) {
      std::string name = OneLine(entry.targets[i]);
      for (char& c : name)
        if (c == '|') c = ' ';
      text += (i ? "|" : "") + name;
    }
    text += "\r\nlanguage=" + OneLine(entry.language) + "\r\n";
    if (entry.unfinished) text += "state=unfinished\r\n";
    for (const std::string& folder : entry.folders) text += "folder=" + folder + "\r\n";
    for (const RecordedFile& file : entry.files) {
      text += "file=" + file.path + "\r\n";
      if (!file.record.empty()) text += "record=" + OneLine(file.record) + "\r\n";
      text += "written=" + file.written + "\r\n";
      text += std::string("before=") + KindName(file.before.kind);
      if (file.before.kind == Before::kSaved || file.before.kind == Before::kFound) {
        text += " " + file.before.hash + " " + file.before.copy;
      } else if (file.before.kind == Before::kPending && !file.before.copy.empty()) {
        text += " " + file.before.copy;
      }
      text += "\r\n";
    }
  }
  return text;
}

bool ParseRecord(std::string_view text, Record& record, std::string* why) {
  record = Record{};
  Record read;
  const auto fail = [&](std::size_t line, const std::string& what) {
    if (why) *why = "line " + std::to_string(line + 1) + ": " + what;
    return false;
  };
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // Notepad's mark
  if (!sys::IsValidUtf8(text)) return fail(0, "not UTF-8");

  const std::vector<std::string_view> lines = Lines(text);
  bool format = false;
  Installation* entry = nullptr;
  std::set<std::string> seenKeys;  // of the heading of `entry`
  std::set<std::string> seenPaths;  // of the files of `entry`, folded
  std::set<std::string> seenFolders;  // of `entry`, folded
  // Where the file group of `entry` stands: 0 wants file=, 1 written=, 2 before=.
  int group = 0;
  const auto headingComplete = [&] { return seenKeys.size() == std::size(kHeadingKeys); };

  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (entry && (!headingComplete() || group != 0)) return fail(n, "installation incomplete");
      const std::string_view prefix = "[installation ";
      unsigned id = 0;
      if (!format || line.substr(0, prefix.size()) != prefix || line.back() != ']' ||
          !ParseId(line.substr(prefix.size(), line.size() - prefix.size() - 1), id)) {
        return fail(n, "not a section of installation");
      }
      if (!read.installations.empty() && id <= read.installations.back().id) {
        return fail(n, "ids out of order");
      }
      read.installations.emplace_back();
      entry = &read.installations.back();
      entry->id = id;
      seenKeys.clear();
      seenPaths.clear();
      seenFolders.clear();
      group = 0;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail(n, "no key");
    const std::string key(line.substr(0, equals));
    const std::string_view value = line.substr(equals + 1);
    if (HasControl(value)) return fail(n, "control character");
    if (!entry) {
      if (format || key != "format") return fail(n, "unknown line before the installations");
      if (value != "1") return fail(n, "format of a newer program");
      format = true;
      continue;
    }
    bool heading = false;
    for (const char* known : kHeadingKeys) heading = heading || key == known;
    if (heading) {
      if (!entry->files.empty() || group != 0) return fail(n, key + " after the files");
      if (!seenKeys.insert(key).second) return fail(n, key + " repeated");
      if (key == "date") entry->date = std::string(value);
      if (key == "car") entry->car = std::string(value);
      if (key == "author") entry->author = std::string(value);
      if (key == "package") entry->package = std::string(value);
      if (key == "row") entry->row = std::string(value);
      if (key == "language") entry->language = std::string(value);
      if (key == "targets") {
        std::size_t start = 0;
        for (std::size_t i = 0; i < entry->targets.size(); ++i) {
          const std::size_t bar = value.find('|', start);
          if ((bar == std::string_view::npos) != (i + 1 == entry->targets.size())) {
            return fail(n, "not eight targets");
          }
          entry->targets[i] = std::string(value.substr(start, bar - start));
          start = bar + 1;
        }
      }
      continue;
    }
    if (key == "state") {
      if (!entry->folders.empty() || !entry->files.empty() || group != 0 || entry->unfinished ||
          value != "unfinished") {
        return fail(n, "unexpected state");
      }
      entry->unfinished = true;
      continue;
    }
    if (!headingComplete()) return fail(n, "installation without its heading");
    if (key == "folder") {
      if (!entry->files.empty() || group != 0) return fail(n, "folder after the files");
      // install_backup\ keeps the originals and the record: never undone.
      if (!IsGameDataPath(std::string(value) + "\\x") && !IsKeptCopyPath(value)) {
        return fail(n, "unsafe path");
      }
      if (!seenFolders.insert(sys::FoldCase(value)).second) return fail(n, "folder repeated");
      entry->folders.emplace_back(value);
    } else if (key == "file" && group == 0) {
      if (!IsGameDataPath(value)) return fail(n, "unsafe path");
      if (!seenPaths.insert(sys::FoldCase(value)).second) return fail(n, "file repeated");
      entry->files.push_back(RecordedFile{std::string(value), {}, {}});
      group = 1;
    } else if (key == "record" && group == 1 && entry->files.back().record.empty()) {
      if (!IsRecordName(value)) return fail(n, "not a record name");
      entry->files.back().record = std::string(value);
    } else if (key == "written" && group == 1) {
      // Empty only while an unfinished run has not staged its files.
      if (!sys::IsRecordedHash(value) && !(value.empty() && entry->unfinished)) {
        return fail(n, "not a hash");
      }
      entry->files.back().written = std::string(value);
      group = 2;
    } else if (key == "before" && group == 2) {
      RecordedFile& file = entry->files.back();
      if (!ParseBefore(value, file.before)) return fail(n, "not a before");
      if (file.written.empty() != (file.before.kind == Before::kPending)) {
        return fail(n, "pending only before the files are staged");
      }
      group = 0;
    } else {
      return fail(n, "unexpected " + key);
    }
  }
  if (!format) return fail(0, "no format line");
  if (entry && (!headingComplete() || group != 0)) return fail(lines.size(), "installation incomplete");
  record = std::move(read);
  return true;
}

LoadedRecord LoadRecord(const sys::FileSystem& fs, const std::string& game) {
  LoadedRecord loaded;
  const std::string path = game + kRecordFile;
  if (!fs.IsFile(path)) return loaded;
  std::string bytes;
  // A record of thousands of installations is still far below this.
  if (const unsigned code = fs.ReadAll(path, bytes, 16u << 20)) {
    loaded.code = code;
    return loaded;
  }
  loaded.malformed = !ParseRecord(bytes, loaded.record);
  return loaded;
}

unsigned SaveRecord(sys::FileSystem& fs, const std::string& game, const Record& record) {
  const std::string path = game + kRecordFile;
  if (record.installations.empty()) {
    const unsigned code = fs.RemoveFile(path);
    return code == sys::kErrorFileNotFound ? 0 : code;
  }
  return fs.WriteAll(path, FormatRecord(record));
}

std::string LocalTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace install
