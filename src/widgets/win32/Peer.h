// The native side of the components: one peer per control, of a class for
// its kind (Peers.h) derived from NativePeer. The class owns what differs
// between kinds: the window it is made of, how the model's changes reach it,
// the notifications it passes on to the model, its colours and painting and
// the sizes that follow from its font. MakePeer (Peers.cpp) is the one place
// that maps a kind to its class. What every control shares is here:
//   NativePeer.cpp   making the window, the model's changes, the user's actions
//   Layout.cpp       fonts and the dpi of a screen
//   Focus.cpp        keyboard focus and tab stops
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "widgets/Flow.h"
#include "widgets/win32/Internal.h"
#include "widgets/win32/Scoped.h"

namespace widgets::win32 {

constexpr wchar_t kFormClass[] = L"QuorrelForm";
constexpr wchar_t kPanelClass[] = L"QuorrelPanel";

class NativePeer;
class FormPeer;

struct BackendState {
  HINSTANCE instance = nullptr;
  std::vector<std::unique_ptr<NativePeer>> peers;
  std::unordered_map<HWND, NativePeer*> byWindow;
  std::unordered_map<const Control*, NativePeer*> byControl;
  std::vector<FormPeer*> forms;
  std::map<std::tuple<int, bool, bool, bool>, ScopedFont> fonts;
  ScopedMemoryDC measuring;  // for the sizes of texts, made when first needed
  int scalableFace = -1;     // whether the scalable face exists; -1 not yet asked
  // Above 0 while the model is being copied into the windows: the
  // notifications this raises are not user actions.
  int mirroring = 0;
  bool closing = false;
  int nextId = 1000;  // clear of IDOK, IDCANCEL and the other dialog ids
  bool comReady = false;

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
  // The form whose window this is; nullptr for any other window.
  FormPeer* FormOf(HWND window) const;
  FormPeer* FormOf(const Form& form) const;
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

// What the window of a kind is made of.
struct WindowClass {
  const wchar_t* name = nullptr;  // nullptr: no window of its own
  DWORD style = 0;
  DWORD exStyle = 0;
  bool focusable = false;  // a tab stop, unless the design says otherwise
  bool captioned = false;  // the window text is the control's text
};

// The native side of one control. A control gets its window when it is
// first shown, so hidden ones (and pages not yet opened) cost nothing at
// start. The virtual members are what a kind may do its own way; each
// default suits the kinds that do not.
class NativePeer : public Peer {
 public:
  NativePeer(BackendState& state, Control& control) : state_(state), control_(control) {}

  BackendState& state() { return state_; }
  Control& control() { return control_; }
  HWND window() const { return window_; }
  int id() const { return id_; }

  // Makes the window, if the control is shown and its parent has one, then
  // the missing ones of its children.
  void Materialize();
  // The model changed: the window follows.
  void Changed(Control& control, Property what) final;
  // A WM_COMMAND notification of the window: passed on to the model unless
  // the back-end itself caused it.
  void Command(UINT code);
  // Runs `action`, showing what it throws in the error box: nothing may
  // unwind through a window procedure.
  void Guarded(const std::function<void()>& action);
  // Place, size and font again, after a change of dpi.
  virtual void ApplyLayout();
  // The first control Tab reaches gets the focus, when this one's form is
  // the active window.
  void FocusFirst();
  // Where the flow of its page or dialog puts it (TextFit.cpp); its window
  // follows at once.
  void Flowed(const FlowPlace& place);
  // Whether its children are laid out by the flow: a page, a dialog.
  virtual bool FlowsChildren() const { return false; }

  // Making the window.
  virtual WindowClass Class() const { return {}; }
  virtual bool ShouldShow() const { return control_.visible(); }
  // Whether it shares its arrow-key group with a like sibling just before it.
  virtual bool JoinsGroup() const { return false; }

  // The user's actions and the parent's questions.
  // `code` is the notification code of WM_COMMAND.
  virtual void OnCommand(UINT) {}
  // WM_CTLCOLOR*: sets the colours on `dc`; false for Windows' own.
  virtual bool Colors(HDC, HBRUSH&) const { return false; }
  // WM_DRAWITEM of an owner-drawn window; false when it draws itself.
  virtual bool DrawItem(const DRAWITEMSTRUCT&) const { return false; }
  // What a windowless control draws on its parent's face.
  virtual void DrawOn(HDC) const {}

 protected:
  // After the window is made, with its font: the kind's own state.
  virtual void Created() {}
  // Where the window goes in its parent's client area: where the flow put
  // it, or else its place at the form's dpi.
  virtual Rect Placement() const { return flowed_ ? flowedBounds_ : control_.bounds; }
  // The kind's own response to a flowed place besides moving there.
  virtual void FlowedLines(std::size_t) {}
  // Sizes that follow from the font besides those of Placement.
  virtual void Fit() {}
  // Passes the window to CreateWindowExW (the container's window procedure
  // finds its peer by it).
  virtual void* CreateParam() { return nullptr; }
  // Makes this control's own window in its parent's, at its place on the
  // keyboard path.
  virtual void MakeWindow();

  // The model's changes, one member per property.
  virtual void SyncText();
  virtual void SyncEnabled();
  virtual void SyncVisible();
  virtual void SyncChecked() {}
  virtual void SyncItems() {}
  virtual void SyncItemIndex() {}
  virtual void SyncActivePage() {}
  virtual void SyncPicture() {}
  virtual void SyncLines() {}
  virtual void SyncFocus();
  virtual void SyncPosition() {}

  // Writes the model's text only when the window shows another, so that the
  // user's own typing is never written back (which would move the caret).
  void SyncWindowText();
  // The nearest window up the parents.
  HWND ParentWindow() const;
  void ReflowParent();
  int Scale(int designValue) const;
  HFONT ControlFont() const;
  // The text's size in the control's font, on one line.
  SIZE TextSize(const std::string& text) const;

  BackendState& state_;
  Control& control_;
  HWND window_ = nullptr;
  int id_ = 0;
  bool flowed_ = false;
  Rect flowedBounds_;
  std::size_t flowedLines_ = 1;

 private:
  // insertAfter: where in its siblings' order it goes; nullptr: last.
  void Create(HWND parent, HWND insertAfter, bool groupStart);
};

// A peer of the kind's class for `control`.
std::unique_ptr<NativePeer> MakePeer(BackendState& state, Control& control);

// Whether the system's colours are a high-contrast scheme.
bool HighContrast();

// Lays out the children of a page or dialog anew (TextFit.cpp): texts that
// do not fit wrap, what follows moves down. Nothing happens before the
// container has its window.
void Reflow(BackendState& state, Control& container);

// The window procedure of forms, notebooks and pages.
LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Only the checked radio button of a group is a tab stop.
void UpdateRadioTabStops(BackendState& state, const Control& parent);

// The first control that Tab would reach inside `container`.
HWND FirstTabItem(HWND container);

bool ContainsFocus(HWND window);

sys::WideString WindowTextOf(HWND window);

}  // namespace widgets::win32
