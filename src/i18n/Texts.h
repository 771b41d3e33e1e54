// The four interface languages and their built-in texts (UTF-8).
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace i18n {

enum Language { kDeutsch = 0, kEnglish = 1, kCesky = 2, kFrancais = 3, kLanguageCount = 4 };

// The language text slots, in this order.
enum Slot {
  TextBack,
  TextNext,
  TextExit,
  TextExitQuestion,
  TextFinish,
  TextIntro1,
  TextIntro2,
  TextModdedBy,
  TextEmail,
  TextPathPrompt,
  TextPathHint,
  TextBrowse,
  TextCarPrompt,
  TextChoose,
  TextBackupQuestion,
  TextYes,
  TextNo,
  TextColoursLabel,
  TextMissingInfo,
  TextCreateDirQuestion,
  TextDone1,
  TextDone2,
  TextCredits,
  TextSetupError,
  TextSoundsQuestion,
  TextIntegrateSounds,
  TextBackupSounds,
  TextVehiclesQuestion,
  TextIntegrateVehicles,
  TextBackupVehicles,
  // Heading of the list of files an installation could not write.
  TextInstallFailed,
  kSlotCount
};

using Texts = std::array<std::string, kSlotCount>;

// "deutsch", "english", "cesky", "francais".
const char* LanguageName(Language language);

// The language of such a name; deutsch for any other text.
Language LanguageFromName(const std::string& name);

// Every slot's text in that language.
const Texts& TextsOf(Language language);

// Why a file could not be installed, for a Windows error code, in that
// language (a missing source, access denied, a full disk, or the bare code).
// Codes 2 and 3 name the source unless `sourceMissing` is false, when they
// mean a missing folder on the destination's side.
std::string FailureReason(Language language, unsigned code, bool sourceMissing = true);

// ---- Why setup.ini was refused (the error page) ----

// What is wrong with a name on a line of setup.ini.
enum class RefusedName { kAbsolute, kDrive, kDots, kDevice };

// The line and why, in that language, such as
// "setup.ini, Zeile 4: „..\x.tga“ enthält „..“ und führt aus dem Ordner heraus."
// A name longer than 60 characters shows its first 59 and "…".
std::string SetupNameRefused(Language language, std::size_t line, const std::string& name,
                             RefusedName why);

// ---- A package whose setup.ini lies in a folder below (the error page) ----

// Where setup.ini was found and what to do, in that language, such as
// "setup.ini liegt nicht hier, sondern im Ordner „Astura\“. ..." The folder
// is shown as SetupNameRefused shows a name.
std::string SetupNested(Language language, const std::string& folder);

}  // namespace i18n
