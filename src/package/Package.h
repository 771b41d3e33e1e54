// Reading the mod package: setup.ini, readme.txt and the optional content.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sys {
class FileSystem;
}

namespace package {

// The package folder: the program's path cut after its last backslash or colon.
std::string LocatePackage(const std::string& exePath);

// Splits setup.ini's bytes into lines: CR LF, lone LF and lone CR end a line
// (LF CR is two ends), a final line end opens no further line, a NUL ends the
// text. Lines are decoded from code page 1252 to UTF-8.
std::vector<std::string> SplitSetupLines(std::string_view bytes);

// Line 1 taken apart: name, comma, one dropped character, author, comma, one
// dropped character, e-mail. Counts characters, not bytes.
struct InfoFields {
  std::string carName;
  std::string author;
  std::string email;  // also what stays in InfoLine
};
InfoFields ParseInfoLine(const std::string& line);

// True when a name from setup.ini stays inside the folder it is joined to:
// not absolute, no drive, no ".." part.
bool IsSafeName(const std::string& name);

// setup.ini as read.
struct SetupFile {
  bool exists = false;
  std::vector<std::string> lines;
  bool usable = false;  // exists, line 2 names a model, and every name is safe
};

// Reads PackageDir + "setup.ini". Throws sys::Error("Datei <path> kann nicht
// geöffnet werden") when the file exists but cannot be read.
SetupFile ReadSetupFile(const sys::FileSystem& fs, const std::string& packageDir);

// An INI file as Windows' profile reader sees it.
class IniFile {
 public:
  explicit IniFile(std::string_view bytes);  // code page 1252 bytes
  // The value, or `fallback` when the section or key is missing (UTF-8).
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& fallback = "") const;

 private:
  struct Entry {
    std::string section;  // lower case
    std::string key;      // lower case
    std::string value;
  };
  std::vector<Entry> entries_;
};

// The read-me lines of one language (keys 1 to 100, empty values skipped).
// `found` tells whether readme.txt exists as a file.
std::vector<std::string> ReadReadme(const sys::FileSystem& fs, const std::string& packageDir,
                                    const std::string& language, bool& found);

struct OptionalContent {
  bool sounds = false;    // sounds\ holds at least one of the five wav files
  bool vehicles = false;  // tables\vehicles.bin exists as a file
};
OptionalContent DetectOptionalContent(const sys::FileSystem& fs, const std::string& packageDir);

}  // namespace package
