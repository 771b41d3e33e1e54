// The fingerprint the record of installations keeps of each file it wrote
// or saved: 128 bits, enough to tell a file's content from any other the
// player or a package could put there, and fast enough to cost nothing next
// to the copy (SHA-256 took longer than copying itself in 32-bit code on
// processors without SHA rounds). Not a defence against someone crafting
// collisions: the record only has to recognise what it wrote.
//
// Records written before it hold SHA-256 digests (64 hex digits); HashLike
// and HashFileLike hash as a given recorded value was made, so that older
// installations undo as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sys {

class FileSystem;

class ContentHash {
 public:
  ContentHash();
  void Update(std::string_view bytes);
  // The fingerprint as 32 lower-case hex digits. Ends the hash.
  std::string HexDigest();

  // Whether SSE2 is used where the processor has it (the default); returns
  // the earlier setting. For tests of both ways, which give the same digest.
  static bool UseVectors(bool use);

  static constexpr std::size_t kStripe = 64;          // bytes taken at once
  static constexpr std::size_t kBlock = 16 * kStripe;  // between two scrambles

 private:
  void Stripes(const unsigned char* data, std::size_t stripes);
  std::uint64_t acc_[8];
  unsigned char buffer_[kBlock];
  std::size_t buffered_ = 0;
  std::size_t stripe_ = 0;  // stripes taken in the current block
  std::uint64_t length_ = 0;
};

std::string ContentHashHex(std::string_view bytes);

// Whether `text` is a fingerprint as HexDigest gives it.
bool IsContentHashHex(std::string_view text);

// Whether `text` is a recorded hash: a fingerprint, or the SHA-256 digest
// older records hold.
bool IsRecordedHash(std::string_view text);

// `bytes` hashed the way `like` (a recorded hash) was made.
std::string HashLike(std::string_view bytes, std::string_view like);

// A file's fingerprint (or, hashed like `like`, its SHA-256 for an older
// record), read piece by piece so that memory stays flat whatever its size.
// Returns 0 or the error code of the read.
unsigned HashFile(const FileSystem& fs, const std::string& path, std::string& hex);
unsigned HashFileLike(const FileSystem& fs, const std::string& path, std::string_view like,
                      std::string& hex);

}  // namespace sys
