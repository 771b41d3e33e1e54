// Fonts, the dpi of the screen a window is on, the colour scheme.
#include "widgets/win32/Peer.h"

namespace widgets::win32 {

namespace {

// Reads the screen's LOGPIXELSY; if no screen device context can be had or it reports zero or
// less, the design dpi stands in.
int SystemDpi() {
  const ScopedGetDC screen(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : kDesignDpi;
}

// The design's face; bitmap sizes of it exist for 96 dpi only, so at other
// scales its TrueType twin draws, where Windows has it.
constexpr wchar_t kDesignFace[] = L"MS Sans Serif";
constexpr wchar_t kScalableFace[] = L"Microsoft Sans Serif";

// Called by EnumFontFamiliesExW for each match: it marks the flag behind `found` and returns 0,
// which stops the enumeration at the first family found.
int CALLBACK FoundFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// The face is copied into the LOGFONT cut to LF_FACESIZE characters; without a screen device
// context the family counts as absent.
bool HasFontFamily(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  const ScopedGetDC screen(nullptr);
  if (!screen) return false;
  EnumFontFamiliesExW(screen, &wanted, FoundFamily, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// The height is passed as given and a width of 0 lets the font mapper choose; weight and underline
// follow the model's font, never italic or struck out.
HFONT CreateComponentFont(const Font& font, const wchar_t* face) {
  return CreateFontW(font.height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                     font.underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
}

}  // namespace

// False when the query itself fails, not only when the scheme is off.
bool HighContrast() {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

// GetDpiForWindow is looked up once, on the first call; a zero answer (for instance for a window
// that no longer exists) falls back to the system's dpi too.
int WindowDpi(HWND window) {
  static const DynamicFn<UINT(WINAPI*)(HWND)> forWindow(L"user32.dll", "GetDpiForWindow");
  if (window && forWindow)
    if (const UINT dpi = forWindow(window)) return static_cast<int>(dpi);
  return SystemDpi();
}

void AdjustFrameForDpi(RECT& frame, DWORD style, DWORD exStyle, int dpi) {
  static const DynamicFn<BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT)> forDpi(
      L"user32.dll", "AdjustWindowRectExForDpi");
  RECT adjusted = frame;
  // Works on a copy so that a failed call leaves `frame` as it was for the fallback, which ignores
  // `dpi`.
  if (forDpi && forDpi(&adjusted, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
    frame = adjusted;
    return;
  }
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
}

HFONT BackendState::FontFor(const Font& font, int dpi) {
  const bool designDpi = dpi == kDesignDpi;
  // The key records only whether the dpi is the design's, not its value, so the face choice is the
  // only dpi-dependent part; sizes differ through `font.height`.
  const auto key = std::make_tuple(font.height, font.bold, font.underline, designDpi);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second.get();
  // `scalableFace` is tested once: negative until then, 1 if the TrueType family exists, 0 if not.
  if (!designDpi && scalableFace < 0) scalableFace = HasFontFamily(kScalableFace) ? 1 : 0;
  const wchar_t* face = designDpi || scalableFace != 1 ? kDesignFace : kScalableFace;
  // The cache owns the font; the handle stays valid as long as `fonts` keeps the entry.
  return fonts.emplace(key, ScopedFont(CreateComponentFont(font, face))).first->second.get();
}

}  // namespace widgets::win32
