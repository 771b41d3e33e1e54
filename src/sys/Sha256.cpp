/*
 * Computes SHA-256 digests. Update gathers bytes into 64-byte blocks, Blocks hands whole blocks
 * either to the processor's SHA instructions or to the portable Block, and HexDigest pads the
 * message and writes the state as hex. Which of the two Blocks uses is one process-wide flag: it
 * is set from a processor check during static initialisation and changed by UseProcessorRounds,
 * and both paths must leave state_ the same for the same input.
 */
#include "sys/Sha256.h"

#include <algorithm>
#include <cstring>

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#include <cpuid.h>
#include <immintrin.h>
#endif


namespace sys {
namespace {

// One constant per round, added to that round's schedule word: one at a time in Block, four at a
// time in ShaExtensionBlocks.
constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n is between 2 and 25 at every call here, so neither shift reaches 32, which would be undefined.
constexpr std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#define QUORREL_SHA_EXTENSIONS 1

// The processor's own SHA-256 rounds (Intel's SHA extensions, on most x86
// processors since 2016), for records of older versions. Windows gives a
// 32-bit thread a stack aligned to 4 bytes only, and SSE spills need 16:
// the function aligns its own.
__attribute__((target("sha,sse4.1"), force_align_arg_pointer)) void ShaExtensionBlocks(
    std::uint32_t state[8], const unsigned char* data, std::size_t blocks) {
  const __m128i order = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  // The rounds instruction wants the state split as ABEF and CDGH, the names listing lanes from
  // highest to lowest; these shuffles turn a..d and e..h from memory order into that layout, and
  // the function's last lines turn it back.
  __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
  __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
  for (; blocks > 0; --blocks, data += 64) {
    const __m128i abefBefore = abef, cdghBefore = cdgh;
    __m128i w[4];  // four words of the schedule each, a group of four rounds ahead
    for (int i = 0; i < 4; ++i) {
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)),
                              order);
    }
    for (int group = 0; group < 16; ++group) {
      __m128i wk = _mm_add_epi32(w[group & 3],
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRound + 4 * group)));
      // Each call runs two rounds with the low two words of wk and returns the new ABEF, so the
      // variables swap roles: after this call cdgh holds ABEF, and after the next one the pair is
      // back in order.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
      // Brings words 2 and 3 of wk into the low lanes for the second pair of rounds.
      wk = _mm_shuffle_epi32(wk, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, wk);
      // Groups 12..15 use the words made by groups 8..11, so the last four groups make none.
      if (group < 12) {
        // The words of group + 4 from groups group .. group + 3.
        __m128i next = _mm_sha256msg1_epu32(w[group & 3], w[(group + 1) & 3]);
        next = _mm_add_epi32(next, _mm_alignr_epi8(w[(group + 3) & 3], w[(group + 2) & 3], 4));
        w[group & 3] = _mm_sha256msg2_epu32(next, w[(group + 3) & 3]);
      }
    }
    abef = _mm_add_epi32(abef, abefBefore);
    cdgh = _mm_add_epi32(cdgh, cdghBefore);
  }
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

bool HasShaExtensions() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  // SSE4.1 and SSSE3 are required as well, because the byte shuffle, alignr and blend in
  // ShaExtensionBlocks are their instructions.
  const bool sse41 = (ecx & (1u << 19)) != 0, ssse3 = (ecx & (1u << 9)) != 0;
  if (!sse41 || !ssse3 || !__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  return (ebx & (1u << 29)) != 0;
}
#endif

// Shared by every Sha256 object; hashing starts on the processor's path wherever the check finds
// it.
bool useShaExtensions = [] {
#ifdef QUORREL_SHA_EXTENSIONS
  return HasShaExtensions();
#else
  return false;
#endif
}();

}  // namespace

bool Sha256::UseProcessorRounds(bool use) {
  const bool before = useShaExtensions;
#ifdef QUORREL_SHA_EXTENSIONS
  // Asking for the processor's rounds on a processor without them keeps the portable rounds in
  // use.
  useShaExtensions = use && HasShaExtensions();
#else
  (void)use;
#endif
  return before;
}

void Sha256::Blocks(const unsigned char* data, std::size_t blocks) {
#ifdef QUORREL_SHA_EXTENSIONS
  if (useShaExtensions) {
    ShaExtensionBlocks(state_.data(), data, blocks);
    return;
  }
#endif
  // data must hold 64 bytes per block; zero blocks leaves the state unchanged.
  for (; blocks > 0; --blocks, data += 64) Block(data);
}

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19},
      buffer_{} {}

void Sha256::Block(const unsigned char* block) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    // Words are read big-endian: the bytes 01 02 03 04 give 0x01020304.
    w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 |
           static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
           static_cast<std::uint32_t>(block[4 * i + 2]) << 8 |
           static_cast<std::uint32_t>(block[4 * i + 3]);
  }
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  std::uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t t1 =
        h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
    const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  state_[5] += f;
  state_[6] += g;
  state_[7] += h;
}

void Sha256::Update(std::string_view bytes) {
  // This is counted before any early return, so HexDigest's length includes bytes still waiting in
  // buffer_.
  length_ += bytes.size();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  if (buffered_ > 0) {
    // A partly filled buffer is topped up first. With 10 bytes buffered and 100 given, 54 complete
    // the block; the other 46 are too few for a block and become the new buffer.
    const std::size_t take = std::min(n, sizeof buffer_ - buffered_);
    std::memcpy(buffer_ + buffered_, p, take);
    buffered_ += take;
    p += take;
    n -= take;
    if (buffered_ < sizeof buffer_) return;
    Blocks(buffer_, 1);
    buffered_ = 0;
  }
  Blocks(p, n / 64);
  p += n / 64 * 64;
  n %= 64;
  if (n > 0) std::memcpy(buffer_, p, n);
  buffered_ = n;
}

std::string Sha256::HexDigest() {
  // The bit count is taken before the padding goes through Update, which adds the padding's own
  // bytes to length_.
  const std::uint64_t bits = length_ * 8;
  unsigned char tail[72] = {0x80};
  // The length field ends at a block boundary. With 20 bytes buffered, pad is 36 and 44 tail bytes
  // fill one block; with 60 buffered, pad is 60 and the 68 tail bytes make two blocks. tail[0] is
  // the marker byte, and the bytes after it stay zero up to the length.
  const std::size_t pad = (buffered_ < 56 ? 56 : 120) - buffered_;
  for (int i = 0; i < 8; ++i) tail[pad + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  Update(std::string_view(reinterpret_cast<const char*>(tail), pad + 8));
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (std::uint32_t word : state_) {
    for (int shift = 28; shift >= 0; shift -= 4) hex += kHex[(word >> shift) & 0xF];
  }
  return hex;
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 hash;
  hash.Update(bytes);
  return hash.HexDigest();
}

bool IsSha256Hex(std::string_view text) {
  // Upper-case digits are refused, to match HexDigest's lower-case output.
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace sys
