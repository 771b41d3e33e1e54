// The command line read for scripts: what each switch gives, and each reason
// one is refused.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "install/Uninstall.h"
#include "sys/CommandLine.h"
#include "sys/Text.h"
#include "sys/WinPath.h"
#include "ui/Switches.h"

namespace {

using Why = SwitchError::Why;

// Everything the parser gave, in one line that a failure shows whole.
std::string Describe(const Switches& s) {
  // The array is indexed by the numeric value of s.run, so its names must stay in the order of
  // Switches::Run's enumerators.
  static const char* const kRuns[] = {"Wizard", "RestoreWindow", "Install", "Restore"};
  std::string d = kRuns[static_cast<int>(s.run)];
  if (s.silent) d += " silent";
  if (s.verySilent) d += " verysilent";
  if (s.suppressBoxes) d += " noboxes";
  // An empty text field is left out. A set one is shown in brackets so that blanks kept or trimmed
  // at its ends are visible: /LOG= "x.txt" gives log[x.txt].
  const auto text = [&d](const char* name, const std::string& value) {
    if (!value.empty()) d += std::string(" ") + name + "[" + value + "]";
  };
  text("dir", s.dir);
  text("log", s.log);
  text("color", s.color);
  text("model", s.model);
  text("restore", s.restoreFolder);
  // A negative car row or language counts as not given and prints nothing, so a bare "q.exe"
  // describes as just "Wizard".
  if (s.carRow >= 0) d += " car" + std::to_string(s.carRow);
  if (s.language >= 0) d += " lang" + std::to_string(s.language);
  // An unset optional prints nothing, so a switch given as no stays distinct from one never given.
  const auto yesNo = [&d](const char* name, const std::optional<bool>& value) {
    if (value) d += std::string(" ") + name + (*value ? "=yes" : "=no");
  };
  yesNo("sounds", s.sounds);
  yesNo("vehicles", s.vehicles);
  yesNo("backup", s.backup);
  return d;
}

// Success and failure become one string, so each case below is a single comparison. A refusal
// becomes "error", the numeric reason and the named argument; a success becomes the Describe line.
std::string Parsed(const std::string& line) {
  Switches s;
  SwitchError error;
  if (!ParseSwitches(sys::SplitCommandLine(line), s, error))
    return "error " + std::to_string(error.why) + " " + error.argument;
  return Describe(s);
}

TEST(Switches, ReadCommandLines) {
  // Each line is split as Windows splits a command line, then parsed. In the full case,
  // /VEHICLES=0 and /BACKUP=False both read as no, while the car text and /LANG=english give row 1
  // and language 1.
  const struct {
    const char* line;
    const char* parsed;
  } cases[] = {
      {"q.exe", "Wizard"},
      {"q.exe /SILENT", "Install silent"},
      // A script's empty variable.
      {R"~(q.exe "" /SILENT "")~", "Install silent"},
      {"q.exe /verysilent /SuppressMsgBoxes", "Install verysilent noboxes"},
      {R"~(q.exe /VERYSILENT /DIR="C:\Program Files\Mafia" /CAR="Bolt Ace Coupe (blau)" )~"
       R"~(/LANG=english /COLOR=red.tga /MODEL="variant 2.4ds" /SOUNDS=yes /VEHICLES=0 )~"
       R"~(/BACKUP=False /LOG="C:\logs\quorrel log.txt")~",
       R"~(Install verysilent dir[C:\Program Files\Mafia] log[C:\logs\quorrel log.txt] )~"
       R"~(color[red.tga] model[variant 2.4ds] car1 lang1 sounds=yes vehicles=no backup=no)~"},
      // Any order, any letter case.
      {R"~(q.exe /backup=TRUE /lang=FR /dIr=C:\Mafia /sounds=No /Silent)~",
       R"~(Install silent dir[C:\Mafia] lang3 sounds=no backup=yes)~"},
      // The closing backslash that escaped its quote, last and in between,
      // and written as Windows wants it.
      {R"~(q.exe /SILENT /DIR="C:\Games\Mafia\")~", R"~(Install silent dir[C:\Games\Mafia\])~"},
      {R"~(q.exe /DIR="C:\Games\Mafia\" /VERYSILENT /CAR="Bolt Ace Coupe (blau)")~",
       R"~(Install verysilent dir[C:\Games\Mafia\] car1)~"},
      {R"~(q.exe /SILENT /DIR="C:\Program Files\Mafia\" /LOG="C:\my logs\" /LANG=cs)~",
       R"~(Install silent dir[C:\Program Files\Mafia\] log[C:\my logs\] lang2)~"},
      {R"~(q.exe /SILENT /DIR="C:\Games\Mafia\\")~", R"~(Install silent dir[C:\Games\Mafia\])~"},
      // Blanks without quotes, and blanks around a value.
      {R"~(q.exe /SILENT /DIR=C:\Program Files\Mafia /CAR=Bolt Ace Coupe (blau))~",
       R"~(Install silent dir[C:\Program Files\Mafia] car1)~"},
      {R"~(q.exe /SILENT /CAR="  bolt ace COUPE (BLAU) " /LOG= "x.txt")~",
       "Install silent log[x.txt] car1"},
      // Cars by their texts: German and French with their letters, in any
      // case; the text of row 142 ends in a blank; "orange" is the same
      // row in three languages.
      {R"~(q.exe /SILENT /CAR="Bolt Ace Coupe (grün)")~", "Install silent car4"},
      {R"~(q.exe /SILENT /CAR="Schubert Extra Six Tudor (weiß)")~", "Install silent car142"},
      {R"~(q.exe /SILENT /CAR="Bolt Ace Coupe (bleu foncé)")~", "Install silent car2"},
      {R"~(q.exe /SILENT /CAR="BOLT ACE COUPE (BLEU FONCÉ)")~", "Install silent car2"},
      {R"~(q.exe /SILENT /CAR="Bolt Ace Coupe (tmavo modré)")~", "Install silent car2"},
      {R"~(q.exe /SILENT /CAR="Thor 810 Phaeton (orange)")~", "Install silent car154"},
      // The restore window, as Windows' list of programs and players start it.
      {R"~(q.exe /restore "C:\Games\Mafia\")~", R"~(RestoreWindow restore[C:\Games\Mafia\])~"},
      {R"~(q.exe /RESTORE C:\Program Files\Mafia)~",
       R"~(RestoreWindow restore[C:\Program Files\Mafia])~"},
      {"q.exe /restore", "RestoreWindow"},
      // Undoing without the window.
      {R"~(q.exe /VERYSILENT /RESTORE="C:\Games\Mafia\" /LANG=fr /SUPPRESSMSGBOXES /LOG=u.log)~",
       R"~(Restore verysilent noboxes log[u.log] restore[C:\Games\Mafia\] lang3)~"},
      {R"~(q.exe /restore "C:\Games\Mafia\" /SILENT)~",
       R"~(Restore silent restore[C:\Games\Mafia\])~"},
  };
  // The line itself is printed on a failure, since many cases share the same expected text.
  for (const auto& c : cases) EXPECT_EQ(Parsed(c.line), c.parsed) << c.line;
}

TEST(Switches, RefuseWhatTheyCannotRead) {
  // Each refusal is checked on three fields. The argument is named as the parser saw it after
  // splitting, with quotes gone and letter case kept, so /car="" is named "/car=". For a missing
  // or unexpected value, detail holds the switch's name in capitals; for a conflict it holds the
  // earlier clashing argument; otherwise it is empty.
  const struct {
    const char* line;
    Why why;
    const char* argument;
    const char* detail;
  } cases[] = {
      {"q.exe /FOO", SwitchError::kUnknown, "/FOO", ""},
      {"q.exe -SILENT", SwitchError::kUnknown, "-SILENT", ""},
      {R"~(q.exe C:\Games /SILENT)~", SwitchError::kUnknown, R"~(C:\Games)~", ""},
      {R"~(q.exe /SILENT C:\Games)~", SwitchError::kUnknown, R"~(C:\Games)~", ""},
      {"q.exe /SILENT /silent", SwitchError::kRepeated, "/silent", ""},
      {"q.exe /SILENT /DIR=C:\\a /dir=C:\\a", SwitchError::kRepeated, "/dir=C:\\a", ""},
      // A value in the next argument is none; the first problem is named.
      {R"~(q.exe /SILENT /DIR C:\Games)~", SwitchError::kMissingValue, "/DIR", "/DIR"},
      {"q.exe /SILENT /DIR=", SwitchError::kMissingValue, "/DIR=", "/DIR"},
      {R"~(q.exe /SILENT /car="")~", SwitchError::kMissingValue, "/car=", "/CAR"},
      {R"~(q.exe /SILENT /CAR="   ")~", SwitchError::kMissingValue, "/CAR=   ", "/CAR"},
      {"q.exe /SILENT /BACKUP", SwitchError::kMissingValue, "/BACKUP", "/BACKUP"},
      {"q.exe /SILENT /RESTORE=", SwitchError::kMissingValue, "/RESTORE=", "/RESTORE"},
      {"q.exe /SILENT /restore", SwitchError::kMissingValue, "/restore", "/RESTORE"},
      {"q.exe /SILENT=1", SwitchError::kUnexpectedValue, "/SILENT=1", "/SILENT"},
      {"q.exe /SILENT /SuppressMsgBoxes=", SwitchError::kUnexpectedValue,
       "/SuppressMsgBoxes=", "/SUPPRESSMSGBOXES"},
      {"q.exe /SILENT /SOUNDS=ja", SwitchError::kBadYesNo, "/SOUNDS=ja", ""},
      {"q.exe /SILENT /VEHICLES=2", SwitchError::kBadYesNo, "/VEHICLES=2", ""},
      {"q.exe /SILENT /LANG=polski", SwitchError::kBadLanguage, "/LANG=polski", ""},
      {"q.exe /LANG=d /FOO", SwitchError::kBadLanguage, "/LANG=d", ""},
      {R"~(q.exe /SILENT /COLOR=..\red.tga)~", SwitchError::kBadFileName, R"~(/COLOR=..\red.tga)~",
       ""},
      {"q.exe /SILENT /COLOR=color/red.tga", SwitchError::kBadFileName, "/COLOR=color/red.tga", ""},
      {"q.exe /SILENT /MODEL=C:car.4ds", SwitchError::kBadFileName, "/MODEL=C:car.4ds", ""},
      {"q.exe /SILENT /MODEL=..", SwitchError::kBadFileName, "/MODEL=..", ""},
      {"q.exe /SILENT /MODEL=.", SwitchError::kBadFileName, "/MODEL=.", ""},
      {"q.exe /SILENT /COLOR=nul.tga", SwitchError::kBadFileName, "/COLOR=nul.tga", ""},
      {R"~(q.exe /SILENT /CAR="Bolt Ace Limousine")~", SwitchError::kNoSuchCar,
       "/CAR=Bolt Ace Limousine", ""},
      {R"~(q.exe /SILENT /CAR="[--Bolt Ace--]")~", SwitchError::kCarHeading, "/CAR=[--Bolt Ace--]",
       ""},
      // One heading in English and French.
      {R"~(q.exe /SILENT /CAR="[--prototypes--]")~", SwitchError::kCarHeading,
       "/CAR=[--prototypes--]", ""},
      // Only the window runs without /SILENT or /VERYSILENT.
      {R"~(q.exe /RESTORE="C:\Games\Mafia")~", SwitchError::kNeedsSilent,
       R"~(/RESTORE=C:\Games\Mafia)~", ""},
      {R"~(q.exe /DIR=C:\Games /CAR="Bolt Ace Coupe (blau)")~", SwitchError::kNeedsSilent,
       R"~(/DIR=C:\Games)~", ""},
      {"q.exe /SUPPRESSMSGBOXES", SwitchError::kNeedsSilent, "/SUPPRESSMSGBOXES", ""},
      {R"~(q.exe /restore C:\Games /LANG=en)~", SwitchError::kNeedsSilent, "/LANG=en", ""},
      {"q.exe /SILENT /VERYSILENT", SwitchError::kConflict, "/VERYSILENT", "/SILENT"},
      {"q.exe /verysilent /LOG=x /silent", SwitchError::kConflict, "/silent", "/verysilent"},
      {R"~(q.exe /SILENT /RESTORE=C:\Games /DIR=C:\Games)~", SwitchError::kConflict,
       R"~(/DIR=C:\Games)~", R"~(/RESTORE=C:\Games)~"},
      {R"~(q.exe /CAR="Bolt Ace Coupe (blau)" /VERYSILENT /restore C:\Games)~",
       SwitchError::kConflict, R"~(/restore C:\Games)~", "/CAR=Bolt Ace Coupe (blau)"},
  };
  // Order decides what is named. In "/LANG=d /FOO" the bad language comes first and is reported
  // rather than the unknown switch. In a conflict the later argument is refused and the earlier
  // one is its detail, as "/VERYSILENT" against "/SILENT". A bare /restore joins its folder into
  // one argument, "/restore C:\Games".
  for (const auto& c : cases) {
    Switches s;
    SwitchError error;
    EXPECT_FALSE(ParseSwitches(sys::SplitCommandLine(c.line), s, error)) << c.line;
    EXPECT_EQ(error.why, c.why) << c.line;
    EXPECT_EQ(error.argument, c.argument) << c.line;
    EXPECT_EQ(error.detail, c.detail) << c.line;
  }
}

// The runner tells a refused command line in the language it asks for, if
// that much could be read, and as quietly and where it asks for: a script
// that wants no box gets none, and its log.
TEST(Switches, ARefusedLineKeepsHowToTellIt) {
  // After a refusal, the parser in these cases keeps the language it could read, the quiet
  // switches, /SUPPRESSMSGBOXES and /LOG. The run falls back to Wizard even with /SILENT, and /DIR
  // and /CAR are dropped. A later good /LANG=de still counts after a bad /LANG=xx, giving lang0.
  const struct {
    const char* line;
    const char* kept;
  } cases[] = {
      {"q.exe /FOO /LANG=fr", "Wizard lang3"},
      {"q.exe /lang=cs /SILENT /SILENT", "Wizard silent lang2"},
      {"q.exe /LANG=en /DIR=C:\\Games", "Wizard lang1"},
      {"q.exe /SILENT /LANG=xx /LANG=de", "Wizard silent lang0"},
      {"q.exe /SILENT /LANG=xx", "Wizard silent"},
      {"q.exe /FOO", "Wizard"},
      {"q.exe /VERYSILENT /SUPPRESSMSGBOXES /LOG=C:\\run.log /CAR=\"Bolt Ace Cupe\"",
       "Wizard verysilent noboxes log[C:\\run.log]"},
  };
  // ParseSwitches must fail, and s is then read just as the runner would read it to tell the
  // refusal.
  for (const auto& c : cases) {
    Switches s;
    SwitchError error;
    EXPECT_FALSE(ParseSwitches(sys::SplitCommandLine(c.line), s, error)) << c.line;
    EXPECT_EQ(Describe(s), c.kept) << c.line;
  }
}

TEST(Switches, RestoreTakesNoSwitchOfAnInstallation) {
  // Each switch of an installation, put after /RESTORE=, must be refused as a conflict that names
  // that switch as typed, so none of them is quietly ignored when restoring.
  for (const char* install : {"/DIR=C:\\Games", "/CAR=Bolt Ace Coupe (blau)", "/COLOR=red.tga",
                              "/MODEL=v.4ds", "/SOUNDS=no", "/VEHICLES=yes", "/BACKUP=1"}) {
    Switches s;
    SwitchError error;
    const std::string line = std::string("q.exe /SILENT /RESTORE=C:\\Games ") + install;
    EXPECT_FALSE(ParseSwitches(sys::SplitCommandLine(line), s, error)) << line;
    EXPECT_EQ(error.why, SwitchError::kConflict) << line;
    EXPECT_EQ(error.argument, install) << line;
  }
}

// The command the uninstall entry gives Windows opens the window on its
// folder, whatever the folder holds.
TEST(Switches, TheUninstallEntrysCommandOpensTheRestoreWindow) {
  // Each folder ends in a backslash, which is the case where quoting must keep the closing quote
  // from being escaped. A drive root and a network share are among them.
  for (const char* game : {"C:\\Games\\Mafia\\", "C:\\Program Files\\Mafia 1.2\\", "D:\\",
                           "\\\\server\\share\\Mafia\\"}) {
    const std::string command =
        install::RestoreCommand("C:\\Program Files\\Mafia\\quorrel.exe", game);
    Switches s;
    SwitchError error;
    // ASSERT stops at the first command that does not parse, since s is meaningless then.
    ASSERT_TRUE(ParseSwitches(sys::SplitCommandLine(command), s, error)) << command;
    EXPECT_EQ(s.run, Switches::Run::RestoreWindow) << command;
    // The parsed folder is compared with ShownFolder of the same path, not with the raw text.
    EXPECT_EQ(s.restoreFolder, sys::winpath::ShownFolder(game)) << command;
  }
}

TEST(Switches, LanguagesByNameAndCode) {
  const struct {
    const char* value;
    i18n::Language language;
  } cases[] = {
      {"deutsch", i18n::kDeutsch}, {"DE", i18n::kDeutsch},        {"English", i18n::kEnglish},
      {"en", i18n::kEnglish},      {"cesky", i18n::kCesky},       {"cs", i18n::kCesky},
      {"česky", i18n::kCesky},     {"ČESKY", i18n::kCesky},       {"francais", i18n::kFrancais},
      {"Fr", i18n::kFrancais},     {"français", i18n::kFrancais}, {"FRANÇAIS", i18n::kFrancais},
  };
  for (const auto& c : cases) {
    Switches s;
    SwitchError error;
    // The value goes in as an already split argument list, so only the parser's language matching
    // is tested. That covers full names with or without their accented letters, and two-letter
    // codes, in any letter case.
    ASSERT_TRUE(ParseSwitches({"q.exe", "/SILENT", std::string("/LANG=") + c.value}, s, error))
        << c.value;
    EXPECT_EQ(s.language, c.language) << c.value;
  }
}

TEST(Switches, YesAndNoInTheirSixSpellings) {
  const struct {
    const char* value;
    bool yes;
  } cases[] = {{"yes", true}, {"YES", true}, {"1", true},  {"True", true},
               {"no", false}, {"No", false}, {"0", false}, {"FALSE", false}};
  for (const auto& c : cases) {
    Switches s;
    SwitchError error;
    // One spelling sets all three switches at once. Comparing an optional with a bool holds only
    // if the optional is set and equal, so an unset value fails too.
    ASSERT_TRUE(
        ParseSwitches({"q.exe", "/SILENT", std::string("/SOUNDS=") + c.value,
                       std::string("/VEHICLES=") + c.value, std::string("/BACKUP=") + c.value},
                      s, error))
        << c.value;
    EXPECT_EQ(s.sounds, c.yes) << c.value;
    EXPECT_EQ(s.vehicles, c.yes) << c.value;
    EXPECT_EQ(s.backup, c.yes) << c.value;
  }
}

// Each car's text in each language chooses that car, so no text of the list
// means two cars; headings are refused in every language.
TEST(Switches, EveryTextOfTheCarListNamesItsRow) {
  // Every language's display list is indexed by catalogue row, so list[row] is the text a user
  // sees for that row. Blank rows are skipped.
  for (int l = 0; l < i18n::kLanguageCount; ++l) {
    const std::vector<std::string> list = catalogue::DisplayList(static_cast<i18n::Language>(l));
    for (int row = 0; row < catalogue::kRowCount; ++row) {
      const catalogue::RowKind kind = catalogue::CarCatalogue()[row].kind;
      if (kind == catalogue::RowKind::Blank) continue;
      Switches s;
      SwitchError error;
      // QuoteArgument and SplitCommandLine round-trip the text, so blanks, brackets and a trailing
      // blank reach the parser intact.
      const bool read = ParseSwitches(
          sys::SplitCommandLine("q.exe /SILENT /CAR=" + sys::QuoteArgument(list[row])), s, error);
      // A car's text must resolve to its own row, not to an earlier row with the same text. Any
      // kind that is neither Blank nor Car must be refused as a heading.
      if (kind == catalogue::RowKind::Car) {
        EXPECT_TRUE(read) << list[row];
        EXPECT_EQ(s.carRow, row) << list[row];
      } else {
        EXPECT_FALSE(read) << list[row];
        EXPECT_EQ(error.why, SwitchError::kCarHeading) << list[row];
      }
    }
  }
}

// The catalogue has no text that names two different cars, so the rule is
// shown on a list of its own.
TEST(Switches, ANameOfDifferentCarsIsAmbiguous) {
  // Builds a row with one text per language, indexed as text[l] is below, and a first target
  // model. That model decides whether two matching rows are the same car.
  const auto row = [](catalogue::RowKind kind, std::array<std::string, 4> text, const char* model) {
    catalogue::Row r;
    r.kind = kind;
    r.text = text;
    r.targets.TargetModel1 = model;
    return r;
  };
  using catalogue::RowKind;
  const std::vector<catalogue::Row> rows = {
      row(RowKind::Header, {"[--Ace--]", "[--Ace--]", "[--Ace--]", "[--Ace--]"}, ""),
      row(RowKind::Car, {"Ace (rot)", "Ace (red)", "Ace (red)", "Ace (rouge)"}, "a0.4ds"),
      row(RowKind::Car, {"Ace (red)", "Ace (crimson)", "Ace (crimson)", "Ace (crimson)"}, "a1.4ds"),
      row(RowKind::Car, {"Twin", "Twin", "Twin", "Twin"}, "t.4ds"),
      row(RowKind::Car, {"twin ", "Twin", "Twin", "Twin"}, "t.4ds"),
      row(RowKind::Car, {"Pair", "Pair", "Pair", "Pair"}, "p0.4ds"),
      row(RowKind::Car, {"Pair", "Pair", "Pair", "Pair"}, "p1.4ds"),
      row(RowKind::Blank, {"", "", "", ""}, ""),
      row(RowKind::Car, {"[--Ace--]", "Ace", "Ace", "Ace"}, "a.4ds"),
  };
  const struct {
    const char* name;
    int row;
    Why why;
    std::vector<int> rows;
  } cases[] = {
      {"ACE (ROT)", 1, {}, {}},
      {"Ace (rouge)", 1, {}, {}},
      {"Ace (crimson)", 2, {}, {}},
      // One row's English text and the other's German one.
      {"Ace (red)", -1, SwitchError::kCarAmbiguous, {1, 2}},
      // The same text and the same targets: the first.
      {"twin", 3, {}, {}},
      {"Pair", -1, SwitchError::kCarAmbiguous, {5, 6}},
      {"[--Ace--]", -1, SwitchError::kCarAmbiguous, {0, 8}},
      {"", -1, SwitchError::kNoSuchCar, {}},
      {"Deuce", -1, SwitchError::kNoSuchCar, {}},
  };
  // CarRowOfName matches a name against each language's text of each row, ignoring letter case and
  // blanks at the ends. "twin" meets row 3 and row 4's "twin ", both pointing at t.4ds, so the
  // first row wins. "Ace (red)" is row 1's English and row 2's German text, with different models,
  // so both rows are listed. A heading sharing a car's text is ambiguous too, and the empty name
  // matches no row, not even the blank one.
  for (const auto& c : cases) {
    SwitchError error;
    EXPECT_EQ(CarRowOfName(rows, c.name, error), c.row) << c.name;
    // The reason and the rows are checked only when no row was returned.
    if (c.row < 0) {
      EXPECT_EQ(error.why, c.why) << c.name;
      EXPECT_EQ(error.rows, c.rows) << c.name;
    }
  }
}

TEST(Switches, EveryErrorHasALineInEveryLanguageNamingTheArgument) {
  const std::string argument = "/CAR=Brücke";
  // Walks the reasons by number from kUnknown to kConflict, so the reasons are taken to be
  // consecutive with kConflict last. Each text must contain the argument with its non-ASCII letter
  // unchanged, leave no '%' placeholder unfilled, and stay on one line.
  for (int why = SwitchError::kUnknown; why <= SwitchError::kConflict; ++why) {
    SwitchError error;
    error.why = static_cast<Why>(why);
    error.argument = argument;
    error.detail = "/DIR";
    error.rows = {2, 142};
    for (int l = 0; l < i18n::kLanguageCount; ++l) {
      const auto language = static_cast<i18n::Language>(l);
      const std::string text = SwitchErrorText(error, language);
      EXPECT_NE(text.find(argument), std::string::npos) << why << " " << l << ": " << text;
      EXPECT_EQ(text.find('%'), std::string::npos) << why << " " << l << ": " << text;
      EXPECT_EQ(text.find('\n'), std::string::npos) << why << " " << l << ": " << text;
      // Detail is set for every reason, but only these three may show it, so only their texts may
      // contain "/DIR".
      const bool namesDetail = why == SwitchError::kMissingValue ||
                               why == SwitchError::kUnexpectedValue ||
                               why == SwitchError::kConflict;
      EXPECT_EQ(text.find("/DIR") != std::string::npos, namesDetail) << why << " " << l;
      if (why == SwitchError::kCarAmbiguous) {
        // The cars in the reader's language, without the blank row 142 ends in.
        const auto& rows = catalogue::CarCatalogue();
        EXPECT_NE(text.find(rows[2].text[l] + "; " + sys::TrimBlanks(rows[142].text[l])),
                  std::string::npos)
            << text;
      }
    }
  }
  // One reason's German text is checked whole, including the typographic quotation marks around
  // the argument.
  EXPECT_EQ(SwitchErrorText({SwitchError::kRepeated, "/silent", "", {}}, i18n::kDeutsch),
            "„/silent“ ist doppelt angegeben; jeder Schalter darf nur einmal vorkommen.");
}

}  // namespace
