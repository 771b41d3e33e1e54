/*
 * Holds every log line in four languages as a constant table of C strings, one row per LogSlot,
 * and hands them out as std::string. The rows must follow the enum's order, which a static_assert
 * checks at compile time. LogText copies the table once into a language-by-slot array of strings
 * on its first call, then returns references into it. The LogWhy rows are sentence fragments,
 * lowercase and without a full stop, that are filled into the %1 of LogTableWhole.
 */
#include "i18n/LogTexts.h"

#include <array>

namespace i18n {
namespace {

// One table row: the slot it is for, checked against its position, and its text in each language.
struct LogTexts {
  LogSlot slot;
  // LogText indexes this array with the language's value, so the columns must follow the Language
  // order.
  const char* text[kLanguageCount];  // deutsch, english, cesky, francais
};

// French apostrophes are U+00B4, as in the wizard's other texts.
constexpr LogTexts kTable[kLogSlotCount] = {
    {LogStart,
     {"Quorrel %1 gestartet", "Quorrel %1 started", "Quorrel %1 spuštěn", "Quorrel %1 démarré"}},
    {LogPackage,
     {"Paket: %1 (%2 von %3)", "Package: %1 (%2 by %3)", "Balíček: %1 (%2 od %3)",
      "Paquet : %1 (%2 par %3)"}},
    {LogFolder, {"Spielordner: %1", "Game folder: %1", "Adresář hry: %1", "Répertoire du jeu : %1"}},
    {LogCar, {"Ersetzt wird: %1", "Replacing: %1", "Nahrazuje se: %1", "Remplacée : %1"}},
    {LogOptions, {"Optionen: %1", "Options: %1", "Volby: %1", "Options : %1"}},
    {LogSaved,
     {"Gesichert: %1 als %2", "Saved: %1 as %2", "Zálohováno: %1 jako %2",
      "Sauvegardé : %1 en %2"}},
    {LogInstalled, {"Installiert: %1", "Installed: %1", "Nainstalováno: %1", "Installé : %1"}},
    {LogUnsaved,
     {"Ohne Sicherung ersetzt: %1", "Replaced without a saved copy: %1",
      "Nahrazeno bez zálohy: %1", "Remplacé sans sauvegarde : %1"}},
    {LogFailed,
     {"Fehlgeschlagen: %1 (%2)", "Failed: %1 (%2)", "Selhalo: %1 (%2)", "Échec : %1 (%2)"}},
    {LogRecorded,
     {"Als Installation %1 in %2 aufgezeichnet", "Recorded as installation %1 in %2",
      "Zaznamenáno jako instalace %1 v %2", "Enregistrée comme installation %1 dans %2"}},
    {LogEarlier,
     {"Eine abgebrochene Installation (%1) wurde zuerst rückgängig gemacht",
      "An installation that was cut off (%1) was undone first",
      "Přerušená instalace (%1) byla nejprve vrácena zpět",
      "Une installation interrompue (%1) a d´abord été annulée"}},
    {LogResult,
     {"Ergebnis: %1 (Exit-Code %2)", "Result: %1 (exit code %2)", "Výsledek: %1 (návratový kód %2)",
      "Résultat : %1 (code de sortie %2)"}},
    {LogWhere,
     {"Protokoll: %1", "Log: %1", "Protokol: %1", "Journal : %1"}},
    {LogTableMerged,
     {"vehicles.bin: Nur die Fahrdaten von %1 wurden ersetzt, alle anderen Fahrzeuge bleiben, wie sie sind.",
      "vehicles.bin: only the handling of %1 was replaced, every other car stays as it was.",
      "vehicles.bin: nahrazeny byly jen jízdní vlastnosti vozu %1, ostatní vozy zůstaly beze změny.",
      "vehicles.bin : seule la conduite de %1 a été remplacée, les autres véhicules restent inchangés."}},
    {LogTableWhole,
     {"Die ganze vehicles.bin wurde ersetzt, weil %1.",
      "The whole vehicles.bin was replaced, because %1.",
      "Celý vehicles.bin byl nahrazen, protože %1.",
      "Tout le fichier vehicles.bin a été remplacé, car %1."}},
    {LogTableInvalid,
     {"Die vehicles.bin des Pakets wurde nicht eingebunden: Das Spiel kann sie nicht lesen (%1).",
      "The package's vehicles.bin was not integrated: the game cannot read it (%1).",
      "vehicles.bin z balíčku nebyl instalován: hra ho nedokáže přečíst (%1).",
      "Le vehicles.bin du paquet n´a pas été intégré : le jeu ne peut pas le lire (%1)."}},
    {LogTableUnchanged,
     {"Die vehicles.bin des Pakets ist die des Spiels: Es gab nichts einzubinden.",
      "The package's vehicles.bin is the game's own: there was nothing to integrate.",
      "vehicles.bin z balíčku je shodný s originálem hry: nebylo co instalovat.",
      "Le vehicles.bin du paquet est celui du jeu : il n´y avait rien à intégrer."}},
    {LogWhyNoOriginal,
     {"keine Original-vehicles.bin zum Vergleich gesichert ist",
      "no saved original was there to compare it with",
      "není uložen originální vehicles.bin k porovnání",
      "aucun vehicles.bin d´origine n´a été sauvegardé pour la comparaison"}},
    {LogWhyOriginalInvalid,
     {"die Original-vehicles.bin des Spiels nicht lesbar ist",
      "the game's own vehicles.bin cannot be read",
      "originální vehicles.bin hry nelze přečíst",
      "le vehicles.bin d´origine du jeu est illisible"}},
    {LogWhyPlayerInvalid,
     {"die vehicles.bin im Spielordner nicht lesbar ist",
      "the vehicles.bin in the game folder cannot be read",
      "vehicles.bin v adresáři hry nelze přečíst",
      "le vehicles.bin du répertoire du jeu est illisible"}},
    {LogWhySeveral,
     {"die Tabelle des Pakets mehr als ein Fahrzeug ändert",
      "the package's table changes more than one car",
      "tabulka balíčku mění více než jedno vozidlo",
      "la table du paquet modifie plus d´un véhicule"}},
    {LogWhyNoCarRecord,
     {"das gewählte Fahrzeug in der Tabelle keinen Eintrag hat",
      "the car you chose has no entry in the table",
      "zvolené vozidlo nemá v tabulce žádný záznam",
      "le véhicule choisi n´a pas d´entrée dans la table"}},
};

// Evaluated by the compiler: true only when row i names slot i for every slot, so a row left out,
// added or moved breaks the build instead of shifting every later text.
constexpr bool InSlotOrder() {
  for (int i = 0; i < kLogSlotCount; ++i) {
    if (kTable[i].slot != i) return false;
  }
  return true;
}
static_assert(InSlotOrder(), "the table is in slot order");

}  // namespace

const std::string& LogText(Language language, LogSlot slot) {
  // Built on first use as a function-local static, which C++ initialises once even when several
  // threads call; every later call only indexes it, and the references returned stay valid until
  // the program ends.
  static const auto texts = [] {
    std::array<std::array<std::string, kLogSlotCount>, kLanguageCount> t;
    for (int l = 0; l < kLanguageCount; ++l)
      for (int s = 0; s < kLogSlotCount; ++s) t[l][s] = kTable[s].text[l];
    return t;
  }();
  // A language out of range falls back to German and a slot out of range to LogStart, so the
  // lookup never reads past the arrays; language 7 with LogResult, for example, gives the German
  // result line.
  const int l = language >= 0 && language < kLanguageCount ? language : kDeutsch;
  const int s = slot >= 0 && slot < kLogSlotCount ? slot : LogStart;
  return texts[l][s];
}

}  // namespace i18n
