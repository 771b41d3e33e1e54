/*
 * Tests the command-line helpers in sys through tables of cases, printing the input line when a
 * case fails. SplitCommandLine splits a whole line the Windows way: quotes group blanks,
 * backslashes escape only before a quote, and a doubled quote inside quotes gives one quote.
 * SplitTypedLine keeps every backslash, so a folder may end in one just before its closing quote.
 * QuoteArgument must give text that SplitCommandLine turns back into the same single argument.
 * FolderArgument reads a folder from an already split line, starting at a given index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sys/CommandLine.h"

namespace {

using Args = std::vector<std::string>;

// One input line and the exact argument list it must split into. Both splitting tests use it.
struct Split {
  const char* line;
  Args args;
};

TEST(SplitCommandLine, SplitsAsWindowsProgramsDo) {
  const Split cases[] = {
      {R"(quorrel.exe)", {"quorrel.exe"}},
      {R"("C:\Program Files\q.exe" /restore "C:\Games\Mafia")",
       {R"(C:\Program Files\q.exe)", "/restore", R"(C:\Games\Mafia)"}},
      // The name takes no escapes; the arguments do.
      {R"(C:\q\x.exe  /restore	C:\Games\My" "Mafia)", {R"(C:\q\x.exe)", "/restore", R"(C:\Games\My Mafia)"}},
      {R"(q "C:\Games\Mafia\\")", {"q", R"(C:\Games\Mafia\)"}},
      {R"(q "a\"b" c\\\"d e\\f)", {"q", R"(a"b)", R"(c\"d)", R"(e\\f)"}},
      {R"(q "say ""hi""" "")", {"q", R"(say "hi")", ""}},
      {R"(q "unclosed folder\)", {"q", R"(unclosed folder\)"}},
      {"q \xC5\xBD" "eny\\Mafia", {"q", "\xC5\xBD" "eny\\Mafia"}},
  };
  // In the third row, `My" "Mafia` shows that quotes may open and close inside an argument: the
  // blank between them is kept and the quotes are dropped, which gives one argument `My Mafia`.
  for (const Split& c : cases) EXPECT_EQ(sys::SplitCommandLine(c.line), c.args) << c.line;
}

// Switches as scripts type them: a folder's closing backslash before its
// quote is a backslash, and the switch after it stays a switch of its own.
TEST(SplitTypedLine, QuotesGroupAndBackslashesStay) {
  const Split cases[] = {
      {R"(quorrel.exe)", {"quorrel.exe"}},
      {R"x("C:\Program Files\q.exe" /DIR="C:\Games\Mafia\" /CAR="Bolt Ace Coupe (blue)")x",
       {R"(C:\Program Files\q.exe)", R"(/DIR=C:\Games\Mafia\)", "/CAR=Bolt Ace Coupe (blue)"}},
      {"q  /SILENT\t/LANG=en ", {"q", "/SILENT", "/LANG=en"}},
      {R"(q "/LOG=C:\my logs\a.txt" /restore "C:\Games\Mafia\")",
       {"q", R"(/LOG=C:\my logs\a.txt)", "/restore", R"(C:\Games\Mafia\)"}},
      {R"(q "unclosed \folder)", {"q", R"(unclosed \folder)"}},
      {R"(q "")", {"q", ""}},
  };
  for (const Split& c : cases) EXPECT_EQ(sys::SplitTypedLine(c.line), c.args) << c.line;
}

TEST(QuoteArgument, SplitsBackToTheSameText) {
  for (const std::string arg : {R"(C:\Games\Mafia)", R"(C:\)", R"(C:\Games\Mafia\)",
                                R"(a "quoted" \"word\")", R"(trailing\\)", "", "blank  s"}) {
    // A program name goes in front, so the quoted text must come back as exactly the second
    // argument. Blanks, inner quotes and closing backslashes must stay inside that one argument.
    // The empty string must still come back as an argument of its own.
    const Args args = sys::SplitCommandLine("q.exe " + sys::QuoteArgument(arg));
    ASSERT_EQ(args.size(), 2u) << arg;
    EXPECT_EQ(args[1], arg);
  }
  EXPECT_EQ(sys::QuoteArgument(R"(C:\Games\Mafia)"), R"("C:\Games\Mafia")");
}

TEST(FolderArgument, ReadsTheFolderAsPlayersTypeIt) {
  const struct {
    const char* line;
    const char* folder;
  } cases[] = {
      {R"(q.exe /restore "C:\Games\Mafia")", R"(C:\Games\Mafia)"},
      // The closing backslash escapes the quote, as Windows splits it.
      {R"(q.exe /restore "C:\Games\Mafia\")", R"(C:\Games\Mafia\)"},
      {R"(q.exe /restore "D:\")", R"(D:\)"},
      {R"(q.exe /restore "C:\Games\Mafia\" )", R"(C:\Games\Mafia\)"},
      {R"(q.exe /restore "C:\Games\Mafia\" /x)", R"(C:\Games\Mafia\)"},
      {R"(q.exe /restore "C:\Games\Mafia\\")", R"(C:\Games\Mafia\)"},
      {R"(q.exe /restore C:\Program Files\Mafia)", R"(C:\Program Files\Mafia)"},
      {R"(q.exe /restore)", ""},
  };
  // Index 2 is the first word after the program name and the /restore switch. An unquoted folder
  // with a blank in it is still read whole, and a line with nothing there gives an empty folder.
  for (const auto& c : cases)
    EXPECT_EQ(sys::FolderArgument(sys::SplitCommandLine(c.line), 2), c.folder) << c.line;
}

}  // namespace
