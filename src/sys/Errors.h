// The two kinds of error that end an event handler and reach the error box.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace sys {

// Windows system error codes the program meets and reports.
enum WinError : unsigned {
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorTooManyOpenFiles = 4,
  kErrorAccessDenied = 5,
  kErrorNotEnoughMemory = 8,
  // Also what the program answers for a record of installations it would
  // not have written, and for a copy that does not read back as written.
  kErrorInvalidData = 13,
  kErrorNotReady = 21,
  kErrorGenFailure = 31,
  kErrorSharingViolation = 32,
  kErrorLockViolation = 33,
  kErrorNotSupported = 50,
  kErrorFileExists = 80,
  kErrorDiskFull = 112,
  kErrorInvalidName = 123,
  kErrorDirNotEmpty = 145,
  // Also a relative folder where the program keeps only full ones.
  kErrorBadPathname = 161,
  kErrorAlreadyExists = 183,
  kErrorFilenameExcedRange = 206,
  kErrorFileTooLarge = 223,
  kErrorDirectory = 267,  // not a folder
  kErrorIoDevice = 1117,
};

// An error shown to the user as it is; the text is UTF-8. Not a
// std::runtime_error: that one keeps its text in a string type of its own,
// and the shipped program would carry a second whole string class for it.
class Error : public std::exception {
 public:
  explicit Error(std::string text) : text_(std::move(text)) {}
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
};

// A fault of the program itself (a design or table that does not add up),
// never of the player's input.
class Fault : public Error {
 public:
  using Error::Error;
};

// An I/O failure carrying the system error code; its text is the German
// wording the game's players have always seen for that code.
class InOutError : public Error {
 public:
  explicit InOutError(unsigned code);
  unsigned code() const { return code_; }

 private:
  unsigned code_;
};

// The German text for an I/O error code ("I/O-Fehler 183" for unlisted ones).
std::string InOutErrorText(unsigned code);

}  // namespace sys
