// The package checker: reads a package folder the way the wizard does and
// says what will go wrong for players. It never writes, and it never reads
// through a link that leads out of the package or opens a FIFO or device.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sys {
class FileSystem;
}

namespace check {

enum class Severity { Error, Warning };

// One finding. Codes are published: keep them stable.
struct Finding {
  Severity severity = Severity::Error;
  std::string code;
  std::string file;  // the file `line` belongs to, inside the package, backslashes
  int line = 0;      // a line of `file` (from 1); 0 for none
  std::string path;  // the package file the finding is about, when not `file`
  std::string message;
};

// Checks the package in `packageDir`, which ends with a separator.
std::vector<Finding> CheckPackage(const sys::FileSystem& fs, const std::string& packageDir);

// `FILE:LINE: SEVERITY: message [code]` a line (`FILE: ...` without a line),
// then a summary line. Control characters are escaped.
std::string FormatText(const std::string& package, const std::vector<Finding>& findings);
// One JSON object with the format's version, the counts and the findings.
std::string FormatJson(const std::string& package, const std::vector<Finding>& findings);
// A JSON string literal; invalid UTF-8 becomes U+FFFD so the output stays valid.
std::string JsonString(std::string_view utf8);
// Text safe for a terminal: control characters (C0, DEL, C1) and bytes that
// are not UTF-8 become \xNN or \u00NN; everything else stays.
std::string Printable(std::string_view utf8);

// The JSON format's version; raised when a change would break a script.
constexpr int kJsonVersion = 2;

// The whole program: arguments (UTF-8, without the program's name) to output.
struct Outcome {
  int exitCode = 0;  // 0 no error, 1 errors or too many warnings, 2 could not run
  std::string out;
  std::string err;
};
Outcome Run(const sys::FileSystem& fs, const std::vector<std::string>& args);

}  // namespace check
