/*
 * Keeps the wizard's dialog messages in four languages as a constant table of C strings indexed by
 * Message, and formats the values shown in them. MessageText picks a row and a language column.
 * Format fills %1, %2 and %3 through Fill. ShownSize writes a byte count as megabytes with one
 * decimal, in the language's manner. A static_assert ties the table's rows to the enum's order at
 * compile time.
 */
#include "i18n/Messages.h"

#include "i18n/UndoTexts.h"

#include <vector>

namespace i18n {
namespace {

// One table row: the message it is for, checked against its position, and its text in each
// language.
struct MessageTexts {
  Message message;
  // Indexed by the language's value, so the columns follow the Language order.
  const char* text[kLanguageCount];  // deutsch, english, cesky, francais
};

// The French apostrophe is U+00B4, as in the other texts.
constexpr MessageTexts kMessages[kMessageCount] = {
    {MessageForeignFolder,
     {"Im Ordner %1 scheint Mafia nicht installiert zu sein: Er enthält keine der Dateien %2 "
      "und keinen der Ordner %3. Möchten Sie trotzdem dorthin installieren?",
      "Mafia does not seem to be installed in the folder %1: it holds none of the files %2 and "
      "none of the folders %3. Do you wish to install there anyway?",
      "Ve složce %1 zřejmě není nainstalována Mafia: neobsahuje žádný ze souborů %2 ani žádnou "
      "ze složek %3. Chcete přesto instalovat do ní?",
      "Mafia ne semble pas être installé dans le dossier %1 : il ne contient aucun des fichiers "
      "%2 ni aucun des dossiers %3. Voulez-vous quand même y installer la voiture ?"}},
    {MessageGameRunning,
     {"Mafia läuft noch: %1\nBitte beenden Sie das Spiel und starten Sie die Installation "
      "dann erneut.",
      "Mafia is still running: %1\nPlease close the game, then start the installation again.",
      "Mafia stále běží: %1\nUkončete prosím hru a pak spusťte instalaci znovu.",
      "Mafia est encore lancé : %1\nVeuillez fermer le jeu, puis relancer l´installation."}},
    {MessageCopying, {"Kopiere %1", "Copying %1", "Kopíruji %1", "Copie de %1"}},
    {MessageHiddenCopies,
     {"Windows hält in %1 ältere Kopien dieser Dateien bereit, die das Spiel ohne "
      "Administratorrechte anstelle der installierten lädt:\n%2\nSollen sie nach %3 verschoben "
      "werden?",
      "Windows keeps older copies of these files in %1, which the game loads instead of the "
      "installed ones when it runs without administrator rights:\n%2\nDo you wish to move them "
      "to %3?",
      "Windows uchovává ve složce %1 starší kopie těchto souborů, které hra spuštěná bez práv "
      "správce načte místo nainstalovaných:\n%2\nChcete je přesunout do %3?",
      "Windows garde dans %1 d´anciennes copies de ces fichiers, que le jeu charge à la place "
      "des fichiers installés s´il est lancé sans droits d´administrateur :\n%2\nVoulez-vous "
      "les déplacer vers %3 ?"}},
    {MessageMoveFailed,
     {"Folgende Dateien konnten nicht verschoben werden:",
      "The following files could not be moved:", "Tyto soubory nebylo možné přesunout:",
      "Les fichiers suivants n´ont pas pu être déplacés :"}},
    {MessageFolderBusy,
     {"Im Ordner %1 läuft gerade eine andere Installation oder Wiederherstellung. Bitte warten "
      "Sie, bis sie beendet ist, und versuchen Sie es dann erneut.",
      "Another installation or restore is running in the folder %1. Please wait until it has "
      "finished, then try again.",
      "Ve složce %1 právě probíhá jiná instalace nebo obnova. Počkejte prosím, až skončí, a pak "
      "to zkuste znovu.",
      "Une autre installation ou restauration est en cours dans le dossier %1. Veuillez attendre "
      "qu´elle soit terminée, puis réessayer."}},
    {MessageRelativeFolder,
     {"„%1“ ist kein vollständiger Pfad. Bitte geben Sie den Spielordner mit Laufwerk oder "
      "Netzwerkfreigabe an, zum Beispiel C:\\Program Files\\Mafia\\.",
      "\"%1\" is not a full path. Please give the game folder with its drive or network share, "
      "for example C:\\Program Files\\Mafia\\.",
      "„%1“ není úplná cesta. Zadejte prosím složku hry i s jednotkou nebo síťovou složkou, "
      "například C:\\Program Files\\Mafia\\.",
      "« %1 » n´est pas un chemin complet. Veuillez indiquer le dossier du jeu avec son lecteur "
      "ou son partage réseau, par exemple C:\\Program Files\\Mafia\\."}},
    {MessageNoRoom,
     {"Auf dem Laufwerk von %1 ist nicht genug Platz: Die Installation braucht %2, frei sind %3.",
      "There is not enough space on the drive of %1: the installation needs %2, and %3 are free.",
      "Na jednotce se složkou %1 není dost místa: instalace potřebuje %2, volných je %3.",
      "Il n´y a pas assez de place sur le lecteur de %1 : l´installation a besoin de %2, et %3 "
      "sont libres."}},
    {MessageInterruptedUndone,
     {"Eine unterbrochene Installation (%1, %2) wurde zuerst rückgängig gemacht.",
      "An interrupted installation (%1, %2) was undone first.",
      "Přerušená instalace (%1, %2) byla nejprve vrácena zpět.",
      "Une installation interrompue (%1, %2) a d´abord été annulée."}},
    {MessageEmptyFile, {"Datei ist leer", "the file is empty", "soubor je prázdný", "le fichier est vide"}},
};

// Compile-time check that row i holds message i for each message; without it, a row added, lost or
// moved would shift every later text onto the wrong message.
constexpr bool InMessageOrder() {
  for (int i = 0; i < kMessageCount; ++i) {
    if (kMessages[i].message != i) return false;
  }
  return true;
}
static_assert(InMessageOrder(), "one table line per message, in message order");

}  // namespace

const char* MessageText(Language language, Message message) {
  // An unknown message gives an empty text rather than null, so callers can pass it straight on;
  // the literals returned live as long as the program.
  if (message < 0 || message >= kMessageCount) return "";
  // A language out of range falls back to German.
  const int lang = language >= 0 && language < kLanguageCount ? language : kDeutsch;
  return kMessages[message].text[lang];
}

// Passes the arguments on unchanged to Fill, the same filling the log texts use.
std::string Format(std::string_view text, std::initializer_list<std::string_view> args) {
  return Fill(text, args);
}

// Shows sizes in units of 2^20 bytes, named MB or, in French, Mo.
std::string ShownSize(Language language, unsigned long long bytes) {
  // Rounded up to a tenth, so that a need is never shown smaller than it is.
  const unsigned long long tenths = (bytes * 10 + (1u << 20) - 1) / (1u << 20);
  // Worked example: 1,572,864 bytes give (15,728,640 + 1,048,575) / 1,048,576, that is 15 tenths,
  // shown as 1 and 5. A single byte rounds up to 1 tenth, giving 0,1, and zero gives 0,0.
  std::string text = std::to_string(tenths / 10);
  // Only English uses a decimal point; German, Czech and French use a comma, so 15 tenths read 1.5
  // MB in English, 1,5 MB in German and 1,5 Mo in French.
  text += language == kEnglish ? "." : ",";
  text += std::to_string(tenths % 10);
  text += language == kFrancais ? " Mo" : " MB";
  return text;
}

}  // namespace i18n
