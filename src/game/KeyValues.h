// Valve's KeyValues text, in which Steam keeps its library list
// (libraryfolders.vdf) and what it knows of each installed game
// (appmanifest_<id>.acf): quoted or bare keys, each with a quoted value or
// a { } block of further keys, // comments.
//
// These files are outside input, broken by crashes or edited by hand, so
// reading is bounded: a few levels of nesting, a limited number of keys,
// and a fault ends the reading without losing what came before it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct KeyValues {
  std::string key;
  std::string value;  // empty for a block
  bool block = false;
  std::vector<KeyValues> children;

  // The first child of that key (letter case ignored); nullptr when none.
  const KeyValues* Find(std::string_view name) const;
  // The value of the first such child that is no block; empty when none.
  std::string Value(std::string_view name) const;
};

// How deep blocks may nest, and how many keys a text may hold in all.
constexpr std::size_t kMaxKeyValuesDepth = 16;
constexpr std::size_t kMaxKeyValuesKeys = 50000;

// Reads `text` into `root`'s children (`root` itself becomes an unnamed
// block). True when the whole text was read; false at a fault (an unclosed
// quote or block, a brace out of place, a key without a value, a limit
// passed), and then `root` holds every key completed before it. Escapes
// \\ \" \n \t in quoted text are read as Steam writes them; a backslash
// before anything else stays as it is.
bool ReadKeyValues(std::string_view text, KeyValues& root);

}  // namespace game
