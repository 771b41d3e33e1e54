// Why a command line for running without the wizard was refused, in the four
// languages (UTF-8), one line each. %1 is the argument as given; %2 what
// the slot's comment says.
#pragma once

#include "i18n/Texts.h"

namespace i18n {

enum ScriptSlot {
  ScriptUnknown,          // not a switch the program knows
  ScriptRepeated,         // given a second time
  ScriptMissingValue,     // %2 the switch, for the example of how to write it
  ScriptUnexpectedValue,  // %2 the switch that takes none
  ScriptBadYesNo,
  ScriptBadLanguage,
  ScriptBadFileName,  // not a plain file name of the package
  ScriptNoSuchCar,
  ScriptCarHeading,    // a heading of the car list, not a car
  ScriptCarAmbiguous,  // %2 the cars the name could mean
  ScriptNeedsSilent,   // without /SILENT or /VERYSILENT
  ScriptConflict,      // %2 the switch it cannot go with
  // Why a run without the wizard did not install; %1 as the comment says.
  ScriptNoFolder,       // no /DIR, and no game folder found
  ScriptNoCar,          // no /CAR
  ScriptNoColour,       // %1 the /COLOR the package lacks
  ScriptNoModel,        // %1 the /MODEL the package lacks
  ScriptFolderMissing,  // %1 the game folder that is not there
  ScriptNotTheGame,     // %1 a folder without the game
  ScriptRelative,       // %1 a folder that is no full path
  kScriptSlotCount
};

// The table's own text, with no copy kept: at most one is ever shown.
const char* ScriptText(Language language, ScriptSlot slot);

}  // namespace i18n
