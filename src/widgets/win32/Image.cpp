// The picture: scaled to the form's dpi and drawn by the image's parent; and
// Windows' own bitmap reader.
#include <algorithm>
#include <cstring>

#include "sys/Bitmap.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "widgets/win32/Peers.h"
#include "widgets/win32/Win32Backend.h"

namespace widgets {
namespace win32 {

void ImagePeer::SyncPicture() {
  picture_.Reset();
  width_ = height_ = 0;
  const Bitmap* bitmap = static_cast<Image&>(control_).picture();
  Form* form = control_.form();
  const int dpi = form ? form->dpi() : kDesignDpi;
  // At the form's scale; at the design's the pixels stay as they are, so
  // the (slow) scaling is skipped there.
  Bitmap scaled;
  if (bitmap && dpi != kDesignDpi) {
    scaled = ScaleBitmap(*bitmap, dpi, control_.bounds.width, control_.bounds.height);
    bitmap = &scaled;
  }
  if (!bitmap || bitmap->pixels.size() != static_cast<std::size_t>(bitmap->width) *
                                              static_cast<std::size_t>(bitmap->height)) {
    Invalidate();
    return;
  }
  // Only the part the box shows.
  const int width = std::min(bitmap->width, control_.bounds.width);
  const int height = std::min(bitmap->height, control_.bounds.height);
  if (width > 0 && height > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top-down, as the model keeps them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    picture_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // 0x00RRGGBB in memory is blue, green, red, 0: the DIB's own layout.
    if (picture_ && bits) {
      const auto rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
      for (int y = 0; y < height; ++y)
        std::memcpy(
            static_cast<char*>(bits) + static_cast<std::size_t>(y) * rowBytes,
            &bitmap->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap->width)],
            rowBytes);
      width_ = width;
      height_ = height;
    }
  }
  Invalidate();
}

void ImagePeer::Invalidate() {
  HWND parent = ParentWindow();
  if (!parent) return;
  const Rect& b = control_.bounds;
  RECT area{b.left, b.top, b.left + b.width, b.top + b.height};
  InvalidateRect(parent, &area, TRUE);
}

void ImagePeer::DrawOn(HDC dc) const {
  if (!picture_ || !control_.visible()) return;
  // From the top-left corner, already scaled and cut at the box's edges.
  const Rect& b = control_.bounds;
  const ScopedMemoryDC memory(dc);
  const ScopedSelectObject select(memory, picture_.get());
  BitBlt(dc, b.left, b.top, width_, height_, memory, 0, 0, SRCCOPY);
}

}  // namespace win32

std::unique_ptr<Bitmap> Win32Backend::ReadBitmap(const sys::FileSystem& fs,
                                                 const std::string& path) {
  // A missing or unreadable file reports its I/O error, as the reader would.
  std::string probe;
  if (const unsigned code = fs.ReadAll(path, probe)) throw sys::InOutError(code);
  // Windows would allocate whatever size the header claims; the checker's
  // limits hold here too.
  if (!sys::BitmapFitsLimits(probe)) throw sys::Error(sys::kInvalidBitmap);
  const win32::ScopedBitmap loaded(static_cast<HBITMAP>(LoadImageW(
      nullptr, win32::Wide(path).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
  BITMAP info{};
  if (!loaded || !GetObjectW(loaded.get(), sizeof info, &info) || info.bmWidth <= 0 ||
      info.bmHeight == 0)
    throw sys::Error(sys::kInvalidBitmap);
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->width = info.bmWidth;
  bitmap->height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  bitmap->pixels.resize(static_cast<std::size_t>(bitmap->width) *
                        static_cast<std::size_t>(bitmap->height));
  BITMAPINFO want{};
  want.bmiHeader.biSize = sizeof want.bmiHeader;
  want.bmiHeader.biWidth = bitmap->width;
  want.bmiHeader.biHeight = -bitmap->height;  // top-down rows
  want.bmiHeader.biPlanes = 1;
  want.bmiHeader.biBitCount = 32;
  want.bmiHeader.biCompression = BI_RGB;
  const win32::ScopedGetDC screen(nullptr);
  const int rows = GetDIBits(screen, loaded.get(), 0, static_cast<UINT>(bitmap->height),
                             bitmap->pixels.data(), &want, DIB_RGB_COLORS);
  if (rows != bitmap->height) throw sys::Error(sys::kInvalidBitmap);
  for (auto& p : bitmap->pixels) p &= 0x00FFFFFFu;  // BGRA in memory is 0x00RRGGBB
  return bitmap;
}

}  // namespace widgets
