// The program's command line split into arguments as Windows' own programs
// split it (CommandLineToArgvW's rules, which live in SHELL32, a DLL this
// program does not load at start), and the quoting that undoes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sys {

// The arguments of `line` (UTF-8), the program's name first. The name ends at
// the first blank, or is quoted, and takes no escapes. In the other
// arguments blanks and tabs separate, quotes group, 2n backslashes before a
// quote give n backslashes and a grouping quote, 2n+1 give n and a quote;
// other backslashes are kept as they are.
std::vector<std::string> SplitCommandLine(std::string_view line);

// The arguments of `line` as players and scripts type switches: blanks and
// tabs outside quotes separate, quotes group and go, and a backslash is
// only a backslash, for no Windows path holds a quote: /DIR="C:\Games\Mafia\"
// /CAR="..." is two arguments, however the folder ends.
std::vector<std::string> SplitTypedLine(std::string_view line);

// `argument` in quotes, with the backslashes and quotes that
// SplitCommandLine would take for escapes doubled or escaped, so that the
// split gives it back: "C:\Games\Mafia\" comes back with its backslash.
std::string QuoteArgument(const std::string& argument);

// The folder that the arguments from `first` on name, as players type it
// after /restore: unquoted blanks join again (C:\Program Files\Mafia), and
// the quote that a closing backslash escaped ("C:\Games\Mafia\") is that
// backslash (what follows it is dropped), for no Windows path holds a quote.
std::string FolderArgument(const std::vector<std::string>& args, std::size_t first);

}  // namespace sys
