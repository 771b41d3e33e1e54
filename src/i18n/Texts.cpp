/*
 * Supplies the wizard's fixed texts in four languages and builds the few messages that need a
 * number or a name put in. On first use, the slot table is copied into one array of std::string
 * per language, and TextsOf hands these out by reference. FailureReason maps an error code to a
 * phrase, using a separate phrase when codes 2 and 3 concern the destination. The setup.ini
 * messages pick a template by language, fill its {line}, {name} or {folder} field, and shorten
 * long names to 60 characters. Each function taking a Language, apart from LanguageName, treats an
 * unknown language as deutsch.
 */
#include "i18n/Texts.h"

#include <string>

namespace i18n {
namespace {

// One line of the slot table. Its slot serves only the order check; TextsOf reads the texts by
// position.
struct SlotTexts {
  Slot slot;
  // Indexed by Language's value, so the order of these four texts must follow that enum.
  const char* text[kLanguageCount];  // deutsch, english, cesky, francais
};

// French writing's apostrophe is the acute accent U+00B4 here, as the texts
// have always been shown; "E-Mail:" is the same in deutsch and english.
constexpr SlotTexts kTable[kSlotCount] = {
    {TextBack, {"zurück", "back", "zpet", "Précédent"}},
    {TextNext, {"weiter", "next", "dále", "Suivant"}},
    {TextExit, {"Ende", "exit", "konec", "Annuler"}},
    {TextExitQuestion,
     {"Die Installation wurde noch nicht durchgeführt! Möchten Sie trotzdem beenden?",
      "The installation is incomplete! Do you wish to close this application?",
      "Instalace jeste nebyla provedená! Chcete presto zakoncit?",
      "L´installation n´est pas terminée. Voulez-vous vraiment fermer cette application ?"}},
    {TextFinish, {"Fertigstellen", "finish", "dokoncit", "Terminer"}},
    {TextIntro1,
     {"Dieses Installationsprogramm wird nun folgendes Auto",
      "This setup will install the following car", "Tento program ted nainstaluje tento model",
      "Le programme va installer cette voiture"}},
    {TextIntro2,
     {"auf Ihrer Festplatte installieren:", "on your hard disk:", "na vas harddisk:",
      "sur votre disque dur :"}},
    {TextModdedBy, {"gemoddet von:", "modded by:", "modelovano od:", "Crée par :"}},
    {TextEmail, {"E-Mail:", "E-Mail:", "e-mail:", "E-Mail :"}},
    {TextPathPrompt,
     {"Bitte geben Sie den Pfad des Mafia-Installations-Verzeichnisses an:",
      "Please tell the program the path of your Mafia-directory:",
      "Prosím udejte cestu adresáre Mafie:", "Entrez le chemin de votre répertoire Mafia :"}},
    {TextPathHint,
     {"(Pfad bitte mit einem Backslash abschließen!)", "(End the path with a backslash!)",
      "(cestu prosím s backslashem \"\\\" zakoncit!)", "(Mettez un backslash à la fin du chemin)"}},
    {TextBrowse, {"durchsuchen", "browse", "vyhledat", "Parcourir..."}},
    {TextCarPrompt,
     {"Bitte wählen Sie das zu ersetzende Auto:", "Choose the car you want to replace:",
      "Prosím vyberte auto k nahrazení:", "Choisissez la voiture que vous voulez remplacer :"}},
    {TextChoose, {"Auswahl", "Choose", "výber", "Choisissez dans la liste"}},
    {TextBackupQuestion,
     {"Möchten Sie ein Backup erstellen?", "Create Backup?", "Chcete udelat backup?",
      "Creer une sauvegarde ?"}},
    {TextYes, {"ja", "yes", "ano", "Oui"}},
    {TextNo, {"nein", "no", "ne", "Non"}},
    {TextColoursLabel,
     {"Es stehen verschiedene Farben zur Auswahl:", "There are a few colors you can choose:",
      "Vyberte prosím barvu auta:", "Vous pouvez choisir entre différentes couleurs :"}},
    {TextMissingInfo,
     {"Es sind noch nicht alle Informationen vollständig!", "Some information are missing!",
      "Jeste nejsou vsechny informace doplnené!", "Il manque certaines informations !"}},
    {TextCreateDirQuestion,
     {"Der angegebene Ordner existiert nicht! Soll er erstellt werden?",
      "This directory does not exist! Do you wish to create?", "Udaný adresár neexistuje! Udelat?",
      "Ce répertoire n´existe pas ! Voulez-vous le creer ?"}},
    {TextDone1,
     {"Die Installation wurde erfolgreich durchgeführt.", "Setup has successfully finished.",
      "Instalace byla uspesne provedená.", "L´installation est terminée."}},
    {TextDone2,
     {"Sie können das neue Fahrzeug nun verwenden.", "Now you can use the new car.",
      "Nyní muzete pouzivat to nové vozidlo.", "Vous pouvez utiliser cette nouvelle voiture."}},
    {TextCredits,
     {"Dieses Programm ist in Zusammenarbeit mit Dornik entstanden.",
      "Note: \"Dornik\" helped me with the develpment of this program.",
      "Tento program byl vytvoren v spolupráci s Dornikem.",
      "Note: \"Dornik\" m´a aidé à developper ce programme."}},
    {TextSetupError,
     {"Die Datei setup.ini konnte nicht initialisiert werden!",
      "The file setup.ini could not be opened.", "Soubor setup.ini nemohl být initializován!",
      "Le fichier setup.ini ne peut pas être ouvert."}},
    {TextSoundsQuestion,
     {"Es stehen Sounds zur Verfügung. Möchten Sie diese einbinden?",
      "This package contains sound-files. Do you wish to integrate them?",
      "Zvukove soubory jsou k dispozici. Chcete je nainstalovat?",
      "Cette archive contient des fichiers sons. Voulez-vous les intégrer ?"}},
    {TextIntegrateSounds,
     {"Sounds einbinden", "integrate sounds", "Nainstalovat zvukove soubory", "Intégrer les sons"}},
    {TextBackupSounds,
     {"vorhandene Sounds sichern", "backup real sounds", "zajistit originalni zvuky.",
      "Sauvegarder les sons originaux"}},
    {TextVehiclesQuestion,
     {"Möchten Sie die enthaltene vehicles.bin einbinden?",
      "There is a new vehicles.bin. Do you want to integrate this file?",
      "Chcete instalovat vehicles.bin?",
      "C´est un nouveau fichier vehicle.bin. Voulez-vous intégrer ce fichier ?"}},
    {TextIntegrateVehicles,
     {"vehicles.bin einbinden", "integrate new vehicles.bin", "instalovat vehicles.bin",
      "Intégrer le nouveau vehicles.bin"}},
    {TextBackupVehicles,
     {"vorhandene vehicles.bin sichern als vehicles.bak",
      "save the real vehicles.bin as vehicles.bak",
      "zajistit originalni vehicles.bin jako vehicles.bak",
      "Sauvegarder l´original vehicles.bin en vehicles.bak"}},
    {TextInstallFailed,
     {"Folgende Dateien konnten nicht installiert werden:",
      "The following files could not be installed:", "Tyto soubory nemohly být nainstalovány:",
      "Les fichiers suivants n´ont pas pu être installés :"}},
};

// Evaluated at compile time. A line out of place, or a zero-filled line left by a short table
// (slot 0 at a later index), fails the assertion below and stops the build.
constexpr bool InSlotOrder() {
  for (int i = 0; i < kSlotCount; ++i) {
    if (kTable[i].slot != i) return false;
  }
  return true;
}
static_assert(InSlotOrder(), "one table line per slot, in slot order");

// Indexed by Language's value and shared by LanguageName and LanguageFromName, so a name written
// by one is read back as the same language by the other.
constexpr const char* kNames[kLanguageCount] = {"deutsch", "english", "cesky", "francais"};

// Reasons for the codes a copy fails with in practice; anything else shows
// its number.
struct Reason {
  // The code FailureReason receives. Codes not listed in kReasons fall through to kOtherError.
  unsigned code;
  const char* text[kLanguageCount];
};

// Searched from the top, first match wins. Codes 2 and 3 share a text, and FailureReason uses it
// only when sourceMissing is true.
constexpr Reason kReasons[] = {
    {2,
     {"Quelldatei fehlt", "source file missing", "zdrojový soubor chybí",
      "fichier source manquant"}},
    {3,
     {"Quelldatei fehlt", "source file missing", "zdrojový soubor chybí",
      "fichier source manquant"}},
    {5, {"Zugriff verweigert", "access denied", "prístup odepren", "accès refusé"}},
    {112, {"Datenträger voll", "disk full", "disk je plný", "disque plein"}},
};

// 2 and 3 when the source is there: a folder on the game's side is missing.
constexpr const char* kMissingFolder[kLanguageCount] = {
    "Zielordner fehlt", "destination folder missing", "cílová složka chybí",
    "dossier de destination manquant"};

// FailureReason appends the code in decimal, giving for example "error 1234" in english.
constexpr const char* kOtherError[kLanguageCount] = {"Fehler ", "error ", "chyba ", "erreur "};

// A Language variable can carry any int, for example after a cast. Every array index by language
// below is guarded by this test.
bool Valid(Language language) { return language >= 0 && language < kLanguageCount; }

}  // namespace

// Unlike the other lookups here, an unknown language gives the empty literal rather than the
// deutsch name.
const char* LanguageName(Language language) { return Valid(language) ? kNames[language] : ""; }

// Exact, case-sensitive comparison with the four names. "english" gives kEnglish, while "English"
// or "en" give kDeutsch.
Language LanguageFromName(const std::string& name) {
  for (int l = 0; l < kLanguageCount; ++l)
    if (name == kNames[l]) return static_cast<Language>(l);
  return kDeutsch;
}

// Built on the first call only, and C++ runs a function-local static's initialiser once even with
// several threads. Each slot's literal is copied into a std::string per language, so the returned
// reference stays valid for the rest of the program.
const Texts& TextsOf(Language language) {
  static const std::array<Texts, kLanguageCount> all = [] {
    std::array<Texts, kLanguageCount> texts;
    for (int lang = 0; lang < kLanguageCount; ++lang) {
      for (int slot = 0; slot < kSlotCount; ++slot) {
        texts[lang][slot] = kTable[slot].text[lang];
      }
    }
    return texts;
  }();
  // An out-of-range language gets the deutsch array.
  return all[Valid(language) ? language : kDeutsch];
}

// The destination case is tested first, so codes 2 and 3 mean a missing folder only when the
// caller says the source is present. English examples: (3, true) gives "source file missing", (3,
// false) gives "destination folder missing", (5, either) gives "access denied", and (1234) gives
// "error 1234".
std::string FailureReason(Language language, unsigned code, bool sourceMissing) {
  const int lang = Valid(language) ? language : kDeutsch;
  if (!sourceMissing && (code == 2 || code == 3)) return kMissingFolder[lang];
  for (const Reason& reason : kReasons) {
    if (reason.code == code) return reason.text[lang];
  }
  return kOtherError[lang] + std::to_string(code);
}

// ---- Why setup.ini was refused ----

namespace {

// {line} and {name} are filled in; by RefusedName, then language.
constexpr const char* kRefusedName[4][kLanguageCount] = {
    {"setup.ini, Zeile {line}: „{name}“ ist ein absoluter Pfad.",
     "setup.ini, line {line}: \"{name}\" is an absolute path.",
     "setup.ini, řádek {line}: „{name}“ je absolutní cesta.",
     "setup.ini, ligne {line} : « {name} » est un chemin absolu."},
    {"setup.ini, Zeile {line}: „{name}“ enthält ein Laufwerk oder einen Doppelpunkt.",
     "setup.ini, line {line}: \"{name}\" contains a drive or a colon.",
     "setup.ini, řádek {line}: „{name}“ obsahuje jednotku nebo dvojtečku.",
     "setup.ini, ligne {line} : « {name} » contient un lecteur ou un deux-points."},
    {"setup.ini, Zeile {line}: „{name}“ enthält „..“ und führt aus dem Ordner heraus.",
     "setup.ini, line {line}: \"{name}\" contains \"..\" and leads out of its folder.",
     "setup.ini, řádek {line}: „{name}“ obsahuje „..“ a vede mimo svou složku.",
     "setup.ini, ligne {line} : « {name} » contient « .. » et sort de son dossier."},
    {"setup.ini, Zeile {line}: „{name}“ ist ein Gerätename wie NUL oder COM1.",
     "setup.ini, line {line}: \"{name}\" is a device name such as NUL or COM1.",
     "setup.ini, řádek {line}: „{name}“ je název zařízení jako NUL nebo COM1.",
     "setup.ini, ligne {line} : « {name} » est un nom de périphérique comme NUL ou COM1."},
};

// The longest name shown whole. A longer name keeps kShownNameChars - 1 characters plus the
// ellipsis, so it still shows as 60.
constexpr std::size_t kShownNameChars = 60;

// The name as shown: at most kShownNameChars characters (UTF-8).
std::string ShownName(const std::string& name) {
  // chars counts the characters seen so far; cut records the byte offset where the 60th character
  // begins, which is where a too-long name is cut.
  std::size_t chars = 0, cut = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are not counted and never
    // become a cut point. Cutting only before a lead byte keeps characters such as „ or é whole.
    if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;
    if (chars == kShownNameChars - 1) cut = i;
    // Returns as soon as the 61st character starts. Example: a 61-letter ASCII name sets cut to 59
    // at i = 59, then at i = 60 returns its first 59 bytes and "…". A 60-letter name finishes the
    // loop and is returned unchanged.
    if (++chars > kShownNameChars) return name.substr(0, cut) + "…";
  }
  return name;
}

// Replaces only the first occurrence of field, and leaves the text as it is if the field is
// absent. Each template here holds each field once, so one call per field suffices.
void Fill(std::string& text, const std::string& field, const std::string& value) {
  const std::size_t at = text.find(field);
  if (at != std::string::npos) text.replace(at, field.size(), value);
}

// {folder} is filled in; by language.
constexpr const char* kNested[kLanguageCount] = {
    "setup.ini liegt nicht hier, sondern im Ordner „{folder}“. Starten Sie das Programm aus "
    "diesem Ordner; fehlt es dort, kopieren Sie es hinein.",
    "setup.ini is not here but in the folder \"{folder}\". Start the program from that folder; "
    "if it is not there, copy it in.",
    "setup.ini není zde, ale ve složce „{folder}“. Spusťte program z této složky; pokud tam "
    "chybí, zkopírujte ho tam.",
    "setup.ini n´est pas ici mais dans le dossier « {folder} ». Lancez le programme depuis ce "
    "dossier ; s´il n´y est pas, copiez-le dedans.",
};

}  // namespace

// The folder passes through ShownName like a refused name, so a deep path shows at most 60
// characters.
std::string SetupNested(Language language, const std::string& folder) {
  std::string text = kNested[Valid(language) ? language : kDeutsch];
  Fill(text, "{folder}", ShownName(folder));
  return text;
}

std::string SetupNameRefused(Language language, std::size_t line, const std::string& name,
                             RefusedName why) {
  // The row is the enum class's value, so the rows of kRefusedName must stay in the order
  // kAbsolute, kDrive, kDots, kDevice.
  std::string text = kRefusedName[static_cast<int>(why)][Valid(language) ? language : kDeutsch];
  // The name last: it may hold "{line}" itself.
  Fill(text, "{line}", std::to_string(line));
  Fill(text, "{name}", ShownName(name));
  return text;
}

}  // namespace i18n
