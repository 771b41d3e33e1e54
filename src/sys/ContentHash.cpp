/*
 * Computes a 128-bit fingerprint of a byte stream and chooses between it and SHA-256 for recorded
 * hashes. Update buffers input into 1024-byte blocks and hands whole stripes to Stripes, which
 * feeds Accumulate and calls Scramble after every 16th stripe of a block. HexDigest hashes what is
 * left, padding a partial stripe with zeros, and folds the eight accumulators with the length into
 * 32 hex digits. Accumulate and Scramble dispatch on the file-wide useVectors flag to plain or
 * SSE2 versions that give identical results; all keys come from a table computed at compile time.
 */
#include "sys/ContentHash.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#include <cpuid.h>
#include <emmintrin.h>
#define QUORREL_HASH_SSE2 1
#endif

#include "sys/FileSystem.h"
#include "sys/Sha256.h"

namespace sys {
namespace {

// Each stripe of 64 bytes is taken as eight 64-bit words: a word goes into
// the accumulator beside its own unchanged, and into its own as the product
// of its two halves mixed with a key, which a 32-bit processor's SSE2 does
// two at a time. After every 16 stripes each accumulator is scrambled; at
// the end two sums of 128-bit products of accumulator pairs, with the
// length, make the two halves of the fingerprint. The keys are numbers of a
// fixed generator: any would do, as long as they never change.

constexpr std::uint64_t kPrime32 = 0x9E3779B1u;
constexpr std::uint64_t kLengthLow = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kLengthHigh = 0xC2B2AE3D27D4EB4Full;

constexpr std::uint64_t SplitMix(std::uint64_t& state) {
  // One step of a 64-bit mixing generator. The state advances by a fixed odd constant each call,
  // so successive calls yield the key sequence.
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

struct Keys {
  std::uint64_t start[8] = {};
  // There are sixteen entries so that the eight keys read from offset 7 stay in bounds: offset 7
  // reads entries 7 through 14.
  std::uint64_t stripe[16] = {};  // stripe s of a block takes words (s % 8) on
  std::uint64_t scramble[8] = {};
  std::uint64_t low[8] = {};
  std::uint64_t high[8] = {};
};

constexpr Keys MakeKeys() {
  Keys keys;
  // The seed, the order of these loops and the array sizes fix every key. Changing any of them
  // changes every fingerprint, and recorded ones would no longer match.
  std::uint64_t state = 0x51756F7272656C31ull;
  for (std::uint64_t& key : keys.start) key = SplitMix(state);
  for (std::uint64_t& key : keys.stripe) key = SplitMix(state);
  for (std::uint64_t& key : keys.scramble) key = SplitMix(state);
  for (std::uint64_t& key : keys.low) key = SplitMix(state);
  for (std::uint64_t& key : keys.high) key = SplitMix(state);
  return keys;
}

constexpr Keys kKeys = MakeKeys();

// Little-endian hosts only (x86 and ARM, all the program is built for).
std::uint64_t Word(const unsigned char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

void AccumulatePlain(std::uint64_t acc[8], const unsigned char* data, std::size_t stripes,
                     std::size_t first) {
  for (std::size_t s = 0; s < stripes; ++s) {
    // The offset is the stripe's position in its block masked to 0 through 7, so stripe 9 of a
    // block uses keys 1 through 8.
    const std::uint64_t* key = kKeys.stripe + ((first + s) & 7);
    const unsigned char* stripe = data + s * ContentHash::kStripe;
    for (int i = 0; i < 8; ++i) {
      const std::uint64_t word = Word(stripe + 8 * i);
      const std::uint64_t keyed = word ^ key[i];
      // Neighbours (0,1), (2,3) and so on swap raw words, so each accumulator gains its
      // neighbour's word plus its own keyed product.
      acc[i ^ 1] += word;
      acc[i] += (keyed & 0xFFFFFFFFu) * (keyed >> 32);
    }
  }
}

void ScramblePlain(std::uint64_t acc[8]) {
  for (int i = 0; i < 8; ++i) {
    std::uint64_t a = acc[i];
    a ^= a >> 47;
    a ^= kKeys.scramble[i];
    acc[i] = a * kPrime32;
  }
}

#ifdef QUORREL_HASH_SSE2
// Windows gives a 32-bit thread a stack aligned to 4 bytes only, and SSE2
// spills need 16: the functions align their own.
#define QUORREL_VECTOR_CODE(isa) __attribute__((target(isa), force_align_arg_pointer))

QUORREL_VECTOR_CODE("sse2")
void AccumulateSse2(std::uint64_t acc[8], const unsigned char* data, std::size_t stripes,
                    std::size_t first) {
  __m128i a[4];
  // Each register holds two accumulators, acc[2j] and acc[2j+1]. They stay in registers across all
  // stripes and are stored back once at the end.
  for (int j = 0; j < 4; ++j) a[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + 2 * j));
  for (std::size_t s = 0; s < stripes; ++s) {
    const std::uint64_t* key = kKeys.stripe + ((first + s) & 7);
    const unsigned char* stripe = data + s * ContentHash::kStripe;
    for (int j = 0; j < 4; ++j) {
      const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stripe + 16 * j));
      const __m128i keyed =
          _mm_xor_si128(words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + 2 * j)));
      // _mm_mul_epu32 multiplies the low 32 bits of each 64-bit lane, so pairing keyed with keyed
      // shifted right by 32 gives low half times high half per word, as in AccumulatePlain.
      const __m128i product = _mm_mul_epu32(keyed, _mm_srli_epi64(keyed, 32));
      // Swapping the two 64-bit halves gives each lane its neighbour's word, the acc[i ^ 1] +=
      // word step of the plain version.
      const __m128i beside = _mm_shuffle_epi32(words, _MM_SHUFFLE(1, 0, 3, 2));
      a[j] = _mm_add_epi64(a[j], _mm_add_epi64(product, beside));
    }
  }
  for (int j = 0; j < 4; ++j) _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + 2 * j), a[j]);
}

QUORREL_VECTOR_CODE("sse2")
void ScrambleSse2(std::uint64_t acc[8]) {
  const __m128i prime = _mm_set1_epi32(static_cast<int>(kPrime32));
  for (int j = 0; j < 4; ++j) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + 2 * j));
    a = _mm_xor_si128(a, _mm_srli_epi64(a, 47));
    a = _mm_xor_si128(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeys.scramble + 2 * j)));
    // SSE2 has no 64-bit multiply, so the product is built in two parts. The low half times the
    // prime, plus the high half times the prime shifted up 32 bits, equals a times the prime
    // modulo 2^64.
    const __m128i low = _mm_mul_epu32(a, prime);
    const __m128i high = _mm_mul_epu32(_mm_srli_epi64(a, 32), prime);
    a = _mm_add_epi64(low, _mm_slli_epi64(high, 32));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + 2 * j), a);
  }
}

bool HasSse2() {
#if defined(__x86_64__)
  return true;
#else
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // Tests the leaf-1 EDX bit for SSE2; a processor without leaf 1 gives false.
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & (1u << 26)) != 0;
#endif
}

// Set during static initialisation; UseVectors can change it for every ContentHash in the process.
bool useVectors = HasSse2();
#else
bool useVectors = false;
#endif

void Accumulate(std::uint64_t acc[8], const unsigned char* data, std::size_t stripes,
                std::size_t first) {
#ifdef QUORREL_HASH_SSE2
  if (useVectors) return AccumulateSse2(acc, data, stripes, first);
#endif
  AccumulatePlain(acc, data, stripes, first);
}

void Scramble(std::uint64_t acc[8]) {
#ifdef QUORREL_HASH_SSE2
  if (useVectors) return ScrambleSse2(acc);
#endif
  ScramblePlain(acc);
}

// The 128-bit product of `a` and `b`, its halves folded into one.
std::uint64_t Fold(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
  __extension__ using Wide = unsigned __int128;
  const Wide product = static_cast<Wide>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
#else
  constexpr std::uint64_t kLow = 0xFFFFFFFFu;
  const std::uint64_t lowLow = (a & kLow) * (b & kLow);
  const std::uint64_t highLow = (a >> 32) * (b & kLow);
  const std::uint64_t lowHigh = (a & kLow) * (b >> 32);
  const std::uint64_t highHigh = (a >> 32) * (b >> 32);
  // No sum here overflows: cross is at most (2^32-1)^2 plus two values below 2^32, which fits in
  // 64 bits.
  const std::uint64_t cross = (lowLow >> 32) + (highLow & kLow) + lowHigh;
  const std::uint64_t upper = (highLow >> 32) + (cross >> 32) + highHigh;
  const std::uint64_t lower = (cross << 32) | (lowLow & kLow);
  return lower ^ upper;
#endif
}

std::uint64_t Avalanche(std::uint64_t h) {
  h ^= h >> 37;
  h *= 0x165667919E3779F9ull;
  return h ^ (h >> 32);
}

bool IsLowerHex(std::string_view text, std::size_t size) {
  if (text.size() != size) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

ContentHash::ContentHash() { std::copy(std::begin(kKeys.start), std::end(kKeys.start), acc_); }

bool ContentHash::UseVectors(bool use) {
  const bool was = useVectors;
#ifdef QUORREL_HASH_SSE2
  useVectors = use && HasSse2();
#else
  (void)use;
#endif
  return was;
}

void ContentHash::Stripes(const unsigned char* data, std::size_t stripes) {
  while (stripes > 0) {
    // Takes only the stripes that fit before the block boundary, so a scramble always falls right
    // after a block's 16th stripe whatever the batch sizes. stripe_ also gives Accumulate its key
    // offset.
    const std::size_t now = std::min(stripes, kBlock / kStripe - stripe_);
    Accumulate(acc_, data, now, stripe_);
    data += now * kStripe;
    stripes -= now;
    stripe_ += now;
    if (stripe_ == kBlock / kStripe) {
      Scramble(acc_);
      stripe_ = 0;
    }
  }
}

void ContentHash::Update(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t size = bytes.size();
  length_ += size;
  // Bytes buffered by an earlier call are topped up to a full block first. If the new bytes are
  // still too few, the call ends with them buffered.
  if (buffered_ > 0) {
    const std::size_t take = std::min(size, kBlock - buffered_);
    std::memcpy(buffer_ + buffered_, data, take);
    buffered_ += take;
    data += take;
    size -= take;
    if (buffered_ < kBlock) return;
    Stripes(buffer_, kBlock / kStripe);
    buffered_ = 0;
  }
  // Whole blocks are hashed straight from the caller's memory; only a remainder under one block is
  // copied.
  const std::size_t whole = size / kBlock;
  Stripes(data, whole * (kBlock / kStripe));
  data += whole * kBlock;
  size -= whole * kBlock;
  if (size > 0) std::memcpy(buffer_, data, size);
  buffered_ = size;
}

std::string ContentHash::HexDigest() {
  // The accumulators take the buffered stripes and the padded one here, so a later Update would
  // continue from a state that already ended the input.
  const std::size_t whole = buffered_ / kStripe;
  Stripes(buffer_, whole);
  if (const std::size_t rest = buffered_ % kStripe) {
    // The last bytes padded with zeros; the length, mixed in below, tells
    // them from real zeros.
    unsigned char last[kStripe] = {};
    std::memcpy(last, buffer_ + whole * kStripe, rest);
    Stripes(last, 1);
  }
  buffered_ = 0;
  // The length tells apart inputs that differ only in trailing zeros. For example, 3 bytes and the
  // same 3 bytes plus a zero fill the same padded stripe.
  std::uint64_t low = length_ * kLengthLow;
  std::uint64_t high = ~length_ * kLengthHigh;
  // Accumulators are taken in pairs (0,1), (2,3), (4,5), (6,7). Each pair is folded once with the
  // low keys and once with the high keys.
  for (int j = 0; j < 8; j += 2) {
    low += Fold(acc_[j] ^ kKeys.low[j], acc_[j + 1] ^ kKeys.low[j + 1]);
    high += Fold(acc_[j] ^ kKeys.high[j], acc_[j + 1] ^ kKeys.high[j + 1]);
  }
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  // The high half comes first, 16 digits each, most significant nibble first.
  for (const std::uint64_t half : {Avalanche(high), Avalanche(low)}) {
    for (int shift = 60; shift >= 0; shift -= 4) hex += kHex[(half >> shift) & 0xF];
  }
  return hex;
}

std::string ContentHashHex(std::string_view bytes) {
  ContentHash hash;
  hash.Update(bytes);
  return hash.HexDigest();
}

// Only exactly 32 lower-case hex digits pass; upper case is rejected.
bool IsContentHashHex(std::string_view text) { return IsLowerHex(text, 32); }

bool IsRecordedHash(std::string_view text) { return IsContentHashHex(text) || IsSha256Hex(text); }

std::string HashLike(std::string_view bytes, std::string_view like) {
  // Anything IsSha256Hex does not accept selects the 128-bit fingerprint.
  return IsSha256Hex(like) ? Sha256Hex(bytes) : ContentHashHex(bytes);
}

unsigned HashFile(const FileSystem& fs, const std::string& path, std::string& hex) {
  return HashFileLike(fs, path, {}, hex);
}

unsigned HashFileLike(const FileSystem& fs, const std::string& path, std::string_view like,
                      std::string& hex) {
  // hex is cleared first, so it stays empty when the read fails. The digest is taken only after
  // ReadChunks returns 0.
  hex.clear();
  unsigned code = 0;
  if (IsSha256Hex(like)) {
    Sha256 hash;
    code = fs.ReadChunks(path, [&](std::string_view piece) { hash.Update(piece); });
    if (code == 0) hex = hash.HexDigest();
  } else {
    ContentHash hash;
    code = fs.ReadChunks(path, [&](std::string_view piece) { hash.Update(piece); });
    if (code == 0) hex = hash.HexDigest();
  }
  return code;
}

}  // namespace sys
