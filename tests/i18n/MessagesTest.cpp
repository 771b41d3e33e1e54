#include <gtest/gtest.h>

#include <string>

#include "i18n/Messages.h"

namespace {

using i18n::Language;

constexpr Language kAll[] = {i18n::kDeutsch, i18n::kEnglish, i18n::kCesky, i18n::kFrancais};

// Every language says the same things: each message holds the same
// placeholders in every language, so that nothing the program fills in is
// lost in one of them.
TEST(Messages, EveryLanguageHasTheSamePlaceholders) {
  const int expected[i18n::kMessageCount] = {3, 1, 1, 3, 0, 1, 1, 3, 2, 0};
  for (int m = 0; m < i18n::kMessageCount; ++m) {
    const auto message = static_cast<i18n::Message>(m);
    for (Language language : kAll) {
      const std::string text = i18n::MessageText(language, message);
      EXPECT_FALSE(text.empty()) << i18n::LanguageName(language) << " message " << m;
      for (int n = 1; n <= 9; ++n) {
        const bool used = text.find("%" + std::to_string(n)) != std::string::npos;
        EXPECT_EQ(used, n <= expected[m])
            << i18n::LanguageName(language) << " message " << m << " %" << n;
      }
    }
  }
}

TEST(Messages, CzechAndFrenchCarryTheirDiacritics) {
  EXPECT_NE(std::string(i18n::MessageText(i18n::kCesky, i18n::MessageGameRunning))
                .find("st\xC3\xA1le b\xC4\x9B\xC5\xBE\xC3\xAD"),  // "stále běží"
            std::string::npos);
  EXPECT_NE(std::string(i18n::MessageText(i18n::kFrancais, i18n::MessageMoveFailed))
                .find("d\xC3\xA9plac\xC3\xA9s"),  // "déplacés"
            std::string::npos);
}

TEST(Format, PutsArgumentsInPlaceOfTheirNumbers) {
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"%1 and %2", "C:\\Mafia\\ and Game.exe"},
      {"%2, %1, %2", "Game.exe, C:\\Mafia\\, Game.exe"},
      {"100% %3 %", "100% %3 %"},
      {"%%1", "%C:\\Mafia\\"},
      {"%10", "C:\\Mafia\\0"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(i18n::Format(c.text, {"C:\\Mafia\\", "Game.exe"}), c.result) << c.text;
  }
  // An argument's own % signs are not read again.
  EXPECT_EQ(i18n::Format("%1 %2", {"%2", "x"}), "%2 x");
}

}  // namespace
