#include "check/Checker.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "check/NearMiss.h"
#include "check/VehiclesCheck.h"
#include "i18n/Texts.h"
#include "package/Package.h"
#include "sys/Bitmap.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"
#include "sys/TextFile.h"
#include "sys/WinPath.h"

#ifndef QUORREL_VERSION
#define QUORREL_VERSION "?"
#endif

namespace check {
namespace {

constexpr int kPictureWidth = 164;
constexpr int kPictureHeight = 314;
// A package is a handful of folders; a walk deeper or longer than this has
// found something else (a link loop the system resolves, a whole disk).
constexpr int kMaxDepth = 16;
constexpr std::size_t kMaxEntries = 20000;

// The read-me sections the wizard reads: one for each interface language.
std::vector<std::string> ReadmeSections() {
  std::vector<std::string> sections;
  for (int l = 0; l < i18n::kLanguageCount; ++l)
    sections.emplace_back(i18n::LanguageName(static_cast<i18n::Language>(l)));
  return sections;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Why the wizard never uses a file by this name.
std::string UnsafeFileName(package::NameFault fault) {
  switch (fault) {
    case package::NameFault::kAbsolute:
      return "its name starts with a backslash";
    case package::NameFault::kDrive:
      return "its name has a colon, which Windows takes for a drive or a stream";
    case package::NameFault::kDots:
      return "its name is only dots";
    default:
      return "its name is a Windows device's (CON, NUL, AUX, PRN, COM1, LPT1 and the like, "
             "whatever the extension)";
  }
}

// A size as authors read it.
std::string SizeText(std::uint64_t bytes) {
  if (bytes != 0 && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes != 0 && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// Why a file read with at most `limit` bytes could not be read, for authors.
std::string Reason(unsigned code, std::uint64_t limit) {
  switch (code) {
    case sys::kErrorFileNotFound:
    case sys::kErrorPathNotFound:
      return "not found";
    case sys::kErrorAccessDenied:
      return "access denied";
    case sys::kErrorSharingViolation:
      return "in use by another program";
    case sys::kErrorFileTooLarge:
      return "larger than " + SizeText(limit);
    default:
      return "system error " + std::to_string(code);
  }
}

// A package-relative path in the form paths are compared in: backslashes,
// no empty or "." parts, trailing dots and blanks dropped from each part as
// Windows drops them, letter case folded.
std::string Key(std::string_view rel) {
  std::string key;
  std::size_t start = 0;
  while (start <= rel.size()) {
    std::size_t end = rel.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = rel.size();
    std::string_view part = rel.substr(start, end - start);
    const std::size_t keep = part.find_last_not_of(". ");
    // "." and ".." keep their meaning; other names lose what Windows trims.
    if (keep != std::string_view::npos) part = part.substr(0, keep + 1);
    if (!part.empty() && part != ".") {
      if (!key.empty()) key += '\\';
      key += sys::FoldCase(part);
    }
    start = end + 1;
  }
  return key;
}

// Number of the line (from 1) that byte `at` of a text file lies on, line
// ends counted as setup.ini's reader counts them.
int LineOf(std::string_view bytes, std::size_t at) {
  int line = 1;
  for (std::size_t i = 0; i < at && i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
      ++line;
  }
  return line;
}

// UTF-16 without a byte-order mark: one byte of most pairs is NUL, and
// always the same one.
bool LooksLikeBareUtf16(std::string_view bytes) {
  const std::size_t pairs = std::min<std::size_t>(bytes.size(), 1024) / 2;
  if (pairs == 0) return false;
  std::size_t nulFirst = 0, nulSecond = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    nulFirst += bytes[2 * i] == '\0';
    nulSecond += bytes[2 * i + 1] == '\0';
  }
  const std::size_t most = std::max(nulFirst, nulSecond);
  const std::size_t least = std::min(nulFirst, nulSecond);
  return most * 2 > pairs && least * 8 <= most;
}

// Whether `real` is `root` or lies below it (both Locate results).
bool IsUnder(std::string real, std::string root) {
  if (real.empty() || root.empty()) return false;
  std::replace(real.begin(), real.end(), '/', '\\');
  std::replace(root.begin(), root.end(), '/', '\\');
  while (root.size() > 1 && root.back() == '\\') root.pop_back();
  if (real == root) return true;
  const std::string prefix = root.back() == '\\' ? root : root + "\\";
  return real.compare(0, prefix.size(), prefix) == 0;
}

// The entry `name` in the folder that really is `folderReal` (a Locate
// result): the same for every path that reaches the entry, whatever folder
// links lie on the way.
std::string EntryId(std::string folderReal, std::string_view name) {
  std::replace(folderReal.begin(), folderReal.end(), '/', '\\');
  while (!folderReal.empty() && folderReal.back() == '\\') folderReal.pop_back();
  return sys::FoldCase(folderReal) + "\\" + Key(name);
}

// What authors are told of an entry the checker fences off.
std::string OutsideMessage(bool folder) {
  return std::string(folder ? "a folder" : "a file") +
         " that links to a place outside the package: not checked, and on players' machines it "
         "is not there; put the real " +
         (folder ? "folder" : "file") + " into the package";
}
const char kNotAFileMessage[] =
    "a FIFO, device or socket, not a file: not opened; the wizard would wait for it forever or "
    "copy nothing";

// The file system as the checker may use it. Before anything inside the
// package is probed, listed or read, each part of its path is asked where it
// really leads: a part that is a FIFO, device or socket, that leads out of
// the package, or whose place cannot be found out is fenced off with all
// below it, however the path reached it (a folder link inside the package,
// a depth or a count past the survey's). Names Windows would take for a
// device are never probed at all. The checker never writes.
class PackageView : public sys::FileSystem {
 public:
  // An entry fenced off that the survey has not reported: its path inside
  // the package as asked for, with backslashes.
  struct Fence {
    std::string rel;
    bool folder = false;
    bool special = false;
  };
  using Report = std::function<void(const Fence&)>;

  PackageView(const sys::FileSystem& fs, std::string dir, Report report)
      : fs_(fs), dir_(std::move(dir)), report_(std::move(report)) {}

  // Where the package folder really is; while unknown, only FIFOs and
  // devices are fenced.
  void SetRoot(std::string root) { root_ = std::move(root); }
  // An entry the survey fenced off and reported; `id` as EntryId gives it.
  void Block(const std::string& rel, const std::string& id) {
    blocked_.insert(Key(rel));
    reported_.insert(id);
  }
  // Whether `path` lies in or below an entry fenced off so far.
  bool Blocked(const std::string& path) const {
    if (blocked_.empty() || path.compare(0, dir_.size(), dir_) != 0) return false;
    const std::string key = Key(std::string_view(path).substr(dir_.size()));
    for (std::size_t end = 0; end != std::string::npos;) {
      end = key.find('\\', end + 1);
      if (blocked_.count(key.substr(0, end)) != 0) return true;
    }
    return false;
  }

  bool IsFile(const std::string& path) const override { return Allowed(path) && fs_.IsFile(path); }
  bool IsFolder(const std::string& path) const override {
    return Allowed(path) && fs_.IsFolder(path);
  }
  unsigned MakeFolder(const std::string&) override { return sys::kErrorAccessDenied; }
  unsigned CopyOver(const std::string&, const std::string&, bool) override {
    return sys::kErrorAccessDenied;
  }
  void RemoveStaleTemporaries(const std::string&) override {}
  std::vector<Entry> ListEntries(const std::string& folder) const override {
    if (!Allowed(folder)) return {};
    return fs_.ListEntries(folder);
  }
  unsigned ReadAll(const std::string& path, std::string& bytes,
                   std::uint64_t maxBytes = sys::kReadAllLimit) const override {
    bytes.clear();
    if (!Allowed(path)) return sys::kErrorAccessDenied;
    return fs_.ReadAll(path, bytes, maxBytes);
  }
  Location Locate(const std::string& path) const override {
    return Allowed(path) ? fs_.Locate(path) : Location();
  }
  std::string ExecutablePath() const override { return fs_.ExecutablePath(); }
  std::vector<std::string> Drives() const override { return fs_.Drives(); }

 private:
  bool Allowed(const std::string& path) const {
    if (path.compare(0, dir_.size(), dir_) != 0) return false;  // not in the package
    std::string rel = path.substr(dir_.size());
    std::replace(rel.begin(), rel.end(), '/', '\\');
    if (!package::IsSafeName(rel) || Blocked(path)) return false;
    std::string folderReal = root_;
    for (std::size_t start = 0; start < rel.size();) {
      std::size_t end = rel.find('\\', start);
      if (end == std::string::npos) end = rel.size();
      const std::string part = rel.substr(start, end - start);
      start = end + 1;
      if (part.empty()) continue;
      const std::string prefix = rel.substr(0, end);
      // As spelt: on a case-sensitive disk "Maps" may be another entry.
      const auto known = inside_.find(prefix);
      if (known != inside_.end()) {
        folderReal = known->second;
        continue;
      }
      const std::string at = dir_ + prefix;
      const Location location = fs_.Locate(at);
      // Where the package's own place is unknown, nothing can be told to lie
      // outside it; only what is no file or folder is fenced, as the survey
      // does then.
      const bool inside = root_.empty() ? !location.special
                                        : !location.special && !location.real.empty() &&
                                              IsUnder(location.real, root_);
      if (inside) {
        inside_.emplace(prefix, location.real);
        folderReal = location.real;
        continue;
      }
      // Missing: nothing below it is there either, and the call says so.
      if (!location.special && location.real.empty() && !fs_.IsFile(at) && !fs_.IsFolder(at))
        return true;
      blocked_.insert(Key(prefix));
      if (reported_.insert(EntryId(folderReal, part)).second)
        report_({prefix, end < rel.size() || fs_.IsFolder(at), location.special});
      return false;
    }
    return true;
  }

  const sys::FileSystem& fs_;
  const std::string dir_;
  const Report report_;
  std::string root_;
  mutable std::set<std::string> blocked_;              // keys of fenced entries
  mutable std::set<std::string> reported_;             // their EntryIds
  mutable std::map<std::string, std::string> inside_;  // parts found inside, to real paths
};

class Checker {
 public:
  Checker(const sys::FileSystem& fs, std::string packageDir)
      : real_(fs),
        fs_(fs, packageDir,
            [this](const PackageView::Fence& f) { Fenced(f.rel, f.folder, f.special); }),
        dir_(std::move(packageDir)) {}

  std::vector<Finding> Run() {
    Survey();
    CheckSetup();
    CheckVariants("color");
    CheckVariants("cars");
    CheckPicture();
    CheckReadme();
    CheckSounds();
    CheckCase("tables\\vehicles.bin");
    CheckVehiclesTable(fs_, dir_, findings_);
    CheckUnusedTextures();
    CheckMisplaced();
    return std::move(findings_);
  }

 private:
  void Add(Severity severity, const char* code, std::string file, int line, std::string path,
           std::string message) {
    if (path == file) path.clear();
    findings_.push_back(
        {severity, code, std::move(file), line, std::move(path), std::move(message)});
  }
  void Error(const char* code, std::string file, std::string message, int line = 0,
             std::string path = {}) {
    Add(Severity::Error, code, std::move(file), line, std::move(path), std::move(message));
  }
  void Warning(const char* code, std::string file, std::string message, int line = 0,
               std::string path = {}) {
    Add(Severity::Warning, code, std::move(file), line, std::move(path), std::move(message));
  }

  // An entry fenced off: a FIFO or device, or a link leading outside.
  void Fenced(const std::string& rel, bool folder, bool special) {
    if (special) {
      Error("not-a-file", rel, kNotAFileMessage);
    } else {
      Error("outside-package", folder ? rel + "\\" : rel, OutsideMessage(folder));
    }
  }

  // Walks the whole package once without following links: links that lead
  // out of it, FIFOs and devices are reported and fenced off before anything
  // is read, junk files are reported, and the files of maps\ are noted.
  // What it does not reach, the view fences off when it is asked for.
  void Survey() {
    root_ = real_.Locate(dir_).real;
    fs_.SetRoot(root_);
    std::size_t seen = 0;
    Walk("", root_, 0, seen);
  }

  // `folderReal` is where `folder` really is.
  void Walk(const std::string& folder, const std::string& folderReal, int depth,
            std::size_t& seen) {
    for (const sys::FileSystem::Entry& entry : SortedEntries(real_, folder)) {
      if (++seen > kMaxEntries) return;
      const std::string rel = folder.empty() ? entry.name : folder + "\\" + entry.name;
      const std::string shown = entry.folder ? rel + "\\" : rel;
      // Where an entry leads is asked of every one, not only of those the
      // listing calls links: Wine shows a Linux link to a file as a file.
      sys::FileSystem::Location location;
      // A device name would open the device on Windows, and a name ending in
      // a blank or dot would find another entry (Windows drops those); such
      // a name is never used for anything, so only its listing is believed.
      const bool probe = !entry.special && package::IsSafeName(entry.name) &&
                         entry.name.back() != ' ' && entry.name.back() != '.';
      if (probe) location = real_.Locate(dir_ + rel);
      const bool outside = probe && !root_.empty() ? !IsUnder(location.real, root_) : entry.link;
      if (!entry.special && outside) {
        fs_.Block(rel, EntryId(folderReal, entry.name));
        Fenced(rel, entry.folder, false);
        continue;
      }
      if (entry.special || location.special) {
        fs_.Block(rel, EntryId(folderReal, entry.name));
        Fenced(rel, entry.folder, true);
        continue;
      }
      if (package::IsJunkName(entry.name)) {
        Warning("junk-file", shown,
                std::string(entry.folder ? "a folder" : "a file") +
                    " the system or an archiver left behind, not part of the car: leave it out "
                    "of the package");
        continue;
      }
      if (!entry.folder) files_.push_back(rel);
      // A link that stays inside is checked where its target lies.
      if (entry.folder && !entry.link && depth < kMaxDepth) {
        Walk(rel, location.real, depth + 1, seen);
      } else if (!entry.folder && Key(rel).compare(0, 5, "maps\\") == 0) {
        mapFiles_.push_back(rel);
      }
    }
  }

  void CheckSetup() {
    const std::string path = dir_ + "setup.ini";
    if (!fs_.IsFile(path)) {
      if (fs_.Blocked(path)) return;  // fenced off, and reported so
      if (!CheckNested()) {
        Error("setup-missing", "setup.ini",
              "the package has no setup.ini: the wizard opens on its error page");
      }
      return;
    }
    std::string bytes;
    if (const unsigned code = package::ReadPackageText(fs_, path, bytes)) {
      Error("setup-missing", "setup.ini",
            "cannot be read (" + Reason(code, package::kMaxTextFileBytes) +
                "): players see \"Datei ... kann nicht geöffnet werden\" when the wizard starts");
      return;
    }
    CheckCase("setup.ini");
    const sys::TextEncoding encoding = sys::DetectTextEncoding(bytes);
    if (encoding != sys::TextEncoding::Utf16Le && encoding != sys::TextEncoding::Utf16Be &&
        LooksLikeBareUtf16(bytes)) {
      Error("text-encoding", "setup.ini",
            "UTF-16 without a byte-order mark: the wizard stops reading at the first NUL byte "
            "and opens on its error page; save it as UTF-8, or as Unicode with a byte-order "
            "mark");
      return;
    }
    CheckEncoding("setup.ini", bytes);
    package::SetupFile setup;
    try {
      setup = package::ReadSetupFile(fs_, dir_);
    } catch (const sys::Error&) {
      Error("setup-missing", "setup.ini",
            "cannot be read: players see an error when the wizard starts");
      return;
    }
    setupRead_ = true;
    const std::vector<std::string>& lines = setup.lines;
    CheckInfoLine(lines.empty() ? std::string() : lines[0]);

    const std::string model = lines.size() >= 2 ? lines[1] : std::string();
    if (model.empty()) {
      Error("model-missing", "setup.ini",
            "line 2 names no model: the wizard opens on its error page", 2);
    } else {
      CheckName("models", model, 2);
    }
    if (lines.size() >= 3 && !lines[2].empty()) CheckName("models", lines[2], 3);
    const std::vector<std::string> textures = package::TextureLines(setup);
    for (std::size_t i = 0; i < textures.size(); ++i) {
      if (textures[i].empty()) continue;  // the wizard skips empty texture lines
      CheckName("maps", textures[i], static_cast<int>(package::kFirstTextureLine + i));
      textureKeys_.insert(Key("maps\\" + textures[i]));
    }
    const std::size_t lastRead = package::kFirstTextureLine - 1 + package::kMaxTextureNames;
    for (std::size_t k = lastRead; k < lines.size(); ++k) {
      if (lines[k].empty()) continue;
      Warning("too-many-textures", "setup.ini",
              "only " + std::to_string(package::kMaxTextureNames) +
                  " textures are read (lines 4 to " + std::to_string(lastRead) +
                  "); this line and the ones after it are never used",
              static_cast<int>(k + 1));
      break;
    }

    // Only the colours the wizard offers: not junk, nor names it leaves out.
    const std::vector<std::string> colourFiles =
        fs_.IsFolder(dir_ + "color") ? fs_.ListFiles(dir_ + "color\\") : std::vector<std::string>();
    const bool colours =
        std::any_of(colourFiles.begin(), colourFiles.end(), package::IsOfferableName);
    if (colours && (textures.empty() || textures[0].empty())) {
      Warning("colour-without-texture", "setup.ini",
              "color\\ offers colours, but line 4 names no texture for them to replace",
              static_cast<int>(package::kFirstTextureLine));
    }
  }

  // No setup.ini, but a folder below holds a package: the archive was made
  // of the folder rather than of its content.
  bool CheckNested() {
    const std::string folder = package::FindNestedPackage(fs_, dir_);
    if (folder.empty()) return false;
    const auto depth = std::count(folder.begin(), folder.end(), '\\');
    Error("package-nested", "setup.ini",
          "not here but in " + folder + ": the package is " +
              (depth == 1 ? std::string("one folder") : std::to_string(depth) + " folders") +
              " too deep, and the wizard beside it would open on its error page; check " +
              folder + " instead, and pack what is inside it",
          0, folder + "setup.ini");
    return true;
  }

  // A text of the package whose bytes are not what the wizard will decode
  // them as.
  void CheckEncoding(const std::string& file, const std::string& bytes) {
    const sys::TextEncoding encoding = sys::DetectTextEncoding(bytes);
    if (encoding != sys::TextEncoding::Ansi && encoding != sys::TextEncoding::Utf8Mark) return;
    const std::size_t start = encoding == sys::TextEncoding::Utf8Mark ? 3 : 0;
    std::size_t invalid = std::string::npos;
    bool multiByte = false;
    for (std::size_t i = start; i < bytes.size();) {
      const std::size_t length = sys::Utf8SequenceLength(bytes, i);
      if (length == 0) {
        if (invalid == std::string::npos) invalid = i;
        ++i;
      } else {
        multiByte = multiByte || length > 1;
        i += length;
      }
    }
    if (invalid == std::string::npos) return;
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(bytes[invalid]));
    if (encoding == sys::TextEncoding::Utf8Mark) {
      Warning("text-encoding", file,
              std::string("byte ") + byte +
                  " on this line is not UTF-8, though the file is marked as UTF-8: players see "
                  "\xEF\xBF\xBD there",
              LineOf(bytes, invalid));
    } else if (multiByte) {
      // UTF-8 letters with one bad byte turn the whole file into 8-bit text.
      Warning("text-encoding", file,
              std::string("byte ") + byte +
                  " on this line is not UTF-8, so the wizard reads the whole file in the "
                  "player's 8-bit code page and the UTF-8 letters elsewhere show garbled; save "
                  "the whole file as UTF-8",
              LineOf(bytes, invalid));
    } else {
      // 8-bit text: right only where the player's code page is the author's.
      Warning("text-encoding", file,
              std::string("8-bit text (byte ") + byte +
                  " on this line is neither ASCII nor UTF-8): its letters beyond ASCII show as "
                  "the player's Windows code page has them, so they come out right only on a "
                  "Windows of the author's code page; save it as UTF-8 with a byte-order mark, "
                  "which the wizard reads the same on every Windows",
              LineOf(bytes, invalid));
    }
  }

  // The intro page shows the fields as the wizard cuts them: the character
  // after each comma is dropped, so "car, author, e-mail" is the only form
  // that shows what the author wrote.
  void CheckInfoLine(const std::string& line) {
    if (line.empty()) {
      Warning("info-line", "setup.ini",
              "line 1 is empty: the intro page shows \"---\" instead of the car's name, author "
              "and e-mail",
              1);
      return;
    }
    const std::size_t first = line.find(',');
    const std::size_t second = first == std::string::npos ? first : line.find(',', first + 1);
    const auto blankAfter = [&](std::size_t comma) {
      return comma != std::string::npos && comma + 1 < line.size() && line[comma + 1] == ' ';
    };
    const package::InfoFields fields = package::ParseInfoLine(line);
    if (!blankAfter(first) || !blankAfter(second) || fields.carName.empty()) {
      Warning("info-line", "setup.ini",
              "the intro page shows car " + Quoted(fields.carName) + ", author " +
                  Quoted(fields.author) + ", e-mail " + Quoted(fields.email) +
                  "; write \"car name, author, e-mail\" with a blank after each comma",
              1);
    }
    if (!fields.email.empty() && package::MailtoAddress(fields.email).empty()) {
      Warning("email-invalid", "setup.ini",
              "the e-mail " + Quoted(fields.email) +
                  " is no address the wizard's link opens: it needs one @ and no blanks, control "
                  "characters or any of ? & % \" < >",
              1);
    }
  }

  // A name from setup.ini inside `folder`: safe, present, not empty, spelt
  // as on disk.
  void CheckName(const std::string& folder, const std::string& name, int line) {
    const std::string path = folder + "\\" + name;
    if (!package::IsSafeName(name)) {
      Error("unsafe-name", "setup.ini",
            Quoted(name) +
                " is absolute, has a drive, a \"..\" part or a device name: the wizard refuses "
                "the package",
            line, path);
      return;
    }
    if (!fs_.IsFile(dir_ + path)) {
      // Fenced off, and reported so.
      if (!fs_.Blocked(dir_ + path)) {
        Error("file-missing", "setup.ini",
              path + " is not in the package" + DidYouMean(FindNearMisses(path, files_)), line,
              path);
      }
      return;
    }
    if (IsEmptyFile(path)) {
      Error("file-empty", "setup.ini", path + " is empty (0 bytes): the game cannot load it", line,
            path);
    }
    CheckCase(path, line);
  }

  bool IsEmptyFile(const std::string& rel) const {
    // A limit of 0 reads nothing from a larger file: its size refuses it.
    std::string bytes;
    return fs_.ReadAll(dir_ + rel, bytes, 0) == 0;
  }

  // Reports the first part of `path` whose letter case differs from the
  // entry on disk, once per such part.
  void CheckCase(const std::string& path, int line = 0) {
    std::string onDisk;
    std::size_t start = 0;
    while (start <= path.size()) {
      std::size_t end = path.find_first_of("\\/", start);
      if (end == std::string::npos) end = path.size();
      const std::string part = path.substr(start, end - start);
      const std::string parent = onDisk;
      if (!onDisk.empty()) onDisk += "\\";
      const std::vector<sys::FileSystem::Entry> entries = fs_.ListEntries(dir_ + parent);
      const auto exact = std::find_if(entries.begin(), entries.end(),
                                      [&](const auto& e) { return e.name == part; });
      if (exact == entries.end()) {
        const std::string folded = sys::FoldCase(part);
        const auto similar = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
          return sys::FoldCase(e.name) == folded;
        });
        if (similar == entries.end()) return;  // missing, or not listable: nothing to compare
        const std::string written = path.substr(0, end);
        if (caseReported_.insert(sys::FoldCase(written)).second) {
          const std::string message =
              "spelt " + Quoted(onDisk + similar->name) +
              " on disk: fine on Windows, not found on a case-sensitive file system";
          if (line > 0) {
            Warning("name-case", "setup.ini", written + " is " + message, line, written);
          } else {
            Warning("name-case", written, message);
          }
        }
        return;
      }
      onDisk += part;
      start = end + 1;
    }
  }

  // The wizard offers only the visible plain files of color\ and cars\.
  void CheckVariants(const std::string& folder) {
    if (!fs_.IsFolder(dir_ + folder)) return;
    CheckCase(folder);
    for (const sys::FileSystem::Entry& entry : SortedEntries(fs_, folder)) {
      const std::string rel = folder + "\\" + entry.name;
      if (package::IsJunkName(entry.name) || fs_.Blocked(dir_ + rel)) continue;  // reported
      if (!entry.folder && !entry.hidden && !package::IsSafeName(entry.name)) {
        Warning("variant-ignored", rel,
                "never offered: " + UnsafeFileName(package::FaultOf(entry.name)) +
                    ", and the wizard leaves such files out; rename it");
        continue;
      }
      if (!entry.folder && !entry.hidden) {
        if (IsEmptyFile(rel)) {
          Error("file-empty", rel,
                std::string("empty (0 bytes), yet offered as a ") +
                    (folder == "color" ? "colour" : "model variant") + ": the game cannot load it");
        }
        continue;
      }
      Warning("variant-ignored", rel,
              std::string(entry.folder ? "a folder" : "a hidden file") + " in " + folder +
                  "\\ is never offered: the wizard lists only the visible files there");
    }
  }

  void CheckPicture() {
    const std::string path = dir_ + "setup.bmp";
    if (!fs_.IsFile(path)) return;
    CheckCase("setup.bmp");
    std::string bytes;
    if (const unsigned error = fs_.ReadAll(path, bytes, sys::kReadAllLimit)) {
      Error("bitmap-invalid", "setup.bmp",
            "cannot be read (" + Reason(error, sys::kReadAllLimit) +
                "): players see an error message; the model variants still work");
      return;
    }
    sys::BitmapHeader header;
    if (!sys::ReadBitmapHeader(bytes, header)) {
      const std::string seen = std::string(": players see \"") + sys::kInvalidBitmap +
                               "\" and no picture; the model variants still work";
      long long width = 0, height = 0;
      if (sys::BitmapTooLarge(bytes, width, height)) {
        Error("bitmap-invalid", "setup.bmp",
              std::to_string(width) + " x " + std::to_string(height) +
                  " pixels, more than the wizard shows (at most " +
                  std::to_string(sys::kMaxBitmapSide) + " a side and " +
                  std::to_string(sys::kMaxBitmapPixels) + " pixels in all)" + seen);
      } else {
        Error("bitmap-invalid", "setup.bmp", "not a Windows bitmap the wizard can show" + seen);
      }
      return;
    }
    if (header.width != kPictureWidth || header.height != kPictureHeight) {
      Warning("bitmap-size", "setup.bmp",
              std::to_string(header.width) + " x " + std::to_string(header.height) +
                  " pixels; the picture area is " + std::to_string(kPictureWidth) + " x " +
                  std::to_string(kPictureHeight) + ", drawn unscaled from its top left corner");
    }
  }

  void CheckReadme() {
    const std::string path = dir_ + "readme.txt";
    if (!fs_.IsFile(path)) return;
    CheckCase("readme.txt");
    std::string bytes;
    if (const unsigned code = package::ReadPackageText(fs_, path, bytes)) {
      Warning("readme-unreadable", "readme.txt",
              "cannot be read (" + Reason(code, package::kMaxTextFileBytes) +
                  "): players see an empty read-me" +
                  (code == sys::kErrorFileTooLarge ? " and an error message" : ""));
      return;
    }
    CheckEncoding("readme.txt", bytes);
    const package::IniFile readme(bytes);
    const std::vector<std::string> sections = ReadmeSections();
    for (const std::string& language : sections) {
      if (readme.HasSection(language)) continue;
      Warning("readme-language-missing", "readme.txt",
              "no [" + language + "] section: players who choose " + language +
                  " see an empty read-me");
    }
    for (const package::IniFile::CutValue& cut : readme.CutValues()) {
      const bool language =
          std::find(sections.begin(), sections.end(), cut.section) != sections.end();
      if (!language || !IsShownKey(cut.key)) continue;
      Warning("readme-line-cut", "readme.txt",
              "[" + cut.section + "] key " + cut.key + " is longer than " +
                  std::to_string(package::IniFile::kMaxValueChars) +
                  " characters: players see only its first " +
                  std::to_string(package::IniFile::kMaxValueChars));
    }
  }

  // The read-me keys the wizard asks for: 1 to 100, no leading zero.
  static bool IsShownKey(const std::string& key) {
    if (key.empty() || key.size() > 3 || key[0] == '0') return false;
    if (key.find_first_not_of("0123456789") != std::string::npos) return false;
    return std::stoi(key) <= 100;
  }

  void CheckSounds() {
    if (!fs_.IsFolder(dir_ + "sounds")) return;
    CheckCase("sounds");
    for (const sys::FileSystem::Entry& entry : SortedEntries(fs_, "sounds")) {
      if (package::IsJunkName(entry.name) || fs_.Blocked(dir_ + "sounds\\" + entry.name))
        continue;  // reported by the survey
      const std::string folded = sys::FoldCase(entry.name);
      const auto known =
          std::find_if(std::begin(package::kSoundFiles), std::end(package::kSoundFiles),
                       [&](const char* s) { return folded == s; });
      if (known != std::end(package::kSoundFiles) && !entry.folder) {
        CheckCase(std::string("sounds\\") + *known);
        continue;
      }
      Warning("sound-unknown", "sounds\\" + entry.name,
              "never copied: the wizard copies only on.wav, off.wav, 0.wav, 1.wav and horn.wav");
    }
  }

  // Textures in maps\ that no line of setup.ini names are never installed.
  void CheckUnusedTextures() {
    if (!setupRead_) return;
    for (const std::string& rel : mapFiles_) {
      if (textureKeys_.count(Key(rel)) != 0) continue;
      Warning("file-unused", rel,
              "no line of setup.ini names this texture: the wizard never installs it");
    }
  }

  // Files where the wizard never looks, in a package with its setup.ini.
  void CheckMisplaced() {
    if (!fs_.IsFile(dir_ + "setup.ini")) return;  // not a package: nothing is misplaced yet
    const bool tables = fs_.IsFile(dir_ + "tables\\vehicles.bin");
    for (const std::string& rel : files_) {
      const std::string key = Key(rel);
      const std::size_t cut = key.rfind('\\');
      const std::string name = cut == std::string::npos ? key : key.substr(cut + 1);
      if (name == "vehicles.bin" && key != "tables\\vehicles.bin") {
        Warning("file-misplaced", rel,
                tables ? "never installed: the wizard takes only tables\\vehicles.bin; leave "
                         "this one out"
                       : "never installed: the wizard takes vehicles.bin only from tables\\; "
                         "move it to tables\\vehicles.bin");
      } else if (name == "setup.ini" && cut != std::string::npos) {
        Warning("file-misplaced", rel,
                "a second setup.ini: the wizard reads only the one at the package's top; leave "
                "this one out, or make its folder a package of its own");
      } else if (package::IsArchiveName(name)) {
        Warning("file-misplaced", rel,
                "an archive inside the package: the wizard never unpacks it; put what the car "
                "needs into the package unpacked, or leave it out");
      }
    }
  }

  std::vector<sys::FileSystem::Entry> SortedEntries(const sys::FileSystem& fs,
                                                    const std::string& folder) const {
    std::vector<sys::FileSystem::Entry> entries =
        fs.ListEntries(folder.empty() ? dir_ : dir_ + folder + "\\");
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return sys::ListBoxLess(a.name, b.name); });
    return entries;
  }

  const sys::FileSystem& real_;  // for the survey only
  PackageView fs_;
  const std::string dir_;
  std::string root_;  // where the package folder really is
  std::vector<Finding> findings_;
  std::set<std::string> caseReported_;
  std::vector<std::string> mapFiles_;  // files below maps\, as spelt
  std::vector<std::string> files_;     // every file the survey saw, as spelt
  std::set<std::string> textureKeys_;  // maps\ paths named in setup.ini
  bool setupRead_ = false;
};

int Count(const std::vector<Finding>& findings, Severity severity) {
  return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                        [&](const Finding& f) { return f.severity == severity; }));
}

std::string Counted(int n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

const char* SeverityName(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

const char kUsage[] =
    "usage: quorrel-check [--json] [--max-warnings N] FOLDER...\n"
    "Checks Quorrel car package folders the way the wizard reads them.\n"
    "  --json            the findings as JSON\n"
    "  --max-warnings N  fail when there are more than N warnings in all (-1: no limit)\n"
    "  --version         print the version\n"
    "Exit code: 0 no errors, 1 errors found or too many warnings, 2 could not check.\n";

// What --max-warnings takes: -1 for no limit, or a count up to this.
constexpr long kMostMaxWarnings = 999999999;

bool ParseMaxWarnings(const std::string& text, long& value) {
  if (text == "-1") {
    value = -1;
    return true;
  }
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::size_t first = std::min(text.find_first_not_of('0'), text.size() - 1);
  if (text.size() - first > std::to_string(kMostMaxWarnings).size()) return false;
  value = std::stol(text.substr(first));
  return value <= kMostMaxWarnings;
}

}  // namespace

std::vector<Finding> CheckPackage(const sys::FileSystem& fs, const std::string& packageDir) {
  return Checker(fs, packageDir).Run();
}

std::string Printable(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = sys::Utf8SequenceLength(utf8, i);
    const unsigned c = static_cast<unsigned char>(utf8[i]);
    char escaped[8];
    if (length == 0 || (length == 1 && (c < 0x20 || c == 0x7F))) {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
      ++i;
    } else if (length == 2 && c == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
      // U+0080 to U+009F: C1 controls, which terminals obey too.
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned char>(utf8[i + 1]));
      out += escaped;
      i += 2;
    } else {
      out.append(utf8.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string FormatText(const std::string& package, const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) {
    if (!f.file.empty()) {
      out += Printable(f.file);
      if (f.line > 0) out += ":" + std::to_string(f.line);
      out += ": ";
    }
    out += SeverityName(f.severity);
    out += ": " + Printable(f.message) + " [" + f.code + "]\n";
  }
  out += Printable(package) + ": " + Counted(Count(findings, Severity::Error), "error") + ", " +
         Counted(Count(findings, Severity::Warning), "warning") + "\n";
  return out;
}

std::string JsonString(std::string_view utf8) {
  const std::string text = sys::Utf16ToUtf8(sys::Utf8ToUtf16(utf8));
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string FormatJson(const std::string& package, const std::vector<Finding>& findings) {
  std::string out = "{\n  \"version\": " + std::to_string(kJsonVersion) +
                    ",\n  \"package\": " + JsonString(package) +
                    ",\n  \"errors\": " + std::to_string(Count(findings, Severity::Error)) +
                    ",\n  \"warnings\": " + std::to_string(Count(findings, Severity::Warning)) +
                    ",\n  \"findings\": [";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& f = findings[i];
    out += i == 0 ? "\n" : ",\n";
    out += "    {\"severity\": \"" + std::string(SeverityName(f.severity)) +
           "\", \"code\": " + JsonString(f.code) +
           ", \"file\": " + (f.file.empty() ? "null" : JsonString(f.file)) +
           ", \"line\": " + (f.line > 0 ? std::to_string(f.line) : "null") +
           ", \"path\": " + (f.path.empty() ? "null" : JsonString(f.path)) +
           ", \"message\": " + JsonString(f.message) + "}";
  }
  out += findings.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

Outcome Run(const sys::FileSystem& fs, const std::vector<std::string>& args) {
  Outcome outcome;
  bool json = false;
  long maxWarnings = -1;
  std::vector<std::string> folders;
  const auto fail = [&](const std::string& why) {
    outcome.exitCode = 2;
    outcome.err = "quorrel-check: " + Printable(why) + "\n" + kUsage;
    return outcome;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--json") {
      json = true;
    } else if (arg == "--version") {
      outcome.out = "quorrel-check " QUORREL_VERSION "\n";
      return outcome;
    } else if (arg == "--help" || arg == "-h" || arg == "/?") {
      outcome.out = kUsage;
      return outcome;
    } else if (arg == "--max-warnings" || arg.compare(0, 15, "--max-warnings=") == 0) {
      std::string value;
      if (arg.size() > 14) {
        value = arg.substr(15);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      }
      if (!ParseMaxWarnings(value, maxWarnings)) {
        return fail("--max-warnings needs a whole number from -1 (no limit) up to " +
                    std::to_string(kMostMaxWarnings) +
                    (value.empty() ? std::string() : ", not \"" + value + "\""));
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return fail("unknown option " + arg);
    } else {
      folders.push_back(arg);
    }
  }
  if (folders.empty()) return fail("no package folder given");
  for (const std::string& folder : folders) {
    if (folder.empty() || !fs.IsFolder(folder)) {
      outcome.exitCode = 2;
      outcome.err =
          "quorrel-check: " + Printable(folder) +
          (fs.IsFile(folder) ? " is a file, not a package folder\n" : " does not exist\n");
      return outcome;
    }
  }

  // One object for one folder, as always; an array of them for several.
  const bool several = folders.size() > 1;
  if (json && several) outcome.out = "[\n";
  long warnings = 0;
  bool errors = false;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const std::string& folder = folders[i];
    const std::string packageDir = sys::winpath::WithClosingSeparator(folder);
    const std::vector<Finding> findings = CheckPackage(fs, packageDir);
    if (json && several && i > 0) outcome.out += ",\n";
    outcome.out += json ? FormatJson(folder, findings) : FormatText(folder, findings);
    if (json && several) outcome.out.pop_back();  // the comma follows the object
    warnings += Count(findings, Severity::Warning);
    errors = errors || Count(findings, Severity::Error) > 0;
  }
  if (json && several) outcome.out += "\n]\n";
  if (maxWarnings >= 0 && warnings > maxWarnings) {
    outcome.err = "quorrel-check: " + Counted(static_cast<int>(warnings), "warning") +
                  ", more than --max-warnings " + std::to_string(maxWarnings) + " allows\n";
  }
  outcome.exitCode = errors || (maxWarnings >= 0 && warnings > maxWarnings) ? 1 : 0;
  return outcome;
}

}  // namespace check
