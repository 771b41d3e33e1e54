// The native side of the components: one NativePeer per control, and the
// back-end's shared state. The peer's members are defined by concern:
//   NativeControl.cpp  making a control's window from its kind
//   Mirror.cpp         keeping the window in step with the model
//   Commands.cpp       the user's actions, passed on to the model
//   Paint.cpp          painting, pictures and colours
//   Layout.cpp         places, sizes and fonts at the form's dpi
//   Focus.cpp          keyboard focus and tab stops
//   WindowProc.cpp     the window procedures
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "widgets/win32/Internal.h"

namespace widgets::win32 {

constexpr wchar_t kFormClass[] = L"QuorrelForm";
constexpr wchar_t kPanelClass[] = L"QuorrelPanel";

// The page of a notebook sits this far inside it; the band above holds the
// tabs of the original design, which this program never shows.
constexpr int kPageLeft = 4;
constexpr int kPageTop = 24;
constexpr int kFolderRowHeight = 16;

class NativePeer;

struct BackendState {
  HINSTANCE instance = nullptr;
  std::vector<std::unique_ptr<NativePeer>> peers;
  std::unordered_map<HWND, NativePeer*> byWindow;
  std::unordered_map<const Control*, NativePeer*> byControl;
  std::vector<NativePeer*> forms;
  std::map<std::tuple<int, bool, bool, bool>, HFONT> fonts;
  HDC measuring = nullptr;  // for the sizes of texts, made when first needed
  int scalableFace = -1;    // whether the scalable face exists; -1 not yet asked
  // Above 0 while the model is being copied into the windows: the
  // notifications this raises are not user actions.
  int mirroring = 0;
  bool closing = false;
  int nextId = 1000;  // clear of IDOK, IDCANCEL and the other dialog ids
  bool comReady = false;

  ~BackendState();
  // The font of a control at `dpi`; font.height is already scaled.
  HFONT FontFor(const Font& font, int dpi);
  NativePeer* PeerOf(HWND window) const {
    auto it = byWindow.find(window);
    return it == byWindow.end() ? nullptr : it->second;
  }
  NativePeer* PeerOf(const Control& control) const {
    auto it = byControl.find(&control);
    return it == byControl.end() ? nullptr : it->second;
  }
  // A peer for `control` and every control below it; no window yet.
  NativePeer& Adopt(Control& control);
};

class Mirroring {
 public:
  explicit Mirroring(BackendState& state) : state_(state) { ++state_.mirroring; }
  ~Mirroring() { --state_.mirroring; }
  Mirroring(const Mirroring&) = delete;
  Mirroring& operator=(const Mirroring&) = delete;

 private:
  BackendState& state_;
};

// The native side of one control. Images have no window of their own: the
// parent draws them. A control gets its window when it is first shown, so
// hidden ones (and pages not yet opened) cost nothing at start.
class NativePeer : public Peer {
 public:
  NativePeer(BackendState& state, Control& control) : state_(state), control_(control) {}
  ~NativePeer() override;

  BackendState& state() { return state_; }
  Control& control() { return control_; }
  HWND window() const { return window_; }
  int id() const { return id_; }

  // NativeControl.cpp
  // The form's own window, without its controls.
  void CreateForm(HWND owner);
  // Makes the window, if the control is shown and its parent has one, then
  // the missing ones of its children.
  void Materialize();

  // Mirror.cpp
  void Changed(Control& control, Property what) override;
  void ApplyText();
  void ApplyEnabled();
  void ApplyVisible();
  void ApplyChecked();
  void ApplyItems();
  void ApplyItemIndex();
  void ApplyActivePage();
  void ApplyLines();

  // Commands.cpp
  void Command(UINT code);
  void OpenChosenFolder();
  // Runs `action`, showing what it throws in the error box: nothing may
  // unwind through a window procedure.
  void Guarded(const std::function<void()>& action);

  // Paint.cpp
  void ApplyPicture();
  bool Colors(HDC dc, HBRUSH& brush) const;
  void DrawItem(const DRAWITEMSTRUCT& item) const;
  void Paint(HDC dc);

  // Layout.cpp
  // The form moved to a screen of another dpi: everything laid out again,
  // the window at `suggested`.
  void ChangeDpi(int dpi, const RECT& suggested);

  // Focus.cpp
  void UpdateRadioTabStops();
  void RestoreFocus();
  void SaveFocus();
  void ApplyFocus();
  void FocusFirst();

  // WindowProc.cpp
  bool HandleContainerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void SubclassFolderList();

  WNDPROC baseProc = nullptr;

 private:
  bool ShouldShow() const;
  HWND ParentWindow() const;
  // insertAfter: where in its siblings' order it goes; nullptr: last.
  void Create(HWND parent, HWND insertAfter, bool groupStart);

  void SyncCombo();
  void SyncEditText();

  void InvalidatePicture();
  void DrawPicture(HDC dc) const;

  int Scale(int designValue) const;
  HFONT ControlFont() const;
  Rect Placement() const;
  SIZE LabelSize() const;
  void ApplyLayout();
  void Fit();
  void FitLabel();
  void FitDropDown();
  void PlaceForm(const RECT* suggested);

  BackendState& state_;
  Control& control_;
  HWND window_ = nullptr;
  int id_ = 0;
  HWND savedFocus_ = nullptr;
  std::vector<std::string> shownItems_;  // the rows the native box holds
  HBITMAP picture_ = nullptr;
  int pictureWidth_ = 0, pictureHeight_ = 0;  // as shown, at the form's dpi
};

// The window procedure of forms, notebooks and pages.
LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Whether the window text of a control of this kind is the control's text.
bool HasWindowText(Kind kind);

// The first control that Tab would reach inside `container`.
HWND FirstTabItem(HWND container);

bool ContainsFocus(HWND window);

}  // namespace widgets::win32
