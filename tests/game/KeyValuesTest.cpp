/*
 * Tests ReadKeyValues, which turns Steam-style text into a tree of KeyValues nodes, each either a
 * key with a value or a block of children. On a fault it returns false but keeps every node read
 * before it. Depth and key count are bounded by kMaxKeyValuesDepth and kMaxKeyValuesKeys. Find and
 * Value look up children by key in any letter case.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/KeyValues.h"

namespace {

using game::KeyValues;

// A tree in one line: key=value, key{...}, separated by blanks.
std::string Dump(const KeyValues& node) {
  // Blocks print as key{...} and values as key=value, with one blank between siblings. For example
  // "a" "1" "b" {} prints as a=1 b{}.
  std::string out;
  for (const KeyValues& child : node.children) {
    if (!out.empty()) out += ' ';
    out += child.block ? child.key + "{" + Dump(child) + "}" : child.key + "=" + child.value;
  }
  return out;
}

TEST(KeyValues, ReadsWhatSteamWrites) {
  struct Case {
    const char* what;
    const char* text;
    const char* tree;
  };
  const Case cases[] = {
      {"libraries before 2021",
       R"("LibraryFolders"
{
	"TimeNextStatsReport"		"1623940000"
	"1"		"D:\\SteamLibrary"
}
)",
       R"(LibraryFolders{TimeNextStatsReport=1623940000 1=D:\SteamLibrary})"},
      {"libraries since 2021",
       R"("libraryfolders"
{
	"0"
	{
		"path"		"C:\\Program Files (x86)\\Steam"
		"apps"
		{
			"40990"		"1546842112"
		}
	}
}
)",
       R"(libraryfolders{0{path=C:\Program Files (x86)\Steam apps{40990=1546842112}}})"},
      {"escapes", R"("a" "say \"hi\"\tand\nbye \q \\")", "a=say \"hi\"\tand\nbye \\q \\"},
      {"comments, bare words, conditions",
       "// written by hand\nAppState { installdir Mafia [$WIN32] // the folder\n name \"x\" }",
       "AppState{installdir=Mafia name=x}"},
      {"byte-order mark, no line breaks", "\xEF\xBB\xBF\"k\"\"v\"\"b\"{}", "k=v b{}"},
      {"nothing", " \r\n\t", ""},
  };
  for (const Case& c : cases) {
    KeyValues root;
    EXPECT_TRUE(game::ReadKeyValues(c.text, root)) << c.what;
    EXPECT_EQ(Dump(root), c.tree) << c.what;
  }
}

TEST(KeyValues, KeepWhatCameBeforeAFault) {
  struct Case {
    const char* what;
    std::string text;
    std::string tree;
  };
  // Exactly kMaxKeyValuesDepth open blocks that are never closed.
  const std::string deep = [] {
    std::string text;
    for (std::size_t i = 0; i < game::kMaxKeyValuesDepth; ++i) text += "\"k\" { ";
    return text;
  }();
  const std::string many = [] {
    // One key plus kMaxKeyValuesKeys more pairs, which is a key count one beyond the limit.
    std::string text = "\"first\" \"1\"\n";
    for (std::size_t i = 0; i < game::kMaxKeyValuesKeys; ++i) text += "k v ";
    return text;
  }();
  const Case cases[] = {
      {"cut off inside a block", "\"AppState\" { \"appid\" \"40990\" \"installdir\" \"Ma",
       "AppState{appid=40990}"},
      {"block never closed", "\"AppState\" { \"installdir\" \"Mafia\"",
       "AppState{installdir=Mafia}"},
      {"a key without a value", "\"a\" \"1\" \"b\"", "a=1"},
      {"a brace too many", "\"a\" \"1\" } \"b\" \"2\"", "a=1"},
      {"a block without a key", "\"a\" \"1\" { \"b\" \"2\" }", "a=1"},
      {"binary", std::string("\"a\" \"1\"\0\x01\xFF{{", 12), std::string("a=1 \0\x01\xFF{", 8)},
      {"nested too deep", deep, "k{k{k{k{"},
  };
  for (const Case& c : cases) {
    KeyValues root;
    EXPECT_FALSE(game::ReadKeyValues(c.text, root)) << c.what;
    // Only the dump's first characters are compared, because a deep tree dumps far longer than the
    // four levels checked.
    EXPECT_EQ(Dump(root).substr(0, c.tree.size()), c.tree) << c.what;
  }
  KeyValues root;
  EXPECT_FALSE(game::ReadKeyValues(many, root));
  // The read stops at the limit: exactly kMaxKeyValuesKeys children are kept, and the result is
  // false.
  EXPECT_EQ(root.children.size(), game::kMaxKeyValuesKeys);
}

TEST(KeyValues, FindsKeysWhateverTheirCase) {
  KeyValues root;
  // The first InstallDir is an empty block; the lower-case installdir after it holds the value.
  ASSERT_TRUE(game::ReadKeyValues(
      R"("AppState" { "InstallDir" { } "installdir" "Mafia" "NAME" "x" })", root));
  const KeyValues* state = root.Find("appstate");
  ASSERT_NE(state, nullptr);
  // Value skips the block with the same name and returns the first plain value. Find, on the next
  // line, returns the first child of any kind, which is the block.
  EXPECT_EQ(state->Value("INSTALLDIR"), "Mafia");  // the block of that name is no value
  EXPECT_TRUE(state->Find("installdir")->block);
  EXPECT_EQ(state->Value("name"), "x");
  // A missing key gives an empty value from Value but a null pointer from Find.
  EXPECT_EQ(state->Value("missing"), "");
  EXPECT_EQ(root.Find("missing"), nullptr);
}

}  // namespace
