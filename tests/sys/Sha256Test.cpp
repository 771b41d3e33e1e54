/*
 * Checks sys::Sha256Hex and the incremental sys::Sha256 against fixed digests, once with the
 * portable rounds and once with the processor rounds. The static UseProcessorRounds switches
 * between them and returns the previous setting, which each test restores at its end so later
 * tests start as before. IsSha256Hex is held to 64 lowercase hexadecimal digits.
 */
#include <gtest/gtest.h>

#include <string>

#include "sys/Sha256.h"

namespace {

// One input and its expected digest as lowercase hex.
struct Vector {
  std::string input;
  const char* digest;
};

// The FIPS 180-2 examples, and lengths around the padding's edges.
TEST(Sha256, GivesTheStandardDigests) {
  // A SHA-256 block is 64 bytes, and padding adds one 0x80 byte plus an 8-byte length. So 55 bytes
  // fit in one padded block, 56 spill into a second, and 64 fill a block exactly.
  const Vector vectors[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  // In portable code and, where the processor has them, in its own rounds.
  for (const bool processor : {false, true}) {
    const bool before = sys::Sha256::UseProcessorRounds(processor);
    for (const Vector& v : vectors) {
      EXPECT_EQ(sys::Sha256Hex(v.input), v.digest) << v.input.size() << " bytes, " << processor;
    }
    sys::Sha256::UseProcessorRounds(before);
  }
}

TEST(Sha256, PiecesOfAnySizeGiveTheWholeDigest) {
  std::string data;
  // The product wraps when cast to char, so the 1000 bytes cover many different values.
  for (int i = 0; i < 1000; ++i) data += static_cast<char>(i * 7);
  // The whole-message digest is computed once with the portable rounds and serves as the reference
  // under both settings.
  const bool before = sys::Sha256::UseProcessorRounds(false);
  const std::string whole = sys::Sha256Hex(data);
  for (const bool processor : {false, true}) {
    sys::Sha256::UseProcessorRounds(processor);
    // Piece sizes 63, 64 and 65 fall either side of a block boundary, 1 and 3 keep a partial block
    // buffered across many calls, and 999 leaves one byte for a second Update. With a size of 3,
    // the last substr holds only 1 byte.
    for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 999u}) {
      sys::Sha256 hash;
      for (std::size_t at = 0; at < data.size(); at += piece) hash.Update(data.substr(at, piece));
      EXPECT_EQ(hash.HexDigest(), whole) << piece << ", " << processor;
    }
  }
  sys::Sha256::UseProcessorRounds(before);
}

TEST(Sha256, KnowsItsOwnHexForm) {
  EXPECT_TRUE(sys::IsSha256Hex(sys::Sha256Hex("x")));
  EXPECT_FALSE(sys::IsSha256Hex(""));
  EXPECT_FALSE(sys::IsSha256Hex(std::string(63, 'a')));
  // Uppercase digits are refused, so only the lowercase form that Sha256Hex gives passes.
  EXPECT_FALSE(sys::IsSha256Hex(std::string(64, 'A')));
  EXPECT_FALSE(sys::IsSha256Hex(std::string(63, 'a') + "g"));
}

}  // namespace
