// The lines of a run's log, in the four languages (UTF-8). %1, %2, %3 stand
// for what i18n::Fill puts in.
#pragma once

#include <string>

#include "i18n/Texts.h"

namespace i18n {

enum LogSlot {
  LogStart,      // %1 the program's version
  LogPackage,    // %1 the package folder, %2 its car, %3 its author
  LogFolder,     // %1 the game folder
  LogCar,        // %1 the game's car replaced
  LogOptions,    // %1 the choices, as switches
  LogSaved,      // %1 the game file, %2 its copy
  LogInstalled,  // %1 the game file
  LogUnsaved,    // %1 the game file replaced without a copy
  LogFailed,     // %1 the file, %2 why
  LogRecorded,   // %1 the entry's number, %2 the record
  LogEarlier,    // %1 the car of a run cut off earlier, undone first
  LogResult,     // %1 the result, %2 the exit code
  LogWhere,      // %1 the log file: where to read what happened
  // What became of the package's vehicles.bin, in the log and on "Fertig".
  LogTableMerged,     // %1 the name of the one record changed
  LogTableWhole,      // %1 why, one of the LogWhy texts
  LogTableInvalid,    // %1 the field the game would stumble on
  LogTableUnchanged,  // the package's table is the game's own
  LogWhyNoOriginal,
  LogWhyOriginalInvalid,
  LogWhyPlayerInvalid,
  LogWhySeveral,
  LogWhyNoCarRecord,
  kLogSlotCount
};

const std::string& LogText(Language language, LogSlot slot);

}  // namespace i18n
