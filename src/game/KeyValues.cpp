/*
 * Parses KeyValues text with a hand-written recursive reader. Reader walks the text once through
 * one position shared by every level, and Next cuts it into text, brace and end tokens. ReadBlock
 * turns key and value pairs into children, recursing for each { } block, with one key counter for
 * the whole text. ReadKeyValues resets the root and starts the reader at depth 0; Find and Value
 * then search children linearly, comparing keys after sys::FoldCase.
 */
#include "game/KeyValues.h"

#include "sys/FileSystem.h"

namespace game {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {
    // A leading UTF-8 byte order mark is dropped so that it does not become part of the first key.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
  }

  // Reads keys into `into` until the end of the text (depth 0) or the
  // closing brace of its block.
  bool ReadBlock(KeyValues& into, std::size_t depth) {
    for (;;) {
      Token key;
      if (!Next(key)) return false;
      // The end of the text is right only at depth 0; inside a block it means the block was never
      // closed.
      if (key.kind == Token::kEnd) return depth == 0;
      if (key.kind == Token::kClose) return depth > 0;
      if (key.kind == Token::kOpen) return false;
      // keys_ counts the keys of every level together, so a text of 50001 keys fails at the last
      // one, wherever it sits.
      if (++keys_ > kMaxKeyValuesKeys) return false;

      Token value;
      if (!Next(value)) return false;
      KeyValues entry;
      entry.key = std::move(key.text);
      if (value.kind == Token::kText) {
        entry.value = std::move(value.text);
        into.children.push_back(std::move(entry));
        continue;
      }
      // With kMaxKeyValuesDepth 16, a block opened at depth 14 is read at depth 15, but one opened
      // at depth 15 is refused, since 16 >= 16.
      if (value.kind != Token::kOpen || depth + 1 >= kMaxKeyValuesDepth) return false;
      entry.block = true;
      // The block is kept even when it breaks off: its complete keys count.
      const bool read = ReadBlock(entry, depth + 1);
      into.children.push_back(std::move(entry));
      // A failure deep down returns false through every level, and each level has already kept its
      // partly read block.
      if (!read) return false;
    }
  }

 private:
  struct Token {
    enum Kind { kText, kOpen, kClose, kEnd } kind = kEnd;
    std::string text;
  };

  static bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
  }

  void SkipBlanksAndComments() {
    for (;;) {
      while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
      // At the end of the text the compared part is empty and unequal, so the loop stops there; a
      // comment runs up to its newline, which the next round skips as blank.
      if (text_.compare(pos_, 2, "//") != 0) return;
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    }
  }

  // The next token; false for an unclosed quote. Conditions such as
  // [$WIN32] after a key or value are passed over.
  bool Next(Token& token) {
    for (;;) {
      SkipBlanksAndComments();
      if (pos_ >= text_.size()) {
        token.kind = Token::kEnd;
        return true;
      }
      const char c = text_[pos_];
      if (c == '{' || c == '}') {
        token.kind = c == '{' ? Token::kOpen : Token::kClose;
        ++pos_;
        return true;
      }
      token.kind = Token::kText;
      token.text.clear();
      if (c == '"') return Quoted(token.text);
      const std::size_t start = pos_;
      while (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != '"' &&
             text_[pos_] != '{' && text_[pos_] != '}') {
        ++pos_;
      }
      // A bare word beginning with '[' is dropped and the next token is read in its place, so a
      // condition never becomes a key or a value.
      if (text_[start] == '[') continue;
      token.text.assign(text_.substr(start, pos_ - start));
      return true;
    }
  }

  bool Quoted(std::string& out) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      // Only these four escapes are decoded; any other backslash falls through and is kept, and
      // the character after it is read on the next pass.
      if (c == '\\' && pos_ < text_.size()) {
        const char next = text_[pos_];
        if (next == '\\' || next == '"' || next == 'n' || next == 't') {
          out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
          ++pos_;
          continue;
        }
      }
      out += c;
    }
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t keys_ = 0;
};

}  // namespace

const KeyValues* KeyValues::Find(std::string_view name) const {
  const std::string wanted = sys::FoldCase(name);
  for (const KeyValues& child : children) {
    if (sys::FoldCase(child.key) == wanted) return &child;
  }
  return nullptr;
}

std::string KeyValues::Value(std::string_view name) const {
  const std::string wanted = sys::FoldCase(name);
  for (const KeyValues& child : children) {
    // Blocks are passed over, so a later plain child with the same key is still found after an
    // earlier block of that key.
    if (!child.block && sys::FoldCase(child.key) == wanted) return child.value;
  }
  return {};
}

bool ReadKeyValues(std::string_view text, KeyValues& root) {
  root = KeyValues{};
  root.block = true;
  Reader reader(text);
  return reader.ReadBlock(root, 0);
}

}  // namespace game
