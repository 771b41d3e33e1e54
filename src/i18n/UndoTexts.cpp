/*
 * Gives the texts for undoing installations and for notes on saved copies, in four languages, and
 * puts arguments into their %1 to %9 markers. On the first UndoText call, the table is copied into
 * std::string arrays indexed first by language and then by slot, so callers get a lasting
 * reference without a copy. Fill walks a text byte by byte and replaces each marker whose number
 * has an argument, leaving every other % as it is. A slot with markers, such as UndoListRow or
 * UndoFailed, shows its raw %n until it is passed through Fill.
 */
#include "i18n/UndoTexts.h"

#include <array>
#include <vector>

namespace i18n {
namespace {

// One table line. Its slot is read only by InSlotOrder; UndoText reads a text by position.
struct UndoTexts {
  UndoSlot slot;
  // Indexed by Language's value, so the order of the four texts must follow that enum.
  const char* text[kLanguageCount];  // deutsch, english, cesky, francais
};

// French apostrophes are U+00B4, as in the wizard's other texts.
constexpr UndoTexts kTable[kUndoSlotCount] = {
    {UndoRestore, {"Wiederherstellen", "Restore", "Obnovit", "Restaurer"}},
    {UndoClose, {"Schließen", "Close", "Zavřít", "Fermer"}},
    {UndoListHeading,
     {"Installierte Autos, das neueste zuerst:", "Installed cars, the newest first:",
      "Nainstalovaná auta, nejnovější nahoře:", "Voitures installées, la plus récente en tête :"}},
    {UndoListRow,
     {"%3   %1 statt %2", "%3   %1 in place of %2", "%3   %1 místo %2",
      "%3   %1 à la place de %2"}},
    {UndoNothing,
     {"In %1 gibt es nichts wiederherzustellen.", "There is nothing to restore in %1.",
      "V %1 není co obnovit.", "Il n´y a rien à restaurer dans %1."}},
    {UndoDone,
     {"Die Installation von %1 wurde rückgängig gemacht.",
      "The installation of %1 has been undone.", "Instalace %1 byla vrácena zpět.",
      "L´installation de %1 a été annulée."}},
    {UndoDonePartly,
     {"Die Installation von %1 wurde rückgängig gemacht, bis auf folgende Dateien, die "
      "unverändert blieben:",
      "The installation of %1 has been undone, except for the following files, which were left "
      "as they are:",
      "Instalace %1 byla vrácena zpět, kromě těchto souborů, které zůstaly beze změny:",
      "L´installation de %1 a été annulée, sauf pour les fichiers suivants, laissés tels quels :"}},
    {UndoChanged,
     {"seit der Installation verändert", "changed since the installation",
      "od instalace změněn", "modifié depuis l´installation"}},
    {UndoNotSaved,
     {"Original nicht gesichert", "original not saved", "originál nebyl zálohován",
      "original non sauvegardé"}},
    {UndoCopyLost,
     {"Sicherung fehlt oder wurde verändert", "saved copy missing or changed",
      "záloha chybí nebo byla změněna", "sauvegarde manquante ou modifiée"}},
    {UndoCopyStays,
     {"Sicherung bleibt in %1", "saved copy stays in %1", "záloha zůstává v %1",
      "la sauvegarde reste dans %1"}},
    {UndoHeld,
     {"%1 wird gerade verwendet (läuft das Spiel?). Alles bleibt für den nächsten Versuch "
      "erhalten: Beenden Sie das Spiel und klicken Sie erneut auf Wiederherstellen.",
      "%1 is in use (is the game running?). Everything is kept for the next try: close the game "
      "and press Restore again.",
      "%1 se právě používá (běží hra?). Vše zůstává pro další pokus: ukončete hru a klikněte "
      "znovu na Obnovit.",
      "%1 est en cours d´utilisation (le jeu est-il lancé ?). Tout est conservé pour le prochain "
      "essai : fermez le jeu et cliquez à nouveau sur Restaurer."}},
    {UndoRefused,
     {"Die Aufzeichnung %1 kann nicht gelesen werden (%2). Es wurde nichts verändert.",
      "The record %1 cannot be read (%2). Nothing was changed.",
      "Záznam %1 nelze přečíst (%2). Nic nebylo změněno.",
      "Le journal %1 ne peut pas être lu (%2). Rien n´a été modifié."}},
    {UndoNotARecord,
     {"keine gültige Aufzeichnung", "not a valid record", "neplatný záznam",
      "journal non valide"}},
    {UndoRecordNotSaved,
     {"Die Dateien sind wiederhergestellt, aber die Aufzeichnung %1 konnte nicht geschrieben "
      "werden (%2). Klicken Sie erneut auf Wiederherstellen.",
      "The files are back, but the record %1 could not be written (%2). Press Restore again.",
      "Soubory jsou obnoveny, ale záznam %1 nebylo možné zapsat (%2). Klikněte znovu na Obnovit.",
      "Les fichiers sont restaurés, mais le journal %1 n´a pas pu être écrit (%2). Cliquez à "
      "nouveau sur Restaurer."}},
    {UndoChooseFolder,
     {"Bitte wählen Sie den Mafia-Ordner, dessen Autos wiederhergestellt werden sollen.",
      "Please choose the Mafia folder whose cars are to be restored.",
      "Vyberte prosím adresář Mafie, jehož auta se mají obnovit.",
      "Choisissez le répertoire Mafia dont les voitures doivent être restaurées."}},
    {UndoSavedIn,
     {"Ersetzte Dateien sind in install_backup gesichert.",
      "Replaced files are saved in install_backup.",
      "Nahrazené soubory jsou uloženy v install_backup.",
      "Fichiers remplacés sauvegardés dans install_backup."}},
    {UndoHowTo,
     {"Rückgängig: „Mafia cars (Quorrel)“ deinstallieren.",
      "To undo, uninstall \"Mafia cars (Quorrel)\".",
      "Vrácení: odinstalujte „Mafia cars (Quorrel)“.",
      "Pour annuler, désinstallez « Mafia cars (Quorrel) »."}},
    {UndoNothingSaved,
     {"Die ersetzten Originale wurden nicht gesichert.", "The replaced originals were not saved.",
      "Nahrazené originály nebyly zálohovány.",
      "Les originaux remplacés n´ont pas été sauvegardés."}},
    {UndoInterrupted,
     {"(unterbrochen)", "(interrupted)", "(přerušeno)", "(interrompue)"}},
    {UndoFailed,
     {"%1 konnte nicht zurückgeschrieben werden (%2). Es wurde nichts verloren: Die Installation "
      "bleibt eingetragen, und ein neuer Versuch macht dort weiter.",
      "%1 could not be put back (%2). Nothing was lost: the installation stays listed, and "
      "trying again goes on from there.",
      "%1 se nepodařilo vrátit (%2). Nic se neztratilo: instalace zůstává v seznamu a další "
      "pokus bude pokračovat odtud.",
      "%1 n´a pas pu être remis en place (%2). Rien n´a été perdu : l´installation reste dans "
      "la liste, et un nouvel essai reprendra à partir de là."}},
    {UndoFolderLine,
     {"Spielordner: %1", "Game folder: %1", "Adresář hry: %1", "Répertoire du jeu : %1"}},
    {UndoTogether,
     {"%1 kann nur zusammen mit diesen neueren Installationen rückgängig gemacht werden, die "
      "dieselben Dateien ersetzt haben:\n%2\nAlle rückgängig machen, die neueste zuerst?",
      "%1 can only be undone together with these newer installations, which replaced the same "
      "files:\n%2\nUndo them all, the newest first?",
      "%1 lze vrátit zpět jen společně s těmito novějšími instalacemi, které nahradily stejné "
      "soubory:\n%2\nVrátit zpět všechny, nejnovější nejdříve?",
      "%1 ne peut être annulée qu´avec ces installations plus récentes, qui ont remplacé les "
      "mêmes fichiers :\n%2\nLes annuler toutes, la plus récente d´abord ?"}},
    {UndoListChanged,
     {"Die Liste der Installationen hat sich inzwischen geändert. Es wurde nichts verändert; "
      "bitte prüfen Sie die Liste erneut.",
      "The list of installations has changed meanwhile. Nothing was changed; please look at the "
      "list again.",
      "Seznam instalací se mezitím změnil. Nic nebylo změněno; prohlédněte si prosím seznam "
      "znovu.",
      "La liste des installations a changé entre-temps. Rien n´a été modifié ; veuillez "
      "vérifier la liste à nouveau."}},
    {UndoOpen, {"Öffnen", "Open", "Otevřít", "Ouvrir"}},
    {UndoByCar, {"Nach Autos", "By car", "Podle aut", "Par voiture"}},
    {UndoByInstallation,
     {"Nach Installationen", "By installation", "Podle instalací", "Par installation"}},
    {UndoCarsHeading,
     {"Ersetzte Autos des Spiels:", "The game's replaced cars:", "Nahrazená auta hry:",
      "Voitures du jeu remplacées :"}},
    {UndoCarRow,
     {"%1:   %2, %3", "%1:   %2, %3", "%1:   %2, %3", "%1 :   %2, %3"}},
    {UndoFoldersHeading,
     {"Mafia-Ordner mit installierten Autos:", "Mafia folders with installed cars:",
      "Adresáře Mafie s nainstalovanými auty:", "Répertoires Mafia avec des voitures "
      "installées :"}},
    {UndoSavedExcept,
     {"Ohne Sicherung ersetzt: %1", "Replaced without a saved copy: %1",
      "Nahrazeno bez zálohy: %1", "Remplacés sans sauvegarde : %1"}},
    {UndoReplacedBy,
     {"Bereits ersetzt durch %1 (%2).", "Already replaced by %1 (%2).",
      "Již nahrazeno vozem %1 (%2).", "Déjà remplacée par %1 (%2)."}},
};

// Evaluated at compile time. A reordered enum or table, or a zero-filled line left when the table
// has fewer lines than kUndoSlotCount, fails the assertion and stops the build.
constexpr bool InSlotOrder() {
  for (int i = 0; i < kUndoSlotCount; ++i) {
    if (kTable[i].slot != i) return false;
  }
  return true;
}
static_assert(InSlotOrder(), "one table line per slot, in slot order");

}  // namespace

// The strings are built on the first call only and live for the rest of the run, so the returned
// reference may be kept. Example: UndoText(kEnglish, UndoByCar) refers to "By car".
const std::string& UndoText(Language language, UndoSlot slot) {
  static const auto all = [] {
    // Outer index is language and inner index is slot, the transpose of kTable, whose lines are
    // slots.
    std::array<std::array<std::string, kUndoSlotCount>, kLanguageCount> texts;
    for (int l = 0; l < kLanguageCount; ++l) {
      for (int s = 0; s < kUndoSlotCount; ++s) texts[l][s] = kTable[s].text[l];
    }
    return texts;
  }();
  // An out-of-range language reads the deutsch strings.
  const int l = language >= 0 && language < kLanguageCount ? language : kDeutsch;
  // An out-of-range slot falls back to UndoRestore, so a bad slot shows "Restore" in the chosen
  // language rather than reading past the array.
  const int s = slot >= 0 && slot < kUndoSlotCount ? slot : UndoRestore;
  return all[l][s];
}

// Works in one pass and never rescans what it has put in, so an argument that itself holds "%1"
// stays as it is. Only one digit is read, so %10 becomes argument 1 followed by "0". Example: "%3
// %1 in place of %2" with {"A", "B", "C"} gives "C   A in place of B"; "%2" with a single argument
// stays "%2".
std::string Fill(std::string_view text, std::initializer_list<std::string_view> arguments) {
  std::string out;
  // The result is usually close to the text's length, so reserving it spares most reallocations;
  // longer arguments can still grow it.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A % at the very end, or followed by anything other than 1 to 9 (including 0), is copied as
    // it is. With "%%1" the first % stays and the second is replaced, giving "%" followed by
    // argument 1.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      // The digit becomes a zero-based index into arguments: '1' gives 0 and '9' gives 8.
      const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < arguments.size()) {
        out += arguments.begin()[n];
        // Skips the digit as well, since the marker is two bytes and both are consumed.
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace i18n
