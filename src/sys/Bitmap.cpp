#include "sys/Bitmap.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include "sys/Errors.h"

namespace sys {
namespace {

constexpr std::size_t kFileHeader = 14;

std::uint32_t Read16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
std::uint32_t Read32(std::string_view b, std::size_t at) {
  return Read16(b, at) | (Read16(b, at + 2) << 16);
}

bool WithinLimits(long long width, long long height) {
  return width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
         width * height <= kMaxBitmapPixels;
}

// Where everything of one file lies, once the headers have been judged.
struct Layout {
  BitmapHeader header;
  long long width = 0, height = 0;  // as claimed, also past the limits
  std::size_t dataAt = 0;
  std::size_t dataEnd = 0;  // RLE: the end of the compressed data
  std::size_t stride = 0;   // bytes per row, uncompressed kinds
  std::vector<std::uint32_t> palette;
  std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue
};

// Without `limits`, a picture of any size is read (only to tell why it is
// refused): nothing may be allocated or decoded by its size then.
bool Parse(std::string_view b, Layout& out, bool limits = true) {
  if (b.size() < kFileHeader + 4 || b[0] != 'B' || b[1] != 'M') return false;
  const std::uint32_t offBits = Read32(b, 10);
  const std::uint32_t headerSize = Read32(b, kFileHeader);
  const bool core = headerSize == 12;
  if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
      headerSize != 124)
    return false;
  if (b.size() < kFileHeader + headerSize) return false;

  long long width = 0, height = 0;  // wide enough to negate any 32-bit height
  unsigned planes = 0, bits = 0, compression = 0;
  std::uint32_t sizeImage = 0, colours = 0;
  if (core) {
    width = Read16(b, 18);
    height = Read16(b, 20);
    planes = Read16(b, 22);
    bits = Read16(b, 24);
  } else {
    width = static_cast<std::int32_t>(Read32(b, 18));
    height = static_cast<std::int32_t>(Read32(b, 22));
    planes = Read16(b, 26);
    bits = Read16(b, 28);
    compression = Read32(b, 30);
    sizeImage = Read32(b, 34);
    colours = Read32(b, 46);
  }
  BitmapHeader& h = out.header;
  h.topDown = height < 0;
  if (h.topDown) height = -height;
  if (planes != 1 || width <= 0 || height <= 0) return false;
  if (limits && !WithinLimits(width, height)) return false;
  out.width = width;
  out.height = height;
  switch (compression) {
    case 0:
      if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && (core || (bits != 16 && bits != 32)))
        return false;
      break;
    case 1:  // RLE8
    case 2:  // RLE4
      // Compressed bitmaps are always stored bottom-up.
      if (bits != (compression == 1 ? 8u : 4u) || h.topDown) return false;
      break;
    case 3:  // bit fields
      if (bits != 16 && bits != 32) return false;
      break;
    default:  // JPEG, PNG and the like are not for screen bitmaps
      return false;
  }
  h.width = static_cast<int>(std::min<long long>(width, INT_MAX));
  h.height = static_cast<int>(std::min<long long>(height, INT_MAX));
  h.bits = bits;
  h.compression = compression;

  std::size_t at = kFileHeader + headerSize;
  if (compression == 3) {
    // An info header is followed by the three masks; later headers hold them.
    const std::size_t masksAt = kFileHeader + 40;
    if (headerSize == 40) at += 12;
    if (b.size() < masksAt + 12) return false;
    for (int i = 0; i < 3; ++i) out.masks[i] = Read32(b, masksAt + 4 * static_cast<std::size_t>(i));
  } else if (bits == 16) {
    out.masks[0] = 0x7C00, out.masks[1] = 0x03E0, out.masks[2] = 0x001F;
  } else {
    out.masks[0] = 0xFF0000, out.masks[1] = 0x00FF00, out.masks[2] = 0x0000FF;
  }

  if (bits <= 8) {
    const std::size_t max = std::size_t{1} << bits;
    const std::size_t n = colours ? std::min<std::size_t>(colours, max) : max;
    const std::size_t entry = core ? 3 : 4;
    if (at + n * entry > b.size()) return false;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t p = at + i * entry;
      out.palette.push_back((static_cast<unsigned char>(b[p + 2]) << 16) |
                            (static_cast<unsigned char>(b[p + 1]) << 8) |
                            static_cast<unsigned char>(b[p]));
    }
    at += n * entry;
  }

  out.dataAt = offBits ? offBits : at;
  if (out.dataAt >= b.size()) return false;
  if (compression == 1 || compression == 2) {
    out.dataEnd =
        sizeImage && sizeImage < b.size() - out.dataAt ? out.dataAt + sizeImage : b.size();
    return true;
  }
  // 64-bit, and divided rather than multiplied: without the limits a side
  // may be 2^31.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
  out.stride = static_cast<std::size_t>(stride);
  return stride <= (b.size() - out.dataAt) / static_cast<std::uint64_t>(height);
}

// One colour channel of a bit-field pixel scaled to 8 bits.
std::uint32_t Channel(std::uint32_t value, std::uint32_t mask) {
  if (mask == 0) return 0;
  unsigned shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  unsigned width = 0;
  while (shift + width < 32 && ((mask >> (shift + width)) & 1) != 0) ++width;
  // Only the lowest run of set bits counts; masks with gaps are no colour.
  const std::uint32_t v = (value >> shift) & (width >= 32 ? ~0u : (1u << width) - 1);
  if (width >= 8) return v >> (width - 8);
  return v * 255 / ((1u << width) - 1);
}

class Decoder {
 public:
  Decoder(std::string_view b, const Layout& layout, Bitmap& bmp) : b_(b), l_(layout), bmp_(bmp) {}

  void Uncompressed() {
    const BitmapHeader& h = l_.header;
    for (int y = 0; y < h.height; ++y) {
      const std::size_t row =
          l_.dataAt + l_.stride * static_cast<std::size_t>(h.topDown ? y : h.height - 1 - y);
      for (int x = 0; x < h.width; ++x) {
        std::uint32_t rgb = 0;
        const std::size_t ux = static_cast<std::size_t>(x);
        if (h.bits == 24) {
          rgb = Read16(b_, row + ux * 3) | (static_cast<unsigned char>(b_[row + ux * 3 + 2]) << 16);
        } else if (h.bits == 16 || h.bits == 32) {
          const std::uint32_t v =
              h.bits == 16 ? Read16(b_, row + ux * 2) : Read32(b_, row + ux * 4);
          rgb = Channel(v, l_.masks[0]) << 16 | Channel(v, l_.masks[1]) << 8 |
                Channel(v, l_.masks[2]);
        } else {
          const std::size_t bitAt = ux * h.bits;
          const unsigned byte = static_cast<unsigned char>(b_[row + bitAt / 8]);
          const unsigned shift = 8 - h.bits - (bitAt % 8);
          rgb = Colour((byte >> shift) & ((1u << h.bits) - 1));
        }
        Put(x, y, rgb, true);
      }
    }
  }

  // Run-length data, rows from the bottom: pairs of count and value, or an
  // escape (0 then 0 end of line, 1 end of bitmap, 2 move, n raw values).
  void RunLength() {
    const bool four = l_.header.compression == 2;
    std::size_t p = l_.dataAt;
    const std::size_t end = l_.dataEnd;
    // Pixels past the row's end are dropped, and x stops there, however
    // many runs the data piles up.
    const int width = l_.header.width;
    int x = 0, y = 0;
    while (p + 1 < end && y < l_.header.height) {
      const unsigned count = static_cast<unsigned char>(b_[p]);
      const unsigned value = static_cast<unsigned char>(b_[p + 1]);
      p += 2;
      if (count > 0) {
        for (unsigned i = 0; i < count && x < width; ++i) {
          const unsigned index = four ? ((i % 2) ? value & 15 : value >> 4) : value;
          PutBottomUp(x++, y, index);
        }
      } else if (value == 0) {
        x = 0, ++y;
      } else if (value == 1) {
        return;
      } else if (value == 2) {
        if (p + 1 >= end) return;
        x = std::min(x + static_cast<unsigned char>(b_[p]), width);
        y += static_cast<unsigned char>(b_[p + 1]);
        p += 2;
      } else {
        const std::size_t bytes = four ? (value + 1) / 2 : value;
        for (unsigned i = 0; i < value && x < width && p + (four ? i / 2 : i) < end; ++i) {
          const unsigned byte = static_cast<unsigned char>(b_[p + (four ? i / 2 : i)]);
          PutBottomUp(x++, y, four ? ((i % 2) ? byte & 15 : byte >> 4) : byte);
        }
        p += bytes + (bytes % 2);  // raw runs keep the data 16-bit aligned
      }
    }
  }

 private:
  std::uint32_t Colour(unsigned index) const {
    return index < l_.palette.size() ? l_.palette[index] : 0;
  }
  void PutBottomUp(int x, int y, unsigned index) {
    Put(x, l_.header.height - 1 - y, Colour(index), false);
  }
  void Put(int x, int row, std::uint32_t rgb, bool known) {
    if (!known && (x < 0 || x >= bmp_.width || row < 0 || row >= bmp_.height)) return;
    bmp_.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(bmp_.width) +
                static_cast<std::size_t>(x)] = rgb;
  }

  std::string_view b_;
  const Layout& l_;
  Bitmap& bmp_;
};

}  // namespace

bool BitmapFitsLimits(std::string_view file) {
  if (file.size() < kFileHeader + 4 || file[0] != 'B' || file[1] != 'M') return true;
  const bool core = Read32(file, kFileHeader) == 12;
  if (file.size() < (core ? 22u : 26u)) return true;
  const long long width =
      core ? Read16(file, 18) : static_cast<long long>(static_cast<std::int32_t>(Read32(file, 18)));
  long long height =
      core ? Read16(file, 20) : static_cast<long long>(static_cast<std::int32_t>(Read32(file, 22)));
  if (height < 0) height = -height;  // top-down
  return WithinLimits(width < 0 ? -width : width, height);
}

bool BitmapTooLarge(std::string_view file, long long& width, long long& height) {
  Layout layout;
  if (!Parse(file, layout, /*limits=*/false) || WithinLimits(layout.width, layout.height))
    return false;
  width = layout.width;
  height = layout.height;
  return true;
}

bool ReadBitmapHeader(std::string_view file, BitmapHeader& header) {
  Layout layout;
  if (!Parse(file, layout)) return false;
  header = layout.header;
  return true;
}

std::unique_ptr<Bitmap> DecodeBitmap(std::string_view file) {
  Layout layout;
  if (!Parse(file, layout)) throw Error(kInvalidBitmap);
  auto bmp = std::make_unique<Bitmap>();
  bmp->width = layout.header.width;
  bmp->height = layout.header.height;
  bmp->pixels.assign(static_cast<std::size_t>(bmp->width) * static_cast<std::size_t>(bmp->height),
                     0);
  Decoder decoder(file, layout, *bmp);
  if (layout.header.compression == 1 || layout.header.compression == 2) {
    decoder.RunLength();
  } else {
    decoder.Uncompressed();
  }
  return bmp;
}

}  // namespace sys
