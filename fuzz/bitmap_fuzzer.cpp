// setup.bmp as the portable bitmap reader sees it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "sys/Bitmap.h"
#include "sys/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  sys::BitmapHeader header;
  const bool valid = sys::ReadBitmapHeader(bytes, header);
  // The limit the wizard applies first never refuses what the reader takes.
  FUZZ_CHECK(!valid || sys::BitmapFitsLimits(bytes));
  // Called too large only where the reader refuses, and for the limits alone.
  long long width = 0, height = 0;
  if (sys::BitmapTooLarge(bytes, width, height))
    FUZZ_CHECK(!valid && !sys::BitmapFitsLimits(bytes) && width > 0 && height > 0);
  try {
    const auto bitmap = sys::DecodeBitmap(bytes);
    // The header check and the decoder judge alike.
    FUZZ_CHECK(valid);
    FUZZ_CHECK(bitmap->width == header.width && bitmap->height == header.height);
    FUZZ_CHECK(bitmap->pixels.size() ==
               static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height));
    for (std::uint32_t pixel : bitmap->pixels) FUZZ_CHECK(pixel <= 0xFFFFFF);
  } catch (const sys::Error&) {
    FUZZ_CHECK(!valid);
  }
  return 0;
}
