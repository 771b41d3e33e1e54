/*
 * Parses an installer-style command line in three passes. Words rebuilds the words the runtime
 * split wrongly, Group attaches following words to the switch before them and trims values, and
 * Parse checks each switch, stores it through Take and then picks the run the line asks for.
 * Errors come back as a SwitchError whose reason, argument and detail SwitchErrorText turns into a
 * message in the chosen language. On failure ParseSwitches still keeps the silence flags, the
 * first readable /LANG and the log, so the error can be reported as the script asked.
 */
#include "ui/Switches.h"

#include <cstddef>
#include <iterator>

#include "i18n/ScriptTexts.h"
#include "i18n/UndoTexts.h"
#include "package/Package.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"

namespace {

// The order must match kNames, since a key indexes both kNames and the seen array in Parse.
enum Key {
  kSilent,
  kVerySilent,
  kSuppressBoxes,
  kDir,
  kCar,
  kLang,
  kColor,
  kModel,
  kSounds,
  kVehicles,
  kBackup,
  kLog,
  kRestore,
  kKeyCount
};

constexpr const char* kNames[kKeyCount] = {
    "/SILENT", "/VERYSILENT", "/SUPPRESSMSGBOXES", "/DIR",    "/CAR", "/LANG",   "/COLOR",
    "/MODEL",  "/SOUNDS",     "/VEHICLES",         "/BACKUP", "/LOG", "/RESTORE"};

// Flags take no value; an "=" after one fails in Parse.
bool IsFlag(int key) { return key == kSilent || key == kVerySilent || key == kSuppressBoxes; }

// What only an installation uses.
bool InstallsOnly(int key) {
  return key == kDir || key == kCar || key == kColor || key == kModel || key == kSounds ||
         key == kVehicles || key == kBackup;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The arguments again as the words that were meant. No path holds a quote:
// one in an argument is a closing backslash that escaped its quote, and what
// follows it was split as if still quoted, so its blanks separate again.
std::vector<std::string> Words(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  // args[0] is the program itself and is skipped.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::size_t quote = arg.find('"');
    std::string word = arg.substr(0, quote);
    if (quote == std::string::npos) {
      // An empty argument ("") says nothing, as a script's empty variable.
      if (!word.empty()) words.push_back(word);
      continue;
    }
    for (std::size_t at = quote; at < arg.size(); ++at) {
      if (arg[at] == '"') {
        word += '\\';
      } else if (!IsBlank(arg[at])) {
        word += arg[at];
      } else if (!word.empty()) {
        words.push_back(word);
        word.clear();
      }
    }
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

struct Given {
  int key = -1;  // -1: not a switch the program knows
  std::string argument;
  // Whether the word has an "="; a value may be empty even with one.
  bool hasEquals = false;
  // Offset of the value in argument: just past the "=", or the word's end when there is none.
  std::size_t valueAt = 0;
  std::string value;  // trimmed
};

Given Start(const std::string& word) {
  Given g;
  g.argument = word;
  if (word.empty() || word[0] != '/') return g;
  const std::size_t equals = word.find('=');
  const std::string name = word.substr(0, equals);
  for (int k = 0; k < kKeyCount; ++k)
    if (sys::EqualsIgnoreCase(name, kNames[k])) g.key = k;
  g.hasEquals = equals != std::string::npos;
  // /DIR=C:\x gives 5. A bare /RESTORE gives its length 8; after Group appends " C:\Games", the
  // value becomes "C:\Games".
  g.valueAt = g.hasEquals ? equals + 1 : word.size();
  return g;
}

// The switches, each with the words after it that are not switches: the
// blanks of an unquoted value, or the folder after /restore.
std::vector<Given> Group(const std::vector<std::string>& words) {
  std::vector<Given> given;
  for (const std::string& word : words) {
    // A word joins the switch before it only if it is no switch itself and that switch is known,
    // takes a value, and has an "=" or is /RESTORE: "/DIR=C:\My" and "Games" become "/DIR=C:\My
    // Games". Words after an unknown switch stand alone and fail on their own.
    const bool continues = !word.empty() && word[0] != '/' && !given.empty() &&
                           given.back().key >= 0 && !IsFlag(given.back().key) &&
                           (given.back().hasEquals || given.back().key == kRestore);
    if (continues) {
      given.back().argument += ' ' + word;
    } else {
      given.push_back(Start(word));
    }
  }
  for (Given& g : given) {
    // Only known switches get a value; "/DIR=" followed by "C:\x" gives "/DIR= C:\x", trimmed to
    // "C:\x".
    if (g.key >= 0) g.value = sys::TrimBlanks(std::string_view(g.argument).substr(g.valueAt));
  }
  return given;
}

std::optional<bool> YesNo(const std::string& value) {
  const std::string v = sys::AsciiLower(value);
  // Case is ignored: YES, 1 and True all mean true; anything else is no answer.
  if (v == "yes" || v == "1" || v == "true") return true;
  if (v == "no" || v == "0" || v == "false") return false;
  return std::nullopt;
}

int LanguageOf(const std::string& value) {
  static const struct {
    const char* name;
    i18n::Language language;
  } kLanguages[] = {
      {"deutsch", i18n::kDeutsch},   {"de", i18n::kDeutsch},        {"english", i18n::kEnglish},
      {"en", i18n::kEnglish},        {"cesky", i18n::kCesky},       {"cs", i18n::kCesky},
      {"česky", i18n::kCesky},       {"francais", i18n::kFrancais}, {"fr", i18n::kFrancais},
      {"français", i18n::kFrancais},
  };
  // The value is case-folded and compared with the lowercase names; no match gives -1.
  const std::string folded = sys::FoldCase(value);
  for (const auto& l : kLanguages)
    if (folded == l.name) return l.language;
  return -1;
}

// A name inside the package's folder: no folder, no drive or stream, not
// only dots (Windows trims "..." to ".."), no device.
bool IsPlainFileName(const std::string& name) {
  // "..." and ". ." fail the second test, as they hold nothing but dots and blanks.
  return name.find_first_of("\\/") == std::string::npos &&
         name.find_first_not_of(". ") != std::string::npos &&
         package::FaultOf(name) == package::NameFault::kNone;
}

bool SameTargets(const catalogue::Targets& a, const catalogue::Targets& b) {
  if (a.TargetModel1 != b.TargetModel1 || a.TargetModel2 != b.TargetModel2 ||
      a.TargetModel3 != b.TargetModel3)
    return false;
  // Sounds() gives pointers; the sounds are compared by what they point to, pair by pair.
  const auto as = a.Sounds(), bs = b.Sounds();
  for (std::size_t i = 0; i < as.size(); ++i)
    if (*as[i] != *bs[i]) return false;
  return true;
}

bool Fail(SwitchError& error, SwitchError::Why why, const std::string& argument,
          const std::string& detail = "") {
  // Resets the whole error, so rows left from an earlier car lookup do not linger.
  error = SwitchError();
  error.why = why;
  error.argument = argument;
  error.detail = detail;
  return false;
}

// Reads one switch's value into `out`.
bool Take(const Given& g, Switches& out, SwitchError& error) {
  switch (g.key) {
    case kSilent:
      out.silent = true;
      return true;
    case kVerySilent:
      out.verySilent = true;
      return true;
    case kSuppressBoxes:
      out.suppressBoxes = true;
      return true;
    case kDir:
      out.dir = g.value;
      return true;
    case kLog:
      out.log = g.value;
      return true;
    case kRestore:
      out.restoreFolder = g.value;
      return true;
    case kColor:
    case kModel:
      if (!IsPlainFileName(g.value)) return Fail(error, SwitchError::kBadFileName, g.argument);
      (g.key == kColor ? out.color : out.model) = g.value;
      return true;
    case kSounds:
    case kVehicles:
    case kBackup: {
      const std::optional<bool> yes = YesNo(g.value);
      if (!yes) return Fail(error, SwitchError::kBadYesNo, g.argument);
      (g.key == kSounds ? out.sounds : g.key == kVehicles ? out.vehicles : out.backup) = yes;
      return true;
    }
    case kLang:
      out.language = LanguageOf(g.value);
      if (out.language < 0) return Fail(error, SwitchError::kBadLanguage, g.argument);
      return true;
    case kCar:
      out.carRow = CarRowOfName(catalogue::CarCatalogue(), g.value, error);
      if (out.carRow < 0) {
        // CarRowOfName already set why and rows; only the argument is added here.
        error.argument = g.argument;
        return false;
      }
      return true;
    default:
      return Fail(error, SwitchError::kUnknown, g.argument);
  }
}

// The language of the first readable /LANG, wherever it stands.
int LanguageGiven(const std::vector<Given>& given) {
  for (const Given& g : given)
    if (g.key == kLang && LanguageOf(g.value) >= 0) return LanguageOf(g.value);
  return -1;
}

// ParseSwitches on the switches it has grouped.
bool Parse(const std::vector<Given>& given, Switches& out, SwitchError& error) {
  // Each entry points into given, so comparing two pointers tells which switch came first.
  const Given* seen[kKeyCount] = {};
  for (const Given& g : given) {
    if (g.key < 0) return Fail(error, SwitchError::kUnknown, g.argument);
    // A switch given twice fails even with the same value: /SILENT /silent.
    if (seen[g.key]) return Fail(error, SwitchError::kRepeated, g.argument);
    seen[g.key] = &g;
    if (IsFlag(g.key) && g.hasEquals)
      return Fail(error, SwitchError::kUnexpectedValue, g.argument, kNames[g.key]);
    // /restore alone opens the window on no folder.
    const bool valueMayBeEmpty = IsFlag(g.key) || (g.key == kRestore && !g.hasEquals);
    if (!valueMayBeEmpty && g.value.empty())
      return Fail(error, SwitchError::kMissingValue, g.argument, kNames[g.key]);
    if (!Take(g, out, error)) return false;
  }

  if (seen[kSilent] && seen[kVerySilent]) {
    // The later switch is reported and the earlier one named: /SILENT /VERYSILENT reports
    // /VERYSILENT against /SILENT.
    const bool silentFirst = seen[kSilent] < seen[kVerySilent];
    const Given* earlier = silentFirst ? seen[kSilent] : seen[kVerySilent];
    const Given* later = silentFirst ? seen[kVerySilent] : seen[kSilent];
    return Fail(error, SwitchError::kConflict, later->argument, earlier->argument);
  }
  const bool unattended = out.silent || out.verySilent;
  const Given* restore = seen[kRestore];
  // Without /SILENT or /VERYSILENT only the bare /RESTORE may be given; any other switch, even
  // /SUPPRESSMSGBOXES or /LOG, fails as kNeedsSilent. An empty line opens the wizard.
  if (!unattended) {
    for (const Given& g : given) {
      // The restore window's own form, as Windows' list of programs starts it.
      if (g.key == kRestore && !g.hasEquals) continue;
      return Fail(error, SwitchError::kNeedsSilent, g.argument);
    }
    out.run = restore ? Switches::Run::RestoreWindow : Switches::Run::Wizard;
    return true;
  }
  if (!restore) {
    out.run = Switches::Run::Install;
    return true;
  }
  // An unattended restore needs a folder, after "=" or as the words after /RESTORE.
  if (out.restoreFolder.empty())
    return Fail(error, SwitchError::kMissingValue, restore->argument, kNames[kRestore]);
  for (const Given& g : given) {
    if (!InstallsOnly(g.key)) continue;
    // Both point into given, so address order is command-line order; the later one is reported
    // against the earlier one.
    const bool restoreFirst = restore < &g;
    return Fail(error, SwitchError::kConflict, restoreFirst ? g.argument : restore->argument,
                restoreFirst ? restore->argument : g.argument);
  }
  out.run = Switches::Run::Restore;
  return true;
}

}  // namespace

int CarRowOfName(const std::vector<catalogue::Row>& rows, const std::string& name,
                 SwitchError& error) {
  // Compared as the car box compares what is typed (catalogue::RowOfText).
  const std::string wanted = sys::FoldCase(sys::TrimBlanks(name));
  std::vector<int> named;
  // An empty or all-blank name matches nothing and ends as kNoSuchCar.
  for (std::size_t r = 0; r < rows.size() && !wanted.empty(); ++r) {
    for (const std::string& text : rows[r].text) {
      if (sys::FoldCase(sys::TrimBlanks(text)) == wanted) {
        named.push_back(static_cast<int>(r));
        break;
      }
    }
  }
  error = SwitchError();
  if (named.empty()) {
    error.why = SwitchError::kNoSuchCar;
    return -1;
  }
  const catalogue::Row& first = rows[static_cast<std::size_t>(named.front())];
  for (int r : named) {
    const catalogue::Row& row = rows[static_cast<std::size_t>(r)];
    // Several matches are accepted only when all share the first one's kind and targets; the first
    // is then returned.
    if (row.kind != first.kind || !SameTargets(row.targets, first.targets)) {
      error.why = SwitchError::kCarAmbiguous;
      error.rows = named;
      return -1;
    }
  }
  // A match on a heading fails even when it is the only one.
  if (first.kind != catalogue::RowKind::Car) {
    error.why = SwitchError::kCarHeading;
    return -1;
  }
  return named.front();
}

bool ParseSwitches(const std::vector<std::string>& args, Switches& out, SwitchError& error) {
  const std::vector<Given> given = Group(Words(args));
  // Reset so that nothing from an earlier call remains.
  out = Switches();
  if (Parse(given, out, error)) return true;
  // What tells how to say why: a script that asked for no box and a log
  // gets no box and its log, whatever else the line got wrong.
  out = Switches();
  // Reset again so nothing half-parsed survives; only what governs how the error is reported is
  // taken, from every switch, valid or not.
  out.language = LanguageGiven(given);
  for (const Given& g : given) {
    if (g.key == kSilent) out.silent = true;
    if (g.key == kVerySilent) out.verySilent = true;
    if (g.key == kSuppressBoxes) out.suppressBoxes = true;
    // The first /LOG with a non-empty value is kept.
    if (g.key == kLog && g.hasEquals && out.log.empty()) out.log = g.value;
  }
  return false;
}

std::string SwitchErrorText(const SwitchError& error, i18n::Language language) {
  constexpr i18n::ScriptSlot kSlots[] = {
      i18n::ScriptUnknown,         i18n::ScriptRepeated,    i18n::ScriptMissingValue,
      i18n::ScriptUnexpectedValue, i18n::ScriptBadYesNo,    i18n::ScriptBadLanguage,
      i18n::ScriptBadFileName,     i18n::ScriptNoSuchCar,   i18n::ScriptCarHeading,
      i18n::ScriptCarAmbiguous,    i18n::ScriptNeedsSilent, i18n::ScriptConflict};
  // kSlots is indexed by SwitchError::Why, so its order must follow that enum up to kConflict.
  static_assert(std::size(kSlots) == SwitchError::kConflict + 1, "one text per reason");
  // An unknown language, such as -1 from a bad /LANG, falls back to German.
  if (language < 0 || language >= i18n::kLanguageCount) language = i18n::kDeutsch;
  std::string detail = error.detail;
  if (error.why == SwitchError::kCarAmbiguous) {
    const auto& rows = catalogue::CarCatalogue();
    detail.clear();
    for (int r : error.rows) {
      if (r < 0 || r >= static_cast<int>(rows.size())) continue;
      if (!detail.empty()) detail += "; ";
      // The detail of an ambiguous car lists the matching rows' texts in the message's language,
      // joined by "; ", skipping rows outside the catalogue.
      detail += sys::TrimBlanks(rows[static_cast<std::size_t>(r)].text[language]);
    }
  }
  // A reason out of range shows the text for an unknown switch rather than indexing past kSlots.
  const int why = error.why >= 0 && error.why <= SwitchError::kConflict ? error.why : 0;
  return i18n::Fill(i18n::ScriptText(language, kSlots[why]), {error.argument, detail});
}
