/*
 * Turns I/O error codes into the German texts an InOutError carries. A code without a text of its
 * own gets the generic wording with its number.
 */
#include "sys/Errors.h"

namespace sys {

std::string InOutErrorText(unsigned code) {
  switch (code) {
    case kErrorFileNotFound:
      return "Datei nicht gefunden";
    case kErrorPathNotFound:
      return "Ungültiger Dateiname";
    case kErrorTooManyOpenFiles:
      return "Zu viele Dateien geöffnet";
    case kErrorAccessDenied:
      return "Dateizugriff verweigert";
    case 100:
      return "Lesen nach Dateiende (EOF)";
    case 101:
      return "Kapazität der Diskette/Festplatte erschöpft";
    case 106:
      return "Ungültige numerische Eingabe";
    default:
      return "I/O-Fehler " + std::to_string(code);
  }
}

// The text is fixed from the code at construction, so what() and code() always agree.
InOutError::InOutError(unsigned code) : Error(InOutErrorText(code)), code_(code) {}

}  // namespace sys
