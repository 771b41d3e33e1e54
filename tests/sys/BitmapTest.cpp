// The portable bitmap reader against hand-made files of every kind Windows
// loads, and of the kinds it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sys/Bitmap.h"
#include "sys/Errors.h"

namespace {

// Builds a bitmap file: file header, an info header of `headerSize` bytes
// (12 for the core header), then `extra` (masks, palette) and the pixel data.
struct BitmapFile {
  std::uint32_t headerSize = 40;
  std::int32_t width = 2, height = 2;
  unsigned planes = 1, bits = 24, compression = 0, colours = 0;
  std::uint32_t masks[3] = {0, 0, 0};  // inside V2 and later headers
  std::string extra, pixels;

  std::string Bytes() const {
    std::string b = "BM";
    Put(b, 0, 4);  // file size, not read
    Put(b, 0, 4);
    const std::size_t dataAt = 14 + headerSize + extra.size();
    Put(b, static_cast<std::uint32_t>(dataAt), 4);
    Put(b, headerSize, 4);
    if (headerSize == 12) {
      Put(b, static_cast<std::uint32_t>(width), 2);
      Put(b, static_cast<std::uint32_t>(height), 2);
      Put(b, planes, 2);
      Put(b, bits, 2);
    } else {
      Put(b, static_cast<std::uint32_t>(width), 4);
      Put(b, static_cast<std::uint32_t>(height), 4);
      Put(b, planes, 2);
      Put(b, bits, 2);
      Put(b, compression, 4);
      Put(b, static_cast<std::uint32_t>(pixels.size()), 4);
      Put(b, 2835, 4);
      Put(b, 2835, 4);
      Put(b, colours, 4);
      Put(b, 0, 4);
      if (headerSize > 40) {
        for (std::uint32_t mask : masks) Put(b, mask, 4);
        b.resize(14 + headerSize, '\0');
      }
    }
    return b + extra + pixels;
  }
  static void Put(std::string& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
};

std::string Dwords(std::initializer_list<std::uint32_t> values) {
  std::string s;
  for (std::uint32_t v : values) BitmapFile::Put(s, v, 4);
  return s;
}

// Two-colour palette: black and white.
const std::string kMono = Dwords({0x000000, 0xFFFFFF});

BitmapFile Make(std::uint32_t headerSize, unsigned bits, unsigned compression, std::string extra,
                std::string pixels, std::int32_t height = 2) {
  BitmapFile f;
  f.headerSize = headerSize;
  f.bits = bits;
  f.compression = compression;
  f.extra = std::move(extra);
  f.pixels = std::move(pixels);
  f.height = height;
  return f;
}

// 2 x 2 pixels; the bottom row comes first in the file unless top-down.
// Every good case paints the top left pixel red and the rest of that row
// white, the bottom row black.
struct Good {
  const char* name;
  BitmapFile file;
  std::vector<std::uint32_t> pixels = {0xFF0000, 0xFFFFFF, 0, 0};
};

std::vector<Good> GoodCases() {
  std::vector<Good> cases;
  const std::string black4(4, '\0');
  cases.push_back(
      {"24 bits",
       Make(40, 24, 0, "", std::string(8, '\0') + std::string("\x00\x00\xFF\xFF\xFF\xFF\0\0", 8))});
  cases.push_back(
      {"24 bits, core header",
       Make(12, 24, 0, "", std::string(8, '\0') + std::string("\x00\x00\xFF\xFF\xFF\xFF\0\0", 8))});
  cases.push_back(
      {"24 bits, top-down",
       Make(40, 24, 0, "", std::string("\x00\x00\xFF\xFF\xFF\xFF\0\0", 8) + std::string(8, '\0'),
            -2)});
  cases.push_back(
      {"32 bits", Make(40, 32, 0, "", std::string(8, '\0') + Dwords({0xFF0000, 0xFFFFFF}))});
  cases.push_back(
      {"16 bits, 5-5-5", Make(40, 16, 0, "", black4 + std::string("\x00\x7C\xFF\x7F", 4))});
  cases.push_back({"16 bits, 5-6-5 fields", Make(40, 16, 3, Dwords({0xF800, 0x07E0, 0x001F}),
                                                 black4 + std::string("\x00\xF8\xFF\xFF", 4))});
  BitmapFile v5 = Make(124, 32, 3, "", std::string(8, '\0') + Dwords({0x0000FF, 0xFFFFFF}));
  v5.masks[0] = 0x0000FF, v5.masks[1] = 0x00FF00, v5.masks[2] = 0xFF0000;  // fields in the header
  cases.push_back({"32 bits, V5 header with fields", v5});
  BitmapFile v4 =
      Make(108, 24, 0, "", std::string(8, '\0') + std::string("\x00\x00\xFF\xFF\xFF\xFF\0\0", 8));
  cases.push_back({"24 bits, V4 header", v4});
  const std::string palette = Dwords({0x000000, 0xFFFFFF, 0xFF0000});
  cases.push_back({"8 bits", Make(40, 8, 0, palette + std::string(253 * 4, '\0'),
                                  std::string("\0\0\0\0\x02\x01\0\0", 8))});
  BitmapFile few = Make(40, 8, 0, palette, std::string("\0\0\0\0\x02\x01\0\0", 8));
  few.colours = 3;
  cases.push_back({"8 bits, three colours used", few});
  cases.push_back({"4 bits", Make(40, 4, 0, palette + std::string(13 * 4, '\0'),
                                  std::string("\0\0\0\0\x21\0\0\0", 8))});
  cases.push_back(
      {"1 bit", Make(40, 1, 0, kMono, std::string("\0\0\0\0\x80\0\0\0", 8)), {0xFFFFFF, 0, 0, 0}});
  // RLE8: bottom row two black, end of line; top row one red, one white, end.
  BitmapFile rle8 =
      Make(40, 8, 1, palette, std::string("\x02\x00\x00\x00\x01\x02\x01\x01\x00\x01", 10));
  rle8.colours = 3;
  cases.push_back({"RLE8", rle8});
  // RLE8 with a raw run of three values for the top row (only two fit).
  BitmapFile raw =
      Make(40, 8, 1, palette, std::string("\x02\x00\x00\x00\x00\x03\x02\x01\x01\x00\x00\x01", 12));
  raw.colours = 3;
  cases.push_back({"RLE8, raw run cut at the row's end", raw});
  // RLE4: bottom row two black; top row the pair red, white.
  BitmapFile rle4 = Make(40, 4, 2, palette, std::string("\x02\x00\x00\x00\x02\x21\x00\x01", 8));
  rle4.colours = 3;
  cases.push_back({"RLE4", rle4});
  return cases;
}

TEST(Bitmap, DecodesEveryKindWindowsLoads) {
  for (const Good& c : GoodCases()) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.file.Bytes();
    sys::BitmapHeader header;
    ASSERT_TRUE(sys::ReadBitmapHeader(bytes, header));
    EXPECT_EQ(header.width, 2);
    EXPECT_EQ(header.height, 2);
    const auto bmp = sys::DecodeBitmap(bytes);
    ASSERT_EQ(bmp->pixels.size(), 4u);
    EXPECT_EQ(bmp->pixels, c.pixels);
  }
}

TEST(Bitmap, RefusesWhatWindowsRefuses) {
  const std::string pixels24(16, '\0');
  BitmapFile planes = Make(40, 24, 0, "", pixels24);
  planes.planes = 2;
  BitmapFile wide = Make(40, 24, 0, "", pixels24);
  wide.width = 0;
  BitmapFile flat = Make(40, 24, 0, "", pixels24, 0);
  const std::string& palette = kMono;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"not BM", "PK" + Make(40, 24, 0, "", pixels24).Bytes().substr(2)},
      {"OS/2 2.x header", Make(64, 24, 0, "", pixels24).Bytes()},
      {"two planes", planes.Bytes()},
      {"no width", wide.Bytes()},
      {"no height", flat.Bytes()},
      {"2 bits", Make(40, 2, 0, palette, std::string(8, '\0')).Bytes()},
      {"16 bits in a core header", Make(12, 16, 0, "", std::string(8, '\0')).Bytes()},
      {"RLE8 of 4 bits", Make(40, 4, 1, palette, "\0\1").Bytes()},
      {"RLE4 of 8 bits", Make(40, 8, 2, palette, "\0\1").Bytes()},
      {"top-down RLE8", Make(40, 8, 1, palette, std::string("\0\1", 2), -2).Bytes()},
      {"fields of 24 bits", Make(40, 24, 3, Dwords({0xFF0000, 0xFF00, 0xFF}), pixels24).Bytes()},
      {"JPEG inside", Make(40, 24, 4, "", pixels24).Bytes()},
      {"pixels cut short", Make(40, 24, 0, "", std::string(15, '\0')).Bytes()},
      {"palette cut short", Make(40, 8, 0, "", "").Bytes()},
      {"header cut short", Make(40, 24, 0, "", pixels24).Bytes().substr(0, 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sys::BitmapHeader header;
    EXPECT_FALSE(sys::ReadBitmapHeader(c.bytes, header));
    EXPECT_THROW(sys::DecodeBitmap(c.bytes), sys::Error);
  }
}

// A few bytes of run-length data can claim any size: sides over 32768 and
// more than 2^24 pixels are refused before anything is allocated.
TEST(Bitmap, RefusesSizesNoWindowShows) {
  const std::string palette = kMono + std::string(254 * 4, '\0');
  const struct {
    std::int32_t width, height;
    bool valid;
  } cases[] = {{4096, 4096, true}, {4097, 4096, false}, {32769, 1, false}, {1, 32769, false}};
  for (const auto& c : cases) {
    BitmapFile f = Make(40, 8, 1, palette, std::string("\0\1", 2), c.height);
    f.width = c.width;
    sys::BitmapHeader header;
    EXPECT_EQ(sys::ReadBitmapHeader(f.Bytes(), header), c.valid) << c.width << " x " << c.height;
    // Refused for the size alone, and the size is told.
    long long width = 0, height = 0;
    EXPECT_EQ(sys::BitmapTooLarge(f.Bytes(), width, height), !c.valid);
    if (!c.valid) {
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
    }
  }
}

// A picture is called too large only when its headers are otherwise good,
// and judging that allocates nothing by the size it claims.
TEST(Bitmap, TooLargeOnlyWhenThatIsAllThatIsWrong) {
  const std::string palette = kMono + std::string(254 * 4, '\0');
  const auto sized = [](BitmapFile f, std::int32_t width) {
    f.width = width;
    return f.Bytes();
  };
  const struct {
    const char* name;
    std::string bytes;
    bool tooLarge;
    long long width, height;
  } cases[] = {
      {"8 bits, 4100 x 4100",
       sized(Make(40, 8, 0, palette, std::string(4100 * 4100, '\0'), 4100), 4100), true, 4100,
       4100},
      {"RLE8 in a few bytes claiming 16000 x 16000",
       sized(Make(40, 8, 1, palette, std::string("\0\1", 2), 16000), 16000), true, 16000, 16000},
      {"32 bits, 2^31 - 1 x 2^31 rows top-down",
       sized(Make(40, 32, 0, "", std::string(64, '\0'), INT32_MIN), INT32_MAX), false, 0, 0},
      {"8 bits, 4100 x 4100 cut short",
       sized(Make(40, 8, 0, palette, std::string(4100, '\0'), 4100), 4100), false, 0, 0},
      {"RLE8 of 7 bits claiming 16000 x 16000",
       sized(Make(40, 7, 1, palette, std::string("\0\1", 2), 16000), 16000), false, 0, 0},
      {"small picture", Make(40, 24, 0, "", std::string(16, '\0')).Bytes(), false, 0, 0},
      {"no bitmap at all", "GIF89a", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    long long width = 0, height = 0;
    EXPECT_EQ(sys::BitmapTooLarge(c.bytes, width, height), c.tooLarge);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

// Damaged run-length data is drawn as far as it goes, as Windows does.
TEST(Bitmap, RunLengthPastTheEdgesIsCutOff) {
  BitmapFile f = Make(40, 8, 1, kMono,
                      std::string("\x09\x01\x00\x02\x05\x09\x01", 7));  // long run, far move, cut
  f.colours = 2;
  const auto bmp = sys::DecodeBitmap(f.Bytes());
  EXPECT_EQ(bmp->pixels, (std::vector<std::uint32_t>{0, 0, 0xFFFFFF, 0xFFFFFF}));
}

// Runs that pile up past the row's end stop there: a 1 x 1 picture whose
// data is nothing but long runs keeps its one pixel and never writes beyond.
TEST(Bitmap, RunLengthStopsAtTheRowsEnd) {
  // More runs of 255 than an int can count pixels of.
  std::string runs;
  for (int i = 0; i < (1 << 23) + 100000; ++i) runs += std::string("\xFF\x01", 2);
  runs += std::string("\x00\x02\xFF\x00", 4);  // move right by 255
  runs += std::string("\x00\x03\x01\x01", 4);  // three raw pixels
  BitmapFile f = Make(40, 8, 1, kMono, runs, 1);
  f.width = 1;
  f.colours = 2;
  const auto bmp = sys::DecodeBitmap(f.Bytes());
  EXPECT_EQ(bmp->pixels, (std::vector<std::uint32_t>{0xFFFFFF}));
}

// The limit the wizard applies before Windows' own loader sees a file: only
// the claimed size counts, everything else is the loader's to judge.
TEST(Bitmap, SizeLimitBeforeLoading) {
  const struct {
    const char* name;
    std::string bytes;
    bool fits;
  } cases[] = {
      {"picture", Make(40, 24, 0, "", std::string(16, '\0')).Bytes(), true},
      {"RLE claiming 16000 x 16000",
       [] {
         BitmapFile f = Make(40, 8, 1, kMono, std::string("\0\1", 2), 16000);
         f.width = 16000;
         return f.Bytes();
       }(),
       false},
      {"top-down 40000 rows", Make(40, 24, 0, "", "", -40000).Bytes(), false},
      {"top-down 2^31 rows", Make(40, 24, 0, "", "", INT32_MIN).Bytes(), false},
      {"core header 4096 x 4097",
       [] {
         BitmapFile f = Make(12, 24, 0, "", "", 4097);
         f.width = 4096;
         return f.Bytes();
       }(),
       false},
      {"no bitmap at all", "GIF89a", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sys::BitmapFitsLimits(c.bytes), c.fits);
    sys::BitmapHeader header;
    if (!c.fits) {
      EXPECT_FALSE(sys::ReadBitmapHeader(c.bytes, header));
    }
  }
}

}  // namespace
