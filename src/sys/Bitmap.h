// Windows bitmap files (.bmp) read without the platform, accepting what
// Windows' own loader accepts, so that the headless window and the package
// checker judge a picture the way a player's Windows does.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace sys {

// A device-independent bitmap, 24 bits, rows top-down.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
};

// What the headers of a bitmap file say.
struct BitmapHeader {
  int width = 0;
  int height = 0;  // always positive; see topDown
  bool topDown = false;
  unsigned bits = 0;         // per pixel: 1, 4, 8, 16, 24 or 32
  unsigned compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
};

// The largest picture taken: more is no picture for a window, and run-length
// data claims any size in a few bytes.
constexpr long long kMaxBitmapSide = 32768;
constexpr long long kMaxBitmapPixels = 1LL << 24;  // 64 MiB decoded

// Reads the headers: core (OS/2), info, V2 to V5. False when the file is not
// a bitmap Windows would load (unknown header or compression, a bit depth the
// compression does not allow, top-down RLE, missing palette or pixel data,
// sides over kMaxBitmapSide or more than kMaxBitmapPixels in all).
bool ReadBitmapHeader(std::string_view file, BitmapHeader& header);

// True when ReadBitmapHeader refuses the file for its size alone: its
// headers are otherwise good. `width` and `height` are then what they claim.
bool BitmapTooLarge(std::string_view file, long long& width, long long& height);

// False when the headers claim more than a picture of a window can be (see
// kMaxBitmapSide). Everything else is left to the reader. ReadBitmapHeader
// applies the same limit; Windows' own loader would not.
bool BitmapFitsLimits(std::string_view file);

// What the bitmap reader says of a file that is not a bitmap it can show.
constexpr const char* kInvalidBitmap = "Bitmap ist ungültig";

// Decodes a whole bitmap file; throws sys::Error("Bitmap ist ungültig") for
// one that ReadBitmapHeader refuses. RLE data is read leniently like Windows
// does: a run past a row or the data's end is cut off.
std::unique_ptr<Bitmap> DecodeBitmap(std::string_view file);

}  // namespace sys
