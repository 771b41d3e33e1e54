/*
 * Splits a command line into arguments under two sets of rules and quotes arguments back.
 * SplitCommandLine treats backslashes before quotes as escapes, while SplitTypedLine keeps every
 * backslash as it is. QuoteArgument builds text that SplitCommandLine returns unchanged.
 * FolderArgument joins again a folder that SplitCommandLine broke at blanks or ran on past an
 * escaped closing quote.
 */
#include "sys/CommandLine.h"

#include <utility>

namespace sys {

std::vector<std::string> SplitTypedLine(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string arg;
    bool quoted = false;
    // A quote toggles grouping and is dropped, so a"b c"d gives the one argument ab cd; an
    // unclosed quote runs to the end of the line.
    for (; i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t')); ++i) {
      if (line[i] == '"') {
        quoted = !quoted;
      } else {
        arg += line[i];
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  const auto blank = [&](std::size_t at) { return line[at] == ' ' || line[at] == '\t'; };

  // The program's name: a path, which holds no quotes and ends in no escape.
  std::string name;
  if (i < line.size() && line[i] == '"') {
    ++i;
    while (i < line.size() && line[i] != '"') name += line[i++];
    if (i < line.size()) ++i;
  } else {
    while (i < line.size() && !blank(i)) name += line[i++];
  }
  // An empty line still yields one argument, the empty name, so the result is never empty.
  args.push_back(name);

  for (;;) {
    while (i < line.size() && blank(i)) ++i;
    if (i >= line.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || !blank(i))) {
      if (line[i] == '\\') {
        std::size_t slashes = 0;
        while (i < line.size() && line[i] == '\\') ++slashes, ++i;
        // Backslashes count only before a quote. Three before it give one backslash and a literal
        // quote, and two give one backslash and leave the quote to toggle grouping on the next
        // pass.
        if (i < line.size() && line[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(slashes, '\\');
        }
      } else if (line[i] == '"') {
        // "" inside quotes is one quote, as the C runtime reads it.
        if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += line[i++];
      }
    }
    args.push_back(arg);
  }
  return args;
}

std::string QuoteArgument(const std::string& argument) {
  std::string quoted = "\"";
  std::size_t slashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    if (c == '"') {
      // Backslashes before a quote are doubled and one more escapes the quote. Two backslashes and
      // a quote go out as five and a quote, which split back to two and a literal quote.
      quoted.append(slashes * 2 + 1, '\\');
    } else {
      quoted.append(slashes, '\\');
    }
    slashes = 0;
    quoted += c;
  }
  // Trailing backslashes are doubled because the closing quote follows them. A final single
  // backslash becomes two, which split back to one.
  quoted.append(slashes * 2, '\\');
  quoted += '"';
  return quoted;
}

std::string FolderArgument(const std::vector<std::string>& args, std::size_t first) {
  std::string folder;
  for (std::size_t i = first; i < args.size(); ++i) folder += (i > first ? " " : "") + args[i];
  // What follows the escaped quote (a blank, another argument) was swallowed
  // by the quotes it left open.
  const std::size_t quote = folder.find('"');
  if (quote != std::string::npos) folder.replace(quote, std::string::npos, "\\");
  return folder;
}

}  // namespace sys
