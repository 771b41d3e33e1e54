#include "check/Checker.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "i18n/Texts.h"
#include "package/Package.h"
#include "sys/Bitmap.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"

namespace check {
namespace {

constexpr int kPictureWidth = 164;
constexpr int kPictureHeight = 314;

// The read-me sections the wizard reads: one for each interface language.
std::vector<std::string> ReadmeSections() {
  std::vector<std::string> sections;
  for (int l = 0; l < i18n::kLanguageCount; ++l)
    sections.emplace_back(i18n::LanguageName(static_cast<i18n::Language>(l)));
  return sections;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

class Checker {
 public:
  Checker(const sys::FileSystem& fs, std::string packageDir)
      : fs_(fs), dir_(std::move(packageDir)) {}

  std::vector<Finding> Run() {
    CheckSetup();
    CheckVariants("color");
    CheckVariants("cars");
    CheckPicture();
    CheckReadme();
    CheckSounds();
    CheckCase("tables\\vehicles.bin");
    return std::move(findings_);
  }

 private:
  void Add(Severity severity, const char* code, std::string file, int line, std::string message) {
    findings_.push_back({severity, code, std::move(file), line, std::move(message)});
  }
  void Error(const char* code, std::string file, int line, std::string message) {
    Add(Severity::Error, code, std::move(file), line, std::move(message));
  }
  void Warning(const char* code, std::string file, int line, std::string message) {
    Add(Severity::Warning, code, std::move(file), line, std::move(message));
  }

  void CheckSetup() {
    package::SetupFile setup;
    try {
      setup = package::ReadSetupFile(fs_, dir_);
    } catch (const sys::Error& e) {
      Error("setup-missing", "setup.ini", 0,
            std::string(e.what()) + ": players see this error when the wizard starts");
      return;
    }
    if (!setup.exists) {
      Error("setup-missing", "setup.ini", 0,
            "the package has no setup.ini: the wizard opens on its error page");
      return;
    }
    CheckCase("setup.ini");
    const std::vector<std::string>& lines = setup.lines;
    CheckInfoLine(lines.empty() ? std::string() : lines[0]);

    const std::string model = lines.size() >= 2 ? lines[1] : std::string();
    if (model.empty()) {
      Error("model-missing", "setup.ini", 2,
            "line 2 names no model: the wizard opens on its error page");
    } else {
      CheckName("models", model, 2, "model");
    }
    if (lines.size() >= 3 && !lines[2].empty()) CheckName("models", lines[2], 3, "extra model");
    const std::vector<std::string> textures = package::TextureLines(setup);
    for (std::size_t i = 0; i < textures.size(); ++i) {
      if (textures[i].empty()) continue;  // the wizard skips empty texture lines
      CheckName("maps", textures[i], static_cast<int>(package::kFirstTextureLine + i), "texture");
    }
    const std::size_t lastRead = package::kFirstTextureLine - 1 + package::kMaxTextureNames;
    for (std::size_t k = lastRead; k < lines.size(); ++k) {
      if (lines[k].empty()) continue;
      Warning("too-many-textures", "setup.ini", static_cast<int>(k + 1),
              "only " + std::to_string(package::kMaxTextureNames) +
                  " textures are read (lines 4 to " + std::to_string(lastRead) +
                  "); this line and the ones after it are never used");
      break;
    }

    const bool colours = fs_.IsFolder(dir_ + "color") && !fs_.ListFiles(dir_ + "color\\").empty();
    if (colours && (textures.empty() || textures[0].empty())) {
      Warning("colour-without-texture", "setup.ini", static_cast<int>(package::kFirstTextureLine),
              "color\\ offers colours, but line 4 names no texture for them to replace");
    }
  }

  // The intro page shows the fields as the wizard cuts them: the character
  // after each comma is dropped, so "car, author, e-mail" is the only form
  // that shows what the author wrote.
  void CheckInfoLine(const std::string& line) {
    if (line.empty()) {
      Warning("info-line", "setup.ini", 1,
              "line 1 is empty: the intro page shows \"---\" instead of the car's name, author "
              "and e-mail");
      return;
    }
    const std::size_t first = line.find(',');
    const std::size_t second = first == std::string::npos ? first : line.find(',', first + 1);
    const auto blankAfter = [&](std::size_t comma) {
      return comma != std::string::npos && comma + 1 < line.size() && line[comma + 1] == ' ';
    };
    const package::InfoFields fields = package::ParseInfoLine(line);
    if (blankAfter(first) && blankAfter(second) && !fields.carName.empty()) return;
    Warning("info-line", "setup.ini", 1,
            "the intro page shows car " + Quoted(fields.carName) + ", author " +
                Quoted(fields.author) + ", e-mail " + Quoted(fields.email) +
                "; write \"car name, author, e-mail\" with a blank after each comma");
  }

  // A name from setup.ini inside `folder`: safe, present, spelt as on disk.
  void CheckName(const std::string& folder, const std::string& name, int line, const char* what) {
    const std::string path = folder + "\\" + name;
    if (!package::IsSafeName(name)) {
      Error("unsafe-name", path, line,
            std::string(what) + " name " + Quoted(name) +
                " is absolute, has a drive, a \"..\" part or a device name: the wizard refuses "
                "the package");
      return;
    }
    if (!fs_.IsFile(dir_ + path)) {
      Error("file-missing", path, line,
            std::string(what) + " named on setup.ini line " + std::to_string(line) +
                " is not in the package");
      return;
    }
    CheckCase(path, line);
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
          Warning("name-case", written, line,
                  "the file on disk is spelt " + Quoted(onDisk + similar->name) +
                      ": fine on Windows, not found on a case-sensitive file system");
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
    for (const sys::FileSystem::Entry& entry : SortedEntries(folder)) {
      if (!entry.folder && !entry.hidden) continue;
      Warning("variant-ignored", folder + "\\" + entry.name, 0,
              std::string(entry.folder ? "a folder" : "a hidden file") + " in " + folder +
                  "\\ is never offered: the wizard lists only the visible files there");
    }
  }

  void CheckPicture() {
    const std::string path = dir_ + "setup.bmp";
    if (!fs_.IsFile(path)) return;
    CheckCase("setup.bmp");
    std::string bytes;
    if (const unsigned error = fs_.ReadAll(path, bytes)) {
      Error("bitmap-invalid", "setup.bmp", 0,
            "cannot be read (" + sys::InOutErrorText(error) + "): the wizard shows an error");
      return;
    }
    sys::BitmapHeader header;
    if (!sys::ReadBitmapHeader(bytes, header)) {
      Error("bitmap-invalid", "setup.bmp", 0,
            "not a Windows bitmap the wizard can show: players see \"Bitmap ist ungültig\" and "
            "no model variants");
      return;
    }
    if (header.width != kPictureWidth || header.height != kPictureHeight) {
      Warning("bitmap-size", "setup.bmp", 0,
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
      Warning("readme-unreadable", "readme.txt", 0,
              package::UnreadableText(path, code) + ": players see an empty read-me");
      return;
    }
    const package::IniFile readme(bytes);
    const std::vector<std::string> sections = ReadmeSections();
    for (const std::string& language : sections) {
      if (readme.HasSection(language)) continue;
      Warning("readme-language-missing", "readme.txt", 0,
              "no [" + language + "] section: players who choose " + language +
                  " see an empty read-me");
    }
    for (const package::IniFile::CutValue& cut : readme.CutValues()) {
      const bool language =
          std::find(sections.begin(), sections.end(), cut.section) != sections.end();
      if (!language || !IsShownKey(cut.key)) continue;
      Warning("readme-line-cut", "readme.txt", 0,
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
    for (const sys::FileSystem::Entry& entry : SortedEntries("sounds")) {
      const std::string folded = sys::FoldCase(entry.name);
      const auto known =
          std::find_if(std::begin(package::kSoundFiles), std::end(package::kSoundFiles),
                       [&](const char* s) { return folded == s; });
      if (known != std::end(package::kSoundFiles) && !entry.folder) {
        CheckCase(std::string("sounds\\") + *known);
        continue;
      }
      Warning("sound-unknown", "sounds\\" + entry.name, 0,
              "never copied: the wizard copies only on.wav, off.wav, 0.wav, 1.wav and horn.wav");
    }
  }

  std::vector<sys::FileSystem::Entry> SortedEntries(const std::string& folder) const {
    std::vector<sys::FileSystem::Entry> entries = fs_.ListEntries(dir_ + folder + "\\");
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return sys::ListBoxLess(a.name, b.name); });
    return entries;
  }

  const sys::FileSystem& fs_;
  const std::string dir_;
  std::vector<Finding> findings_;
  std::set<std::string> caseReported_;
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
    "usage: quorrel-check [--json] FOLDER\n"
    "Checks a Quorrel car package folder the way the wizard reads it.\n"
    "Exit code: 0 no errors, 1 errors found, 2 could not check.\n";

}  // namespace

std::vector<Finding> CheckPackage(const sys::FileSystem& fs, const std::string& packageDir) {
  return Checker(fs, packageDir).Run();
}

std::string FormatText(const std::string& package, const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) {
    out += SeverityName(f.severity);
    out += ": ";
    if (!f.file.empty()) {
      out += f.file;
      if (f.line > 0) out += ":" + std::to_string(f.line);
      out += ": ";
    }
    out += f.message + " [" + f.code + "]\n";
  }
  out += package + ": " + Counted(Count(findings, Severity::Error), "error") + ", " +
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
        if (static_cast<unsigned char>(c) < 0x20) {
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
  std::string out = "{\n  \"package\": " + JsonString(package) +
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
           ", \"message\": " + JsonString(f.message) + "}";
  }
  out += findings.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

Outcome Run(const sys::FileSystem& fs, const std::vector<std::string>& args) {
  Outcome outcome;
  bool json = false;
  std::vector<std::string> folders;
  for (const std::string& arg : args) {
    if (arg == "--json") {
      json = true;
    } else if (arg == "--help" || arg == "-h" || arg == "/?") {
      outcome.out = kUsage;
      return outcome;
    } else if (arg.size() > 1 && arg[0] == '-') {
      outcome.exitCode = 2;
      outcome.err = "quorrel-check: unknown option " + arg + "\n" + kUsage;
      return outcome;
    } else {
      folders.push_back(arg);
    }
  }
  if (folders.size() != 1) {
    outcome.exitCode = 2;
    outcome.err = std::string(folders.empty() ? "quorrel-check: no package folder given\n"
                                              : "quorrel-check: give one package folder\n") +
                  kUsage;
    return outcome;
  }
  const std::string& folder = folders[0];
  if (folder.empty() || !fs.IsFolder(folder)) {
    outcome.exitCode = 2;
    outcome.err = "quorrel-check: " + folder +
                  (fs.IsFile(folder) ? " is a file, not a package folder\n" : " does not exist\n");
    return outcome;
  }
  const char last = folder.back();
  const std::string packageDir = last == '\\' || last == '/' ? folder : folder + "\\";
  const std::vector<Finding> findings = CheckPackage(fs, packageDir);
  outcome.out = json ? FormatJson(folder, findings) : FormatText(folder, findings);
  outcome.exitCode = Count(findings, Severity::Error) > 0 ? 1 : 0;
  return outcome;
}

}  // namespace check
