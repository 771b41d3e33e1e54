// The texts of undoing installations: the restore window, its results and
// the line on the "Fertig" page, in the four languages (UTF-8). %1, %2, %3
// stand for what Fill puts in.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "i18n/Texts.h"

namespace i18n {

enum UndoSlot {
  UndoRestore,        // button: undo the newest
  UndoClose,          // button
  UndoListHeading,    // above the list of installations
  UndoListRow,        // %1 car, %2 the catalogue car it replaced, %3 date and time
  UndoNothing,        // %1 game folder
  UndoDone,           // %1 car
  UndoDonePartly,     // %1 car; the list of files left follows
  UndoChanged,        // reasons a file was left alone
  UndoNotSaved,
  UndoCopyLost,
  UndoCopyStays,      // %1 the copy's path
  UndoHeld,           // %1 the file held open
  UndoRefused,        // %1 the record's path, %2 why
  UndoNotARecord,     // why, for a record this program did not write
  UndoRecordNotSaved, // %1 the record's path, %2 why
  UndoChooseFolder,   // when no folder is given
  UndoSavedIn,        // "Fertig": where the replaced files are
  UndoHowTo,          // "Fertig": how to undo
  UndoNothingSaved,   // "Fertig", in place of UndoSavedIn with every backup declined
  UndoInterrupted,    // after a row: the installation was cut off before its end
  UndoFailed,         // %1 the file that could not be put back, %2 why
  UndoFolderLine,     // %1 the game folder the window works on
  UndoTogether,       // %1 the selected row; %2 the newer rows, one per line
  UndoListChanged,    // the record changed between the question and the undo
  UndoOpen,           // button: open the chosen folder
  UndoByCar,          // button: the list by the game's cars
  UndoByInstallation, // button: the list by installation
  UndoCarsHeading,    // above the list by the game's cars
  UndoCarRow,         // %1 the game's car, %2 the car that replaces it, %3 date and time
  UndoFoldersHeading, // above the list of folders with a record
  UndoSavedExcept,    // "Fertig": %1 the files replaced without a copy
  UndoReplacedBy,     // "Waehlen": %1 the car that replaced it, %2 date and time
  kUndoSlotCount
};

const std::string& UndoText(Language language, UndoSlot slot);

// `text` with %1, %2, %3 replaced by the arguments in turn.
// Views, not copies: a call builds no strings for its arguments.
std::string Fill(std::string_view text, std::initializer_list<std::string_view> arguments);

}  // namespace i18n
