/*
 * Holds the reasons a command line can be refused, each in the four languages, and hands out one
 * text by language and reason. The table is a compile-time array whose position is the slot's
 * value, so ScriptText is a plain index with no copying. A compile-time check keeps each line at
 * the index of its own slot. An unknown language falls back to deutsch and an unknown slot gives
 * an empty text. The %1 and %2 markers are left in place for the caller to fill.
 */
#include "i18n/ScriptTexts.h"

namespace i18n {
namespace {

// One table line. Its slot is read only by InSlotOrder, to check that the line sits at that slot's
// index; ScriptText reads a text by position alone.
struct ScriptTexts {
  ScriptSlot slot;
  // Indexed by Language's value, from kDeutsch = 0 to kFrancais = 3, so the order of the four
  // texts must follow that enum.
  const char* text[kLanguageCount];  // deutsch, english, cesky, francais
};

// The switches' names and the example values stay as they are typed. French
// apostrophes are U+00B4, as in the wizard's other texts.
constexpr ScriptTexts kTable[kScriptSlotCount] = {
    {ScriptUnknown,
     {"„%1“ ist kein bekannter Schalter.", "\"%1\" is not a known switch.",
      "„%1“ není známý přepínač.", "« %1 » n´est pas une option connue."}},
    {ScriptRepeated,
     {"„%1“ ist doppelt angegeben; jeder Schalter darf nur einmal vorkommen.",
      "\"%1\" is given twice; each switch may be given only once.",
      "„%1“ je uveden dvakrát; každý přepínač smí být uveden jen jednou.",
      "« %1 » figure deux fois ; chaque option ne peut être indiquée qu´une seule fois."}},
    {ScriptMissingValue,
     {"Bei „%1“ fehlt der Wert. Bitte geben Sie ihn nach einem Gleichheitszeichen an: %2=\"…\".",
      "The value of \"%1\" is missing. Please give it after an equals sign: %2=\"…\".",
      "U „%1“ chybí hodnota. Uveďte ji prosím za rovnítkem: %2=\"…\".",
      "La valeur de « %1 » manque. Veuillez l´indiquer après un signe égal : %2=\"…\"."}},
    {ScriptUnexpectedValue,
     {"„%1“ ist nicht zulässig: %2 steht ohne Wert.", "\"%1\" is not allowed: %2 takes no value.",
      "„%1“ není přípustné: přepínač %2 se píše bez hodnoty.",
      "« %1 » n´est pas admis : %2 s´écrit sans valeur."}},
    {ScriptBadYesNo,
     {"„%1“: Bitte geben Sie yes oder no an (oder 1 und 0, true und false).",
      "\"%1\": please give yes or no (or 1 and 0, true and false).",
      "„%1“: uveďte prosím yes nebo no (nebo 1 a 0, true a false).",
      "« %1 » : veuillez indiquer yes ou no (ou 1 et 0, true et false)."}},
    {ScriptBadLanguage,
     {"„%1“: Diese Sprache gibt es nicht. Möglich sind deutsch, english, cesky und francais "
      "(oder de, en, cs, fr).",
      "\"%1\": there is no such language. The languages are deutsch, english, cesky and francais "
      "(or de, en, cs, fr).",
      "„%1“: takový jazyk neexistuje. Možné jsou deutsch, english, cesky a francais (nebo de, "
      "en, cs, fr).",
      "« %1 » : cette langue n´existe pas. Les langues possibles sont deutsch, english, cesky et "
      "francais (ou de, en, cs, fr)."}},
    {ScriptBadFileName,
     {"„%1“: Bitte geben Sie nur den Namen einer Datei des Pakets an, ohne Ordner und Laufwerk.",
      "\"%1\": please give only the name of a file of the package, without folder or drive.",
      "„%1“: uveďte prosím jen název souboru z balíčku, bez složky a jednotky.",
      "« %1 » : veuillez indiquer seulement le nom d´un fichier du paquet, sans dossier ni "
      "lecteur."}},
    {ScriptNoSuchCar,
     {"„%1“: Kein Auto der Autoliste heißt so.", "\"%1\": no car of the car list has that name.",
      "„%1“: žádné auto v seznamu aut se tak nejmenuje.",
      "« %1 » : aucune voiture de la liste ne porte ce nom."}},
    {ScriptCarHeading,
     {"„%1“ ist eine Überschrift der Autoliste; bitte wählen Sie eines der Autos darunter.",
      "\"%1\" is a heading of the car list; please choose one of the cars under it.",
      "„%1“ je nadpis v seznamu aut; vyberte prosím jedno z aut pod ním.",
      "« %1 » est un titre de la liste des voitures ; veuillez choisir l´une des voitures en "
      "dessous."}},
    {ScriptCarAmbiguous,
     {"„%1“ passt auf mehrere Autos der Autoliste: %2. Bitte geben Sie einen Namen an, der nur "
      "eines davon meint.",
      "\"%1\" names several cars of the car list: %2. Please give a name that means only one of "
      "them.",
      "„%1“ odpovídá více autům ze seznamu: %2. Uveďte prosím název, který označuje jen jedno "
      "z nich.",
      "« %1 » désigne plusieurs voitures de la liste : %2. Veuillez indiquer un nom qui n´en "
      "désigne qu´une seule."}},
    {ScriptNeedsSilent,
     {"„%1“ wirkt nur zusammen mit /SILENT oder /VERYSILENT.",
      "\"%1\" only works together with /SILENT or /VERYSILENT.",
      "„%1“ funguje jen společně s /SILENT nebo /VERYSILENT.",
      "« %1 » ne fonctionne qu´avec /SILENT ou /VERYSILENT."}},
    {ScriptConflict,
     {"„%1“ und „%2“ können nicht zusammen angegeben werden.",
      "\"%1\" and \"%2\" cannot be given together.", "„%1“ a „%2“ nelze uvést společně.",
      "« %1 » et « %2 » ne peuvent pas être indiqués ensemble."}},
    {ScriptNoFolder,
     {"Kein Mafia-Ordner angegeben (/DIR=) und keiner gefunden.",
      "No Mafia folder was given (/DIR=) and none was found.",
      "Nebyl zadán adresář Mafie (/DIR=) a žádný nebyl nalezen.",
      "Aucun répertoire Mafia indiqué (/DIR=) et aucun trouvé."}},
    {ScriptNoCar,
     {"Kein zu ersetzendes Auto angegeben (/CAR=).", "No car to replace was given (/CAR=).",
      "Nebylo zadáno auto k nahrazení (/CAR=).", "Aucune voiture à remplacer indiquée (/CAR=)."}},
    {ScriptNoColour,
     {"Das Paket hat keine Farbe „%1“.", "The package has no colour \"%1\".",
      "Balíček nemá barvu „%1“.", "Le paquet n´a pas de couleur « %1 »."}},
    {ScriptNoModel,
     {"Das Paket hat kein Modell „%1“.", "The package has no model \"%1\".",
      "Balíček nemá model „%1“.", "Le paquet n´a pas de modèle « %1 »."}},
    {ScriptFolderMissing,
     {"Den Ordner %1 gibt es nicht; ohne Rückfrage wird keiner angelegt.",
      "The folder %1 does not exist; none is created without asking.",
      "Adresář %1 neexistuje; bez dotazu se žádný nevytváří.",
      "Le répertoire %1 n´existe pas ; aucun n´est créé sans demander."}},
    {ScriptNotTheGame,
     {"Im Ordner %1 scheint Mafia nicht installiert zu sein; es wurde nichts geschrieben.",
      "Mafia does not seem to be installed in the folder %1; nothing was written.",
      "V adresáři %1 zřejmě není Mafia nainstalována; nic nebylo zapsáno.",
      "Mafia ne semble pas installé dans le répertoire %1 ; rien n´a été écrit."}},
    {ScriptRelative,
     {"%1 ist kein vollständiger Pfad (mit Laufwerk).", "%1 is not a full path (with its drive).",
      "%1 není úplná cesta (s jednotkou).", "%1 n´est pas un chemin complet (avec son lecteur)."}},
};

// Evaluated at compile time by comparing each line's slot with its position. If the table is
// shorter than kScriptSlotCount, its last lines are zero-filled with slot 0, so the check fails at
// the first of them. More lines than slots do not compile at all. Reordering the enum or the table
// therefore breaks the build instead of showing a wrong text.
constexpr bool InSlotOrder() {
  for (int i = 0; i < kScriptSlotCount; ++i) {
    if (kTable[i].slot != i) return false;
  }
  return true;
}
static_assert(InSlotOrder(), "one table line per slot, in slot order");

}  // namespace

// Returns a pointer into the table's string literals, which last for the whole run. Example:
// ScriptText(kEnglish, ScriptNoCar) gives "No car to replace was given (/CAR=).".
const char* ScriptText(Language language, ScriptSlot slot) {
  // An enum variable can hold any int, for example after a cast, so the slot is range-checked. One
  // outside the table gives the empty literal.
  if (slot < 0 || slot >= kScriptSlotCount) return "";
  // An out-of-range language reads the deutsch column, so ScriptText(Language(7), ScriptNoCar)
  // returns the German line.
  const int l = language >= 0 && language < kLanguageCount ? language : kDeutsch;
  return kTable[slot].text[l];
}

}  // namespace i18n
