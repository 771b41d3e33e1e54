// The record's fingerprint: the same in both ways it is computed and
// however the bytes arrive, fixed for good (records on players' disks hold
// it), and different for the small changes a file meets.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sys/ContentHash.h"
#include "sys/Sha256.h"

namespace {

using sys::ContentHash;

// Bytes without a short period, so that a stripe or block taken twice or
// left out shows.
std::string Pattern(std::size_t size, unsigned seed = 1) {
  std::string bytes(size, '\0');
  std::uint32_t x = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes[i] = static_cast<char>(x >> 24);
  }
  return bytes;
}

std::string Pieces(const std::string& data, std::size_t piece) {
  ContentHash hash;
  for (std::size_t at = 0; at < data.size(); at += piece) hash.Update(data.substr(at, piece));
  return hash.HexDigest();
}

// Records on players' disks hold these: a change of the function would make
// every installation look changed by the player.
TEST(ContentHash, GivesTheFixedFingerprints) {
  struct Case {
    std::string input;
    const char* fingerprint;
  };
  const Case cases[] = {
      {"", "0e790d68f0bb27cd8e81d4b8f354a935"},
      {"abc", "6de21a1f1f62ef146e3bd9a6e1ead5e4"},
      {std::string(1000, 'a'), "fde6c9c23f397ff80150eeb0a8bf8fd6"},
      {Pattern(3 * ContentHash::kBlock + 17), "18261cfa2a2948707a25d8145f8d338e"},
  };
  for (const bool vectors : {false, true}) {
    const bool before = ContentHash::UseVectors(vectors);
    for (const Case& c : cases) {
      EXPECT_EQ(sys::ContentHashHex(c.input), c.fingerprint) << c.input.size() << ", " << vectors;
    }
    ContentHash::UseVectors(before);
  }
}

// Around the edges of stripes and blocks, and in pieces of any size: the
// plain and the SSE2 way agree, and so do all splits.
TEST(ContentHash, SameFingerprintInEveryWayAndPieceSize) {
  const std::size_t stripe = ContentHash::kStripe, block = ContentHash::kBlock;
  for (const std::size_t size : {std::size_t{1}, stripe - 1, stripe, stripe + 1, block - 1, block,
                                 block + 1, 15 * stripe + 5, 2 * block + stripe, 5 * block + 3}) {
    const std::string data = Pattern(size, static_cast<unsigned>(size));
    const bool before = ContentHash::UseVectors(false);
    const std::string plain = sys::ContentHashHex(data);
    ContentHash::UseVectors(true);
    EXPECT_EQ(sys::ContentHashHex(data), plain) << size;
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, stripe + 3, block, block + 1}) {
      EXPECT_EQ(Pieces(data, piece), plain) << size << " in pieces of " << piece;
    }
    ContentHash::UseVectors(before);
  }
}

// The changes a file meets: one bit anywhere, a byte more or less, zeros
// added, two blocks swapped. Each gives its own fingerprint.
TEST(ContentHash, SmallChangesGiveOtherFingerprints) {
  const std::size_t block = ContentHash::kBlock;
  const std::string data = Pattern(2 * block + 100);
  std::set<std::string> seen{sys::ContentHashHex(data)};
  std::size_t made = 1;
  const auto add = [&](const std::string& changed) {
    seen.insert(sys::ContentHashHex(changed));
    ++made;
  };
  for (std::size_t bit = 0; bit < data.size() * 8; bit += 7) {
    std::string changed = data;
    changed[bit / 8] = static_cast<char>(changed[bit / 8] ^ (1 << (bit % 8)));
    add(changed);
  }
  add(data + '\0');
  add(data + std::string(64, '\0'));
  add(data.substr(0, data.size() - 1));
  add(data.substr(block, block) + data.substr(0, block) + data.substr(2 * block));
  add(std::string(data.size(), '\0'));
  add(std::string(data.size() + 1, '\0'));
  EXPECT_EQ(seen.size(), made);
}

TEST(ContentHash, TellsRecordedHashesAndHashesLikeThem) {
  const std::string fingerprint = sys::ContentHashHex("x");
  const std::string older = sys::Sha256Hex("x");
  struct Case {
    std::string text;
    bool fingerprint, recorded;
  };
  const Case cases[] = {
      {fingerprint, true, true},
      {older, false, true},
      {"", false, false},
      {std::string(31, 'a'), false, false},
      {std::string(32, 'A'), false, false},
      {std::string(31, 'a') + "g", false, false},
      {fingerprint + "0", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sys::IsContentHashHex(c.text), c.fingerprint) << c.text;
    EXPECT_EQ(sys::IsRecordedHash(c.text), c.recorded) << c.text;
  }
  EXPECT_EQ(fingerprint.size(), 32u);
  EXPECT_EQ(sys::HashLike("data", fingerprint), sys::ContentHashHex("data"));
  EXPECT_EQ(sys::HashLike("data", older), sys::Sha256Hex("data"));
  EXPECT_EQ(sys::HashLike("data", ""), sys::ContentHashHex("data"));
}

}  // namespace
