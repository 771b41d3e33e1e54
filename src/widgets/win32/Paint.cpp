// Painting, pictures and colours: what the back-end draws itself.
#include <algorithm>
#include <cstring>

#include "sys/Bitmap.h"
#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "widgets/win32/Peer.h"
#include "widgets/win32/Win32Backend.h"

namespace widgets {
namespace win32 {

namespace {

// The form's canvas over a device context.
class DcCanvas : public Canvas {
 public:
  // Selecting the stock pen saves the DC's original pen. The destructor puts it back before
  // deleting the last created pen, because an object selected into a DC must not be deleted.
  explicit DcCanvas(HDC dc) : dc_(dc), original_(SelectObject(dc, GetStockObject(BLACK_PEN))) {}
  ~DcCanvas() override {
    SelectObject(dc_, original_);
    if (pen_) DeleteObject(pen_);
  }
  DcCanvas(const DcCanvas&) = delete;
  DcCanvas& operator=(const DcCanvas&) = delete;

  void SetPenColor(std::uint32_t bgr) override {
    // The mask keeps the low 24 bits a COLORREF uses. The new pen is selected before the old one
    // is freed, so the DC never holds a deleted pen.
    HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(bgr & 0x00FFFFFFu));
    SelectObject(dc_, pen);
    if (pen_) DeleteObject(pen_);
    pen_ = pen;
  }
  void MoveTo(int x, int y) override { MoveToEx(dc_, x, y, nullptr); }
  void LineTo(int x, int y) override { ::LineTo(dc_, x, y); }

 private:
  HDC dc_;
  HGDIOBJ original_;
  HPEN pen_ = nullptr;
};

}  // namespace

NativePeer::~NativePeer() {
  // The DIB section from ApplyPicture is owned by the peer and freed only here or on the next
  // ApplyPicture.
  if (picture_) DeleteObject(picture_);
}

// Returns true after setting the DC colours and brush for the kinds it colours. False leaves the
// control to its default handling. The brushes come from GetSysColorBrush, so the caller must not
// delete them.
bool NativePeer::Colors(HDC dc, HBRUSH& brush) const {
  switch (control_.kind()) {
    case Kind::Label:
    case Kind::Button:
    case Kind::RadioButton:
    case Kind::CheckBox: {
      const std::uint32_t color = control_.font.color;
      // kWindowText stands for the system text colour. Any other value is used as a COLORREF.
      SetTextColor(dc, color == kWindowText ? GetSysColor(COLOR_WINDOWTEXT)
                                            : static_cast<COLORREF>(color & 0x00FFFFFFu));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      brush = GetSysColorBrush(COLOR_BTNFACE);
      return true;
    }
    case Kind::Edit:
    case Kind::Memo:
      // Read-only and disabled edit boxes keep the window colour.
      SetTextColor(dc, GetSysColor(control_.enabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      brush = GetSysColorBrush(COLOR_WINDOW);
      return true;
    default:
      return false;
  }
}

// A row of the folder list: indented by its level, behind a small folder.
void NativePeer::DrawItem(const DRAWITEMSTRUCT& item) const {
  // An empty list sends an item ID of -1 to draw only focus, so there is no row to paint.
  if (item.itemID == static_cast<UINT>(-1)) return;
  HDC dc = item.hDC;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

  // The item data holds the level that ApplyItems stored for each row.
  const int level = static_cast<int>(SendMessageW(window_, LB_GETITEMDATA, item.itemID, 0));
  const LRESULT length = SendMessageW(window_, LB_GETTEXTLEN, item.itemID, 0);
  std::wstring label(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
  SendMessageW(window_, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(label.data()));
  label.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));

  const int rowHeight = item.rcItem.bottom - item.rcItem.top;
  // Each level indents by 8 design units after a 2-unit margin. At level 2, where Scale leaves
  // values unchanged, the icon starts 18 pixels in.
  int x = item.rcItem.left + Scale(2) + std::max(level, 0) * Scale(8);
  // The 11-unit-high icon is centred vertically in the row.
  const int top = item.rcItem.top + (rowHeight - Scale(11)) / 2;
  // These brushes are made and deleted for every row drawn.
  HBRUSH paper = CreateSolidBrush(RGB(255, 224, 120));
  HBRUSH edge = CreateSolidBrush(RGB(128, 96, 0));
  // The flap and the body overlap by one unit, so the body's frame crosses the flap's bottom.
  const RECT flap{x, top, x + Scale(6), top + Scale(3)};
  const RECT body{x, top + Scale(2), x + Scale(14), top + Scale(11)};
  FillRect(dc, &flap, paper);
  FrameRect(dc, &flap, edge);
  FillRect(dc, &body, paper);
  FrameRect(dc, &body, edge);
  DeleteObject(paper);
  DeleteObject(edge);
  // The text starts 4 units past the 14-unit-wide body.
  x += Scale(18);

  RECT text{x, item.rcItem.top, item.rcItem.right, item.rcItem.bottom};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
}

void NativePeer::Paint(HDC dc) {
  if (control_.kind() == Kind::Notebook) {
    // The page area's raised frame; its band of tabs stays empty.
    RECT frame;
    GetClientRect(window_, &frame);
    // The frame starts kPageLeft above the page area's top, and the band of tabs above it is left
    // unpainted.
    frame.top = Scale(kPageTop) - Scale(kPageLeft);
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    return;
  }
  if (control_.kind() == Kind::Form) {
    // The canvas restores the DC's pen when it goes out of scope. Guarded keeps exceptions from
    // the form's own painting from leaving the paint handler.
    DcCanvas canvas(dc);
    auto& form = static_cast<Form&>(control_);
    Guarded([&] { form.Paint(canvas); });
  }
  // Images lie on their parent's face, above its own painting.
  for (Control* child : control_.children())
    if (child->kind() == Kind::Image)
      if (NativePeer* peer = state_.PeerOf(*child)) peer->DrawPicture(dc);
}

void NativePeer::ApplyPicture() {
  if (control_.kind() != Kind::Image) return;
  // The old picture is freed before anything can fail, so a bad bitmap leaves no picture rather
  // than a stale one.
  if (picture_) DeleteObject(picture_);
  picture_ = nullptr;
  pictureWidth_ = pictureHeight_ = 0;
  const Bitmap* bitmap = static_cast<Image&>(control_).picture();
  Form* form = control_.form();
  const int dpi = form ? form->dpi() : kDesignDpi;
  // At the form's scale; at the design's the pixels stay as they are, so
  // the (slow) scaling is skipped there.
  Bitmap scaled;
  // When scaled, the copy lives in scaled and bitmap points at it for the rest of the method.
  if (bitmap && dpi != kDesignDpi) {
    scaled = ScaleBitmap(*bitmap, dpi, control_.bounds.width, control_.bounds.height);
    bitmap = &scaled;
  }
  // A pixel count that disagrees with width times height is treated as no picture.
  if (!bitmap || bitmap->pixels.size() != static_cast<std::size_t>(bitmap->width) *
                                              static_cast<std::size_t>(bitmap->height)) {
    InvalidatePicture();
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
    picture_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // 0x00RRGGBB in memory is blue, green, red, 0: the DIB's own layout.
    if (picture_ && bits) {
      const auto rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
      // The source rows are bitmap->width pixels apart, while the DIB rows are only width apart,
      // so the rows are copied one at a time.
      for (int y = 0; y < height; ++y)
        std::memcpy(
            static_cast<char*>(bits) + static_cast<std::size_t>(y) * rowBytes,
            &bitmap->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap->width)],
            rowBytes);
      pictureWidth_ = width;
      pictureHeight_ = height;
    }
  }
  InvalidatePicture();
}

void NativePeer::InvalidatePicture() {
  // Images have no window of their own, so their box is invalidated on the nearest ancestor window
  // and erased there.
  HWND parent = ParentWindow();
  if (!parent) return;
  const Rect& b = control_.bounds;
  RECT area{b.left, b.top, b.left + b.width, b.top + b.height};
  InvalidateRect(parent, &area, TRUE);
}

void NativePeer::DrawPicture(HDC dc) const {
  if (!picture_ || !control_.visible()) return;
  // From the top-left corner, already scaled and cut at the box's edges.
  const Rect& b = control_.bounds;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, picture_);
  // Only the stored clipped size is copied. The rest of the box stays as the parent painted it.
  BitBlt(dc, b.left, b.top, pictureWidth_, pictureHeight_, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // namespace win32

std::unique_ptr<Bitmap> Win32Backend::ReadBitmap(const sys::FileSystem& fs,
                                                 const std::string& path) {
  // A missing or unreadable file reports its I/O error, as the reader would.
  std::string probe;
  // The file is read first, so that a missing or unreadable file throws its own I/O code rather
  // than a generic bitmap error.
  if (const unsigned code = fs.ReadAll(path, probe)) throw sys::InOutError(code);
  // Windows would allocate whatever size the header claims; the checker's
  // limits hold here too.
  if (!sys::BitmapFitsLimits(probe)) throw sys::Error(sys::kInvalidBitmap);
  HBITMAP loaded = static_cast<HBITMAP>(LoadImageW(nullptr, win32::Wide(path).c_str(), IMAGE_BITMAP,
                                                   0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  BITMAP info{};
  // A negative height means top-down rows and is accepted. A zero height or a non-positive width
  // is rejected, and any loaded handle is freed before throwing.
  if (!loaded || !GetObjectW(loaded, sizeof info, &info) || info.bmWidth <= 0 ||
      info.bmHeight == 0) {
    if (loaded) DeleteObject(loaded);
    throw sys::Error(sys::kInvalidBitmap);
  }
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->width = info.bmWidth;
  // The height is stored as its absolute value, since the copy below asks for top-down rows either
  // way.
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
  HDC screen = GetDC(nullptr);
  // GetDIBits converts any format to 32-bit top-down pixels and returns the number of rows copied.
  const int rows = GetDIBits(screen, loaded, 0, static_cast<UINT>(bitmap->height),
                             bitmap->pixels.data(), &want, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(loaded);
  // The DC and the bitmap are already released here, so the throw leaks nothing.
  if (rows != bitmap->height) throw sys::Error(sys::kInvalidBitmap);
  // The top byte is cleared so that every pixel reads 0x00RRGGBB, matching what ApplyPicture
  // copies back.
  for (auto& p : bitmap->pixels) p &= 0x00FFFFFFu;  // BGRA in memory is 0x00RRGGBB
  return bitmap;
}

}  // namespace widgets
