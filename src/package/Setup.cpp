#include <algorithm>

#include "package/Package.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"
#include "sys/TextFile.h"

namespace package {
namespace {

// Takes one field off the front of `rest`: the text before the first comma is
// the field, and the comma and the character after it go with it. Without a
// comma the field is empty and only the first character goes. Positions are
// characters, so a dropped "é" goes whole.
std::string TakeField(std::string& rest) {
  const std::size_t comma = rest.find(',');
  const std::size_t p =
      comma == std::string::npos ? 0 : sys::CharCount(std::string_view(rest).substr(0, comma)) + 1;
  std::string field = p > 1 ? sys::CharSubstr(rest, 0, p - 1) : std::string();
  rest.erase(0, sys::CharOffset(rest, p + 1));
  return field;
}

// ".." climbs out of the folder; Windows also drops trailing dots and blanks
// from a name, so "... " and ".. " can end up meaning the same.
bool IsDotsPart(std::string_view part) {
  return std::count(part.begin(), part.end(), '.') >= 2 &&
         part.find_first_not_of(". ") == std::string_view::npos;
}

}  // namespace

unsigned ReadPackageText(const sys::FileSystem& fs, const std::string& path, std::string& bytes) {
  return fs.ReadAll(path, bytes, kMaxTextFileBytes);
}

std::string UnreadableText(const std::string& path, unsigned code) {
  std::string text = "Datei " + path + " kann nicht geöffnet werden";
  if (code == sys::kErrorFileTooLarge) text += ": größer als 4 MB";
  return text;
}

std::string LocatePackage(const std::string& exePath) {
  const std::size_t cut = exePath.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : exePath.substr(0, cut + 1);
}

std::vector<std::string> SplitSetupLines(std::string_view bytes) {
  const std::string decoded = sys::DecodeTextFile(bytes);
  const std::string_view text = std::string_view(decoded).substr(0, decoded.find('\0'));
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.emplace_back(text.substr(start, i - start));
    i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

InfoFields ParseInfoLine(const std::string& line) {
  InfoFields fields;
  std::string rest = line;
  fields.carName = TakeField(rest);
  fields.author = TakeField(rest);
  fields.email = std::move(rest);
  return fields;
}

namespace {

// CON, NUL, COM1, COM¹ and the like name a device in every folder
// ("nul.tga" too), so a copy to them would not write a file at all.
bool IsDeviceName(std::string_view part) {
  std::string base = sys::AsciiLower(part.substr(0, part.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  static const char* const kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (const char* device : kDevices)
    if (base == device) return true;
  if (base.size() < 4 || (base.compare(0, 3, "com") != 0 && base.compare(0, 3, "lpt") != 0))
    return false;
  const std::string_view number = std::string_view(base).substr(3);
  // Windows takes the superscript digits of its code pages as port numbers too.
  return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" ||
         number == "\xC2\xB2" || number == "\xC2\xB3";
}

}  // namespace

NameFault FaultOf(const std::string& name) {
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) return NameFault::kAbsolute;
  if (name.find(':') != std::string::npos) return NameFault::kDrive;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = name.find_first_of("\\/", start);
    const std::string_view part =
        std::string_view(name).substr(start, end == std::string::npos ? end : end - start);
    if (IsDotsPart(part)) return NameFault::kDots;
    if (IsDeviceName(part)) return NameFault::kDevice;
    if (end == std::string::npos) return NameFault::kNone;
    start = end + 1;
  }
}

bool IsSafeName(const std::string& name) { return FaultOf(name) == NameFault::kNone; }

bool IsJunkName(std::string_view name) {
  const std::string folded = sys::AsciiLower(name);
  return folded == "thumbs.db" || folded == "desktop.ini" || folded == ".ds_store" ||
         folded == "__macosx" || folded.compare(0, 2, "._") == 0;
}

bool IsOfferableName(const std::string& name) { return IsSafeName(name) && !IsJunkName(name); }

SetupFile ReadSetupFile(const sys::FileSystem& fs, const std::string& packageDir) {
  SetupFile setup;
  const std::string path = packageDir + "setup.ini";
  if (!fs.IsFile(path)) return setup;
  setup.exists = true;
  std::string bytes;
  if (const unsigned code = ReadPackageText(fs, path, bytes))
    throw sys::Error(UnreadableText(path, code));
  setup.lines = SplitSetupLines(bytes);

  const std::vector<std::string>& lines = setup.lines;
  // Every name that ends up in a copy's source or destination path must stay
  // inside its folder; a package that breaks this is refused like one without
  // a model.
  // The player is told the first such line and why.
  const std::size_t lastUsed = std::min(lines.size(), kFirstTextureLine - 1 + kMaxTextureNames);
  for (std::size_t k = 1; k < lastUsed; ++k) {
    const NameFault fault = FaultOf(lines[k]);
    if (fault == NameFault::kNone) continue;
    setup.namesSafe = false;
    setup.refusedLine = k + 1;
    setup.refusedFault = fault;
    break;
  }
  return setup;
}

std::vector<std::string> TextureLines(const SetupFile& setup) {
  const std::size_t first = kFirstTextureLine - 1;
  if (setup.lines.size() <= first) return {};
  const std::size_t count = std::min(setup.lines.size() - first, kMaxTextureNames);
  return std::vector<std::string>(setup.lines.begin() + static_cast<std::ptrdiff_t>(first),
                                  setup.lines.begin() + static_cast<std::ptrdiff_t>(first + count));
}

OptionalContent DetectOptionalContent(const sys::FileSystem& fs, const std::string& packageDir) {
  OptionalContent found;
  if (fs.IsFolder(packageDir + "sounds")) {
    for (const char* wav : kSoundFiles) {
      if (fs.IsFile(packageDir + "sounds\\" + wav)) found.sounds = true;
    }
  }
  found.vehicles = fs.IsFile(packageDir + "tables\\vehicles.bin");
  return found;
}

}  // namespace package
