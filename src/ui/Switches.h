// The command line of quorrel.exe: nothing starts the wizard, /restore
// "<game folder>" the restore window (as Windows' list of programs does),
// and /SILENT or /VERYSILENT a run without the wizard that scripts start:
//
//   /SILENT /VERYSILENT /SUPPRESSMSGBOXES      no value
//   /DIR= /CAR= /LANG= /COLOR= /MODEL= /LOG=   a value, quoted when it has blanks
//   /SOUNDS= /VEHICLES= /BACKUP=               yes/no, 1/0 or true/false
//   /RESTORE="<game folder>"                   undo that folder's newest installation
//
// Switches are read without regard to letter case, in any order, each at
// most once, and always with "=" (a value in the next argument is not one);
// only /restore also takes its folder from the arguments after it, as it
// always has. A value's blanks need no quotes: the words after it up to the
// next that starts with "/" belong to it, so that "C:\Games\Mafia\" (whose
// closing backslash escaped the quote and took the rest of the line into
// it) is read as meant.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "i18n/Texts.h"

struct Switches {
  // Install and Restore run without the wizard.
  enum class Run { Wizard, RestoreWindow, Install, Restore };
  Run run = Run::Wizard;
  bool silent = false, verySilent = false, suppressBoxes = false;
  // Empty: not given. Values are trimmed of blanks around them; folders and
  // files are taken as given otherwise (the runner checks them).
  std::string dir, log, color, model;
  // Restore: the folder to undo in; RestoreWindow: the window's folder, empty
  // when /restore came alone (the window then asks for one).
  std::string restoreFolder;
  int carRow = -1;    // a car row of the catalogue; -1: not given
  int language = -1;  // an i18n::Language; -1: not given
  std::optional<bool> sounds, vehicles, backup;
};

struct SwitchError {
  enum Why {
    kUnknown,          // not a switch, or one the program does not know
    kRepeated,         // the second of a switch given twice
    kMissingValue,     // no "=", or nothing after it
    kUnexpectedValue,  // "=" after a switch that takes no value
    kBadYesNo,
    kBadLanguage,
    kBadFileName,  // /COLOR or /MODEL with a folder, a drive, dots or a device
    kNoSuchCar,
    kCarHeading,    // a heading of the car list, not a car
    kCarAmbiguous,  // names cars that differ in what they replace
    kNeedsSilent,   // a switch other than /restore without /SILENT or /VERYSILENT
    kConflict,      // two switches that cannot go together
  };
  Why why = kUnknown;
  std::string argument;  // as given (joined again where its blanks split it)
  // kMissingValue, kUnexpectedValue: the switch's name, such as "/DIR";
  // kConflict: the earlier of the two switches, as given.
  std::string detail;
  std::vector<int> rows;  // kCarAmbiguous: the catalogue rows the name could mean
};

// Reads `args` as sys::SplitCommandLine gives them (the program's name
// first; an empty argument says nothing). Returns false with `error` naming
// the first problem, and `out` holding nothing but what tells how to say
// it, wherever it stands: the language of a readable /LANG, /SILENT,
// /VERYSILENT, /SUPPRESSMSGBOXES and the first /LOG= value:
//   - in the order given: a word that is no known switch (written with "-"
//     neither), a switch repeated, its value missing, unwanted or wrong;
//   - /SILENT with /VERYSILENT;
//   - any switch but /restore without /SILENT or /VERYSILENT (they do not
//     pre-fill the wizard: a script gets its error rather than a window);
//   - /RESTORE or /restore with /SILENT or /VERYSILENT and /DIR, /CAR,
//     /COLOR, /MODEL, /SOUNDS, /VEHICLES or /BACKUP.
// /SILENT or /VERYSILENT make it Install, or Restore with /RESTORE= or
// /restore and a folder; /LANG, /LOG and /SUPPRESSMSGBOXES go with both.
// Whether an installation has all it needs (a folder, a car) is not checked
// here. /CAR takes a car's text in the car list in any of the four
// languages, as CarRowOfName reads it.
bool ParseSwitches(const std::vector<std::string>& args, Switches& out, SwitchError& error);

// The row of `rows` (the catalogue's, for /CAR) whose text in any language
// is `name`, with letter case and blanks around ignored. Rows it names in
// several languages are one; rows with the same text and the same targets
// are the first of them. Otherwise -1, with error.why kNoSuchCar,
// kCarHeading, or kCarAmbiguous and error.rows set.
int CarRowOfName(const std::vector<catalogue::Row>& rows, const std::string& name,
                 SwitchError& error);

// The error in `language`, one line, naming the argument.
std::string SwitchErrorText(const SwitchError& error, i18n::Language language);
