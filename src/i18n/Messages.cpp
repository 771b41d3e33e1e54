#include "i18n/Messages.h"

#include <vector>

namespace i18n {
namespace {

struct MessageTexts {
  Message message;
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
};

constexpr bool InMessageOrder() {
  for (int i = 0; i < kMessageCount; ++i) {
    if (kMessages[i].message != i) return false;
  }
  return true;
}
static_assert(InMessageOrder(), "one table line per message, in message order");

}  // namespace

const char* MessageText(Language language, Message message) {
  if (message < 0 || message >= kMessageCount) return "";
  const int lang = language >= 0 && language < kLanguageCount ? language : kDeutsch;
  return kMessages[message].text[lang];
}

std::string Format(std::string_view text, std::initializer_list<std::string> args) {
  const std::vector<std::string> values(args);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const std::size_t index = static_cast<std::size_t>(text[i + 1] - '1');
      if (index < values.size()) {
        out += values[index];
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace i18n
