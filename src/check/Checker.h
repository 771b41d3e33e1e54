// The package checker: reads a package folder the way the wizard does and
// says what will go wrong for players. It never writes.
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
  std::string file;  // path inside the package, backslashes; empty for none
  int line = 0;      // setup.ini line (from 1); 0 for none
  std::string message;
};

// Checks the package in `packageDir`, which ends with a separator.
std::vector<Finding> CheckPackage(const sys::FileSystem& fs, const std::string& packageDir);

// `error|warning: FILE[:LINE]: message [code]` a line, then a summary line.
std::string FormatText(const std::string& package, const std::vector<Finding>& findings);
// One JSON object with the counts and the findings.
std::string FormatJson(const std::string& package, const std::vector<Finding>& findings);
// A JSON string literal; invalid UTF-8 becomes U+FFFD so the output stays valid.
std::string JsonString(std::string_view utf8);

// The whole program: arguments (UTF-8, without the program's name) to output.
struct Outcome {
  int exitCode = 0;  // 0 no error, 1 errors, 2 could not run
  std::string out;
  std::string err;
};
Outcome Run(const sys::FileSystem& fs, const std::vector<std::string>& args);

}  // namespace check
