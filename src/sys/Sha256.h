// SHA-256, the program's own: the digests records of installations held
// before the fingerprint of ContentHash.h, and the name of the uninstall
// entry. One implementation gives the same digest on every Windows from XP
// on without a crypto provider to look up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sys {

class Sha256 {
 public:
  Sha256();
  void Update(std::string_view bytes);
  // The digest as 64 lower-case hex digits. Ends the hash: no Update after.
  std::string HexDigest();

  // Whether the processor's own SHA-256 rounds are used where it has them
  // (the default); returns the earlier setting. For tests of both ways.
  static bool UseProcessorRounds(bool use);

 private:
  void Blocks(const unsigned char* data, std::size_t blocks);
  void Block(const unsigned char* block);
  std::array<std::uint32_t, 8> state_;
  unsigned char buffer_[64];
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // bytes hashed so far
};

std::string Sha256Hex(std::string_view bytes);

// Whether `text` is 64 lower-case hex digits, as HexDigest gives them.
bool IsSha256Hex(std::string_view text);

}  // namespace sys
