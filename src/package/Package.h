// Reading the mod package: setup.ini, readme.txt and the optional content.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sys {
class FileSystem;
}

namespace package {

// The package folder: the program's path cut after its last backslash or colon.
std::string LocatePackage(const std::string& exePath);

// Splits setup.ini's bytes into lines. The bytes are decoded first
// (sys::DecodeTextFile: UTF-16 or UTF-8 by their mark, UTF-8 without one, else
// the ANSI code page), then CR LF, lone LF and lone CR end a line (LF CR is two
// ends), a final line end opens no further line, and a NUL character ends the
// text. There is no limit on the length of a line: a long line is kept whole.
std::vector<std::string> SplitSetupLines(std::string_view bytes);

// Line 1 taken apart: name, comma, one dropped character, author, comma, one
// dropped character, e-mail. Counts characters, not bytes. An empty line gives
// three empty fields; the caller shows "---" for it instead.
struct InfoFields {
  std::string carName;
  std::string author;
  std::string email;  // also what stays in InfoLine
};
InfoFields ParseInfoLine(const std::string& line);

// Why a name from setup.ini would not stay inside the folder it is joined to.
enum class NameFault {
  kNone,
  kAbsolute,  // starts with \ or /
  kDrive,     // a colon anywhere: a drive, or an alternate data stream
  kDots,      // a part made of dots and blanks only with two or more dots
              // (".." and what Windows trims to it)
  kDevice,    // a part that names a device, such as NUL or COM1
};

// The first fault of a name, tested in the order above; parts are split at
// \ and /. The empty name has none: it copies nothing.
NameFault FaultOf(const std::string& name);

// True when the name has no fault.
bool IsSafeName(const std::string& name);

// Files that systems and archivers leave in folders, never part of a car:
// Thumbs.db, desktop.ini, .DS_Store, AppleDouble files "._*" and the
// __MACOSX folder, in any letter case. Usually hidden where they were made,
// but not once unzipped elsewhere, so they must not be offered as variants.
bool IsJunkName(std::string_view name);

// An archive an author packs a package into (.zip, .rar, .7z): never a
// file of the car itself.
bool IsArchiveName(std::string_view name);

// How far below a folder without setup.ini its package is looked for.
constexpr int kMaxNestedDepth = 4;

// Where the package lies when `packageDir` has no setup.ini because the
// archive held the package's folder rather than its content: down a chain of
// single folders (junk folders such as __MACOSX and folders named like
// devices do not count; files beside them, stray archives included, never
// do), at most kMaxNestedDepth levels, the first level where exactly one
// folder holds setup.ini. Two such folders side by side are two packages,
// and none is chosen. The folder found is relative to `packageDir`, with
// its closing backslash; empty when there is none.
std::string FindNestedPackage(const sys::FileSystem& fs, const std::string& packageDir);

// A file of color\ or cars\ that the wizard offers: not junk, and a name the
// package reader would take in setup.ini (a device name such as COM1 would
// read the device).
bool IsOfferableName(const std::string& name);

// The "mailto:" address to open for the author's e-mail from the info line,
// or empty when the text does not look like an address: exactly one "@", no
// blanks or control characters and none of ? & % " < >. Characters other
// than letters, digits, "-._~" and "@" are percent-encoded (UTF-8), so that
// nothing of the package's text can add a query for the mail program.
std::string MailtoAddress(const std::string& email);

// setup.ini lines 4 to 103 name textures; further lines are never used.
constexpr std::size_t kMaxTextureNames = 100;
constexpr std::size_t kFirstTextureLine = 4;  // counted from 1

// setup.ini as read.
struct SetupFile {
  bool exists = false;
  // Every line of the file, however many. Lines past 103 are never texture
  // names: copy at most kMaxTextureNames of them (TextureLines does).
  std::vector<std::string> lines;
  // Lines 2, 3 and 4 to 103 are all safe names (see IsSafeName).
  bool namesSafe = true;
  // Otherwise the first refused line (counted from 1) and why.
  std::size_t refusedLine = 0;
  NameFault refusedFault = NameFault::kNone;
};

// setup.ini and readme.txt are a few kilobytes; one larger than this is no
// package text and is refused like one that cannot be read.
constexpr std::uint64_t kMaxTextFileBytes = 4u << 20;

// Reads a package text file (setup.ini, readme.txt) within that limit.
// Returns 0 or the error code (223 for a larger file).
unsigned ReadPackageText(const sys::FileSystem& fs, const std::string& path, std::string& bytes);

// What the player is told about a package text file that cannot be read:
// "Datei <path> kann nicht geöffnet werden", and why when it is too large.
std::string UnreadableText(const std::string& path, unsigned code);

// Reads PackageDir + "setup.ini". Throws sys::Error(UnreadableText(...)) when
// the file exists but cannot be read.
SetupFile ReadSetupFile(const sys::FileSystem& fs, const std::string& packageDir);

// Lines 4 to 103 (at most kMaxTextureNames), empty lines included.
std::vector<std::string> TextureLines(const SetupFile& setup);

// An INI file as Windows' profile reader sees it.
class IniFile {
 public:
  // The file's bytes, in any encoding sys::DecodeTextFile knows.
  explicit IniFile(std::string_view bytes);
  // The value, or `fallback` when the section or key is missing (UTF-8).
  // Names match without regard to case; the value is trimmed, unquoted and cut
  // to its first 1023 characters. Like Windows, the fallback loses trailing
  // blanks and is cut the same way.
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& fallback = "") const;

  static constexpr std::size_t kMaxValueChars = 1023;

  // True when the file has a heading for `section` (matched like Read does).
  bool HasSection(const std::string& section) const;

  // The values that were longer than kMaxValueChars and are read cut; names
  // in the folded form Read compares them in.
  struct CutValue {
    std::string section;
    std::string key;
  };
  const std::vector<CutValue>& CutValues() const { return cut_; }

 private:
  struct Entry {
    std::string section;  // lower case
    std::string key;      // lower case
    std::string value;
  };
  std::vector<Entry> entries_;
  std::vector<std::string> sections_;  // folded, each once
  std::vector<CutValue> cut_;
};

// The read-me lines of one language (keys 1 to 100, empty values skipped).
// `found` tells whether readme.txt exists as a file; one that exists but
// cannot be read gives no lines and no error, except one too large, which
// throws sys::Error(UnreadableText(...)). An empty `language` reads the
// "deutsch" section (the caller stores that choice itself).
std::vector<std::string> ReadReadme(const sys::FileSystem& fs, const std::string& packageDir,
                                    const std::string& language, bool& found);

// The package's sound files, in the order of the car's sound slots: on, off,
// 0, 1, horn.
constexpr const char* kSoundFiles[5] = {"on.wav", "off.wav", "0.wav", "1.wav", "horn.wav"};

struct OptionalContent {
  bool sounds = false;    // sounds\ holds at least one of the five wav files
  bool vehicles = false;  // tables\vehicles.bin exists as a file
};
OptionalContent DetectOptionalContent(const sys::FileSystem& fs, const std::string& packageDir);

}  // namespace package
