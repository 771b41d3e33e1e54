// Owners that give GDI objects and device contexts back when they go out of
// scope, so that no path through the back-end leaks one.
#pragma once

#include <windows.h>

#include <utility>

namespace widgets::win32 {

// A pen, brush, font or bitmap the owner deletes.
template <class Handle>
class ScopedGdiObj {
 public:
  ScopedGdiObj() = default;
  explicit ScopedGdiObj(Handle handle) : handle_(handle) {}
  ~ScopedGdiObj() { Reset(); }
  ScopedGdiObj(ScopedGdiObj&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  ScopedGdiObj& operator=(ScopedGdiObj&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  ScopedGdiObj(const ScopedGdiObj&) = delete;
  ScopedGdiObj& operator=(const ScopedGdiObj&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void Reset(Handle handle = nullptr) {
    if (handle_) DeleteObject(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

using ScopedBrush = ScopedGdiObj<HBRUSH>;
using ScopedFont = ScopedGdiObj<HFONT>;
using ScopedBitmap = ScopedGdiObj<HBITMAP>;
using ScopedPen = ScopedGdiObj<HPEN>;

// The device context of a window (of the screen for nullptr), released again.
class ScopedGetDC {
 public:
  explicit ScopedGetDC(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~ScopedGetDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  ScopedGetDC(const ScopedGetDC&) = delete;
  ScopedGetDC& operator=(const ScopedGetDC&) = delete;
  operator HDC() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// A memory device context like `like` (the screen's for nullptr), deleted
// again; made when first asked for when default-constructed.
class ScopedMemoryDC {
 public:
  ScopedMemoryDC() = default;
  explicit ScopedMemoryDC(HDC like) : dc_(CreateCompatibleDC(like)) {}
  ~ScopedMemoryDC() {
    if (dc_) DeleteDC(dc_);
  }
  ScopedMemoryDC(const ScopedMemoryDC&) = delete;
  ScopedMemoryDC& operator=(const ScopedMemoryDC&) = delete;
  HDC get() const { return dc_; }
  // The screen's kind, made on first use.
  HDC Screen() {
    if (!dc_) dc_ = CreateCompatibleDC(nullptr);
    return dc_;
  }
  operator HDC() const { return dc_; }

 private:
  HDC dc_ = nullptr;
};

// An object selected into a device context, the one before put back.
class ScopedSelectObject {
 public:
  ScopedSelectObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~ScopedSelectObject() {
    if (old_) SelectObject(dc_, old_);
  }
  ScopedSelectObject(const ScopedSelectObject&) = delete;
  ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace widgets::win32
