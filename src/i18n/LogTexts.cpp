#include "i18n/LogTexts.h"

#include <array>

namespace i18n {
namespace {

struct LogTexts {
  LogSlot slot;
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
};

constexpr bool InSlotOrder() {
  for (int i = 0; i < kLogSlotCount; ++i) {
    if (kTable[i].slot != i) return false;
  }
  return true;
}
static_assert(InSlotOrder(), "the table is in slot order");

}  // namespace

const std::string& LogText(Language language, LogSlot slot) {
  static const auto texts = [] {
    std::array<std::array<std::string, kLogSlotCount>, kLanguageCount> t;
    for (int l = 0; l < kLanguageCount; ++l)
      for (int s = 0; s < kLogSlotCount; ++s) t[l][s] = kTable[s].text[l];
    return t;
  }();
  const int l = language >= 0 && language < kLanguageCount ? language : kDeutsch;
  const int s = slot >= 0 && slot < kLogSlotCount ? slot : LogStart;
  return texts[l][s];
}

}  // namespace i18n
