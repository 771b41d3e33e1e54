/*
 * Checks the per-language text tables: the language names and the lookup back from a name, that
 * every slot and every undo slot has text, the exact UTF-8 bytes of selected texts, the failure
 * reasons built from system error codes, the setup.ini refusal messages with their cutting of long
 * names, and the argument filling of undo texts. Each test reads the tables directly and stands
 * alone, so no test depends on another having run.
 */
#include <gtest/gtest.h>

#include <string>

#include "i18n/Texts.h"

namespace {

using i18n::Language;

// The loops over slots walk only these four languages, so a language that is missing here is never
// checked for empty texts.
constexpr Language kAll[] = {i18n::kDeutsch, i18n::kEnglish, i18n::kCesky, i18n::kFrancais};

// The names are plain ASCII and lower case, so "cesky" and "francais" carry no diacritics.
TEST(LanguageNames, InSwitchOrderWithoutCedilla) {
  EXPECT_STREQ(i18n::LanguageName(i18n::kDeutsch), "deutsch");
  EXPECT_STREQ(i18n::LanguageName(i18n::kEnglish), "english");
  EXPECT_STREQ(i18n::LanguageName(i18n::kCesky), "cesky");
  EXPECT_STREQ(i18n::LanguageName(i18n::kFrancais), "francais");
}

// LanguageFromName undoes LanguageName for each of the four languages; any other string, even the
// caption with its cedilla or an empty one, falls back to kDeutsch rather than failing.
TEST(LanguageNames, NameLeadsBackToItsLanguage) {
  for (const auto l : {i18n::kDeutsch, i18n::kEnglish, i18n::kCesky, i18n::kFrancais})
    EXPECT_EQ(i18n::LanguageFromName(i18n::LanguageName(l)), l);
  EXPECT_EQ(i18n::LanguageFromName("français"), i18n::kDeutsch);  // the caption, not a name
  EXPECT_EQ(i18n::LanguageFromName(""), i18n::kDeutsch);
}

// TextsOf gives a table indexed by slot from 0 to kSlotCount - 1, and an empty entry in any
// language fails here.
TEST(Texts, EverySlotHasTextInEveryLanguage) {
  for (Language language : kAll) {
    const i18n::Texts& texts = i18n::TextsOf(language);
    for (int slot = 0; slot < i18n::kSlotCount; ++slot) {
      EXPECT_FALSE(texts[slot].empty()) << i18n::LanguageName(language) << " slot " << slot;
    }
  }
}

// One expected byte string for a language and slot pair, compared whole.
struct ExactText {
  Language language;
  i18n::Slot slot;
  const char* bytes;  // UTF-8 spelled out byte by byte where it matters
};

class ExactTexts : public testing::TestWithParam<ExactText> {};

// Both sides are turned into std::string, so a mismatch reports the full text rather than only the
// first differing byte.
TEST_P(ExactTexts, MatchByteForByte) {
  const ExactText& c = GetParam();
  EXPECT_EQ(i18n::TextsOf(c.language)[c.slot], std::string(c.bytes));
}

// The literals are split wherever a hex escape is followed by a character that is itself a hex
// digit, because C++ would otherwise read that character into the escape, as in "\xC3\xA9" "e".
INSTANTIATE_TEST_SUITE_P(
    Tricky, ExactTexts,
    testing::Values(
        // U+00B4 acute accent in place of the apostrophe, twice.
        ExactText{i18n::kFrancais, i18n::TextExitQuestion,
                  "L\xC2\xB4installation n\xC2\xB4"
                  "est pas termin\xC3\xA9"
                  "e. Voulez-vous vraiment fermer cette application ?"},
        ExactText{i18n::kFrancais, i18n::TextBackupVehicles,
                  "Sauvegarder l\xC2\xB4original vehicles.bin en vehicles.bak"},
        ExactText{i18n::kFrancais, i18n::TextInstallFailed,
                  "Les fichiers suivants n\xC2\xB4ont pas pu \xC3\xAAtre install\xC3\xA9s :"},
        // Blank, quote, one backslash, quote, blank.
        ExactText{i18n::kCesky, i18n::TextPathHint,
                  "(cestu pros\xC3\xADm s backslashem \x22\x5C\x22 zakoncit!)"},
        ExactText{i18n::kEnglish, i18n::TextCredits,
                  "Note: \x22"
                  "Dornik\x22 helped me with the develpment of this program."},
        ExactText{i18n::kFrancais, i18n::TextCredits,
                  "Note: \x22"
                  "Dornik\x22 m\xC2\xB4"
                  "a aid\xC3\xA9 \xC3\xA0 developper ce programme."},
        ExactText{i18n::kDeutsch, i18n::TextEmail, "E-Mail:"},
        ExactText{i18n::kEnglish, i18n::TextEmail, "E-Mail:"},
        ExactText{i18n::kCesky, i18n::TextEmail, "e-mail:"},
        ExactText{i18n::kFrancais, i18n::TextEmail, "E-Mail :"},
        ExactText{i18n::kDeutsch, i18n::TextBack,
                  "zur\xC3\xBC"
                  "ck"},
        ExactText{i18n::kDeutsch, i18n::TextChoose, "Auswahl"},
        ExactText{i18n::kEnglish, i18n::TextChoose, "Choose"},
        ExactText{i18n::kCesky, i18n::TextChoose,
                  "v\xC3\xBD"
                  "ber"},
        ExactText{i18n::kDeutsch, i18n::TextPathHint,
                  "(Pfad bitte mit einem Backslash abschlie\xC3\x9F"
                  "en!)"},
        ExactText{i18n::kDeutsch, i18n::TextInstallFailed,
                  "Folgende Dateien konnten nicht installiert werden:"},
        ExactText{i18n::kEnglish, i18n::TextInstallFailed,
                  "The following files could not be installed:"},
        ExactText{i18n::kCesky, i18n::TextInstallFailed,
                  "Tyto soubory nemohly b\xC3\xBDt nainstalov\xC3\xA1ny:"}));

// The code is an unsigned system error code, as the file system layer returns it.
struct ReasonCase {
  Language language;
  unsigned code;
  const char* text;
};

class FailureReasons : public testing::TestWithParam<ReasonCase> {};

// Codes 2 and 3 share the missing-source text, and 5 and 112 have their own text. Any other code
// becomes the language's word for error followed by the number in decimal, so 4294967295 is
// printed in full and never as a negative value.
TEST_P(FailureReasons, NameTheCommonCodesAndNumberTheRest) {
  const ReasonCase& c = GetParam();
  EXPECT_EQ(i18n::FailureReason(c.language, c.code), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, FailureReasons,
    testing::Values(ReasonCase{i18n::kDeutsch, 2, "Quelldatei fehlt"},
                    ReasonCase{i18n::kDeutsch, 3, "Quelldatei fehlt"},
                    ReasonCase{i18n::kEnglish, 2, "source file missing"},
                    ReasonCase{i18n::kCesky, 3, "zdrojov\xC3\xBD soubor chyb\xC3\xAD"},
                    ReasonCase{i18n::kFrancais, 2, "fichier source manquant"},
                    ReasonCase{i18n::kDeutsch, 5, "Zugriff verweigert"},
                    ReasonCase{i18n::kEnglish, 5, "access denied"},
                    ReasonCase{i18n::kCesky, 5, "pr\xC3\xADstup odepren"},
                    ReasonCase{i18n::kFrancais, 5, "acc\xC3\xA8s refus\xC3\xA9"},
                    ReasonCase{i18n::kDeutsch, 112, "Datentr\xC3\xA4ger voll"},
                    ReasonCase{i18n::kEnglish, 112, "disk full"},
                    ReasonCase{i18n::kCesky, 112, "disk je pln\xC3\xBD"},
                    ReasonCase{i18n::kFrancais, 112, "disque plein"},
                    ReasonCase{i18n::kDeutsch, 32, "Fehler 32"},
                    ReasonCase{i18n::kEnglish, 0, "error 0"},
                    ReasonCase{i18n::kCesky, 1392, "chyba 1392"},
                    ReasonCase{i18n::kFrancais, 4294967295u, "erreur 4294967295"}));

// With the third argument false, codes 2 and 3 blame the destination folder instead of the source,
// while code 5 is unchanged. The two-argument calls above give the source text, as an explicit
// true does.
TEST(FailureReasons, MissingDestinationFolderIsNotBlamedOnTheSource) {
  for (unsigned code : {2u, 3u}) {
    EXPECT_EQ(i18n::FailureReason(i18n::kDeutsch, code, false), "Zielordner fehlt");
    EXPECT_EQ(i18n::FailureReason(i18n::kEnglish, code, false), "destination folder missing");
    EXPECT_EQ(i18n::FailureReason(i18n::kEnglish, code, true), "source file missing");
  }
  EXPECT_EQ(i18n::FailureReason(i18n::kEnglish, 5, false), "access denied");
}

// Each message names setup.ini and the line number, then the name in the language's own quotes and
// one sentence for the RefusedName reason. Each of the four reasons appears in more than one
// language.
TEST(SetupNameRefused, SaysWhichLineAndWhyInEveryLanguage) {
  using R = i18n::RefusedName;
  const struct {
    Language language;
    std::size_t line;
    const char* name;
    R why;
    const char* text;
  } cases[] = {
      {i18n::kDeutsch, 2, "\\Mafia.exe", R::kAbsolute,
       "setup.ini, Zeile 2: „\\Mafia.exe“ ist ein absoluter Pfad."},
      {i18n::kEnglish, 3, "C:x.4ds", R::kDrive,
       "setup.ini, line 3: \"C:x.4ds\" contains a drive or a colon."},
      {i18n::kCesky, 4, "..\\x.tga", R::kDots,
       "setup.ini, řádek 4: „..\\x.tga“ obsahuje „..“ a vede mimo svou složku."},
      {i18n::kFrancais, 103, "nul.tga", R::kDevice,
       "setup.ini, ligne 103 : « nul.tga » est un nom de périphérique comme NUL ou COM1."},
      {i18n::kDeutsch, 5, "com1.tga", R::kDevice,
       "setup.ini, Zeile 5: „com1.tga“ ist ein Gerätename wie NUL oder COM1."},
      {i18n::kEnglish, 4, "sub/../x.tga", R::kDots,
       "setup.ini, line 4: \"sub/../x.tga\" contains \"..\" and leads out of its folder."},
      {i18n::kCesky, 2, "/x", R::kAbsolute, "setup.ini, řádek 2: „/x“ je absolutní cesta."},
      {i18n::kFrancais, 3, "D:\\x", R::kDrive,
       "setup.ini, ligne 3 : « D:\\x » contient un lecteur ou un deux-points."},
      // The name is the package's text, filled in last and as it is.
      {i18n::kEnglish, 7, "{line}{name}", R::kAbsolute,
       "setup.ini, line 7: \"{line}{name}\" is an absolute path."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(i18n::SetupNameRefused(c.language, c.line, c.name, c.why), c.text);
}

// Names are measured in characters, not bytes. Up to 60 characters are shown whole, and a longer
// name keeps its first 59 characters followed by an ellipsis.
TEST(SetupNameRefused, ALongNameIsShownCut) {
  // The name has 3 + 52 + 1 + 4 = 60 characters, with ö counted once although it takes two bytes,
  // so it is shown without any cut.
  const std::string sixty = "..\\" + std::string(52, 'a') + "ö.tga";  // 60 characters
  EXPECT_EQ(i18n::SetupNameRefused(i18n::kEnglish, 4, sixty, i18n::RefusedName::kDots),
            "setup.ini, line 4: \"" + sixty + "\" contains \"..\" and leads out of its folder.");
  // The first 3 + 54 + 2 = 59 characters end at ü, so the ellipsis follows ü and neither two-byte
  // character is split.
  const std::string longer = "..\\" + std::string(54, 'a') + "öü" + std::string(500, 'b');
  EXPECT_EQ(i18n::SetupNameRefused(i18n::kEnglish, 4, longer, i18n::RefusedName::kDots),
            "setup.ini, line 4: \"..\\" + std::string(54, 'a') +
                "öü…\" contains \"..\" and leads out of its folder.");
}

}  // namespace

// --- The texts of undoing installations.
#include "i18n/UndoTexts.h"

namespace {

// The int loop counter is cast to UndoSlot, so the slots are taken to be numbered from 0 to
// kUndoSlotCount - 1 without gaps.
TEST(UndoTexts, EverySlotHasTextInEveryLanguage) {
  for (Language language : kAll) {
    for (int slot = 0; slot < i18n::kUndoSlotCount; ++slot) {
      EXPECT_FALSE(i18n::UndoText(language, static_cast<i18n::UndoSlot>(slot)).empty())
          << i18n::LanguageName(language) << " slot " << slot;
    }
  }
}

// The exact captions are checked so that the buttons keep the words players already know in each
// language.
TEST(UndoTexts, ButtonsReadAsPlayersKnowThem) {
  const std::pair<Language, const char*> restore[] = {{i18n::kDeutsch, "Wiederherstellen"},
                                                      {i18n::kEnglish, "Restore"},
                                                      {i18n::kCesky, "Obnovit"},
                                                      {i18n::kFrancais, "Restaurer"}};
  const std::pair<Language, const char*> close[] = {{i18n::kDeutsch, "Schlie\xC3\x9F" "en"},
                                                    {i18n::kEnglish, "Close"},
                                                    {i18n::kCesky, "Zav\xC5\x99\xC3\xADt"},
                                                    {i18n::kFrancais, "Fermer"}};
  for (const auto& [language, text] : restore) {
    EXPECT_EQ(i18n::UndoText(language, i18n::UndoRestore), text);
  }
  for (const auto& [language, text] : close) {
    EXPECT_EQ(i18n::UndoText(language, i18n::UndoClose), text);
  }
}

// The English list row places the third argument first, then the first, then the second. With the
// three arguments given, that yields the date, then "Roadster", then "in place of Bolt Ace Tudor".
TEST(UndoTexts, FillPutsTheArgumentsInTheirPlaces) {
  EXPECT_EQ(i18n::Fill(i18n::UndoText(i18n::kEnglish, i18n::UndoListRow),
                       {"Roadster", "Bolt Ace Tudor", "2026-12-17 08:31"}),
            "2026-12-17 08:31   Roadster in place of Bolt Ace Tudor");
  // A placeholder without an argument, such as %3 given two arguments, stays as written, and a
  // trailing % is left alone.
  EXPECT_EQ(i18n::Fill("%2 %1 %3 100%", {"a", "b"}), "b a %3 100%");
}

}  // namespace
