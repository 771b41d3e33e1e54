// The peer classes, one per kind of control (MakePeer in Peers.cpp picks
// them). Each group's members are in the file named above it.
#pragma once

#include "widgets/win32/Peer.h"

namespace widgets::win32 {

// ---- Containers.cpp: windows of the program's own classes, whose window
// procedure hands the children's notifications to the children's peers.
class ContainerPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  // A message to the container's window; false leaves it to DefWindowProc.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 protected:
  void* CreateParam() override;
  // Images lie on the container's face, above its own painting.
  virtual void Paint(HDC dc);
};

// The notebook: a panel with a raised frame around its pages; the band of
// tabs above them stays empty, as no tab ever shows.
class NotebookPeer : public ContainerPeer {
 public:
  using ContainerPeer::ContainerPeer;
  WindowClass Class() const override;

 protected:
  void Paint(HDC dc) override;
  void SyncActivePage() override;
};

// A page fills its notebook below the band of tabs; only the active one shows.
class PagePeer : public ContainerPeer {
 public:
  using ContainerPeer::ContainerPeer;
  WindowClass Class() const override;
  bool ShouldShow() const override;
  bool FlowsChildren() const override { return true; }

 protected:
  Rect Placement() const override;
};

// ---- FormPeer.cpp: a dialog-framed top-level window, laid out at the dpi of
// its screen; it keeps the focus as a dialog does.
class FormPeer : public ContainerPeer {
 public:
  using ContainerPeer::ContainerPeer;
  // The form's own window, without its controls.
  void Create(HWND owner);
  // Moved to a screen of another dpi: everything laid out again, the window
  // at `suggested`.
  void ChangeDpi(int dpi, const RECT& suggested);
  // Focus for when the form is next activated.
  void RememberFocus(HWND window) { savedFocus_ = window; }
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void ApplyLayout() override {}
  // A dialog's controls flow; the main window's flow on its pages.
  bool FlowsChildren() const override;
  // The flow moved the dialog's content down by `grown`: the client area
  // grows with it.
  void Grow(int grown);

 protected:
  void MakeWindow() override {}  // Create, when the form is first shown
  void Paint(HDC dc) override;
  void SyncText() override { SyncWindowText(); }
  void SyncVisible() override {}  // Win32Backend::ShowForm and HideForm
  void SyncFocus() override {}

 private:
  void Place(const RECT* suggested);
  void SaveFocus();
  void RestoreFocus();
  void PressFocusedButton();
  void KeepOnScreen();
  HWND savedFocus_ = nullptr;
  int grown_ = 0;
};

// ---- Buttons.cpp: texts on the face colour, clicks passed on.
class LabelPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  WindowClass Class() const override;
  void OnCommand(UINT code) override;
  bool Colors(HDC dc, HBRUSH& brush) const override;

 protected:
  // As large as its text; a text that wraps, as wide as its room.
  Rect Placement() const override;
  void FlowedLines(std::size_t lines) override;
};

class ButtonPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  WindowClass Class() const override;
  void OnCommand(UINT code) override;
  bool Colors(HDC dc, HBRUSH& brush) const override;

 protected:
  // Check boxes and radio buttons: a text on more than one line.
  void FlowedLines(std::size_t lines) override;
};

// Check boxes and radio buttons are not automatic: the model decides the
// checks.
class CheckBoxPeer : public ButtonPeer {
 public:
  using ButtonPeer::ButtonPeer;
  WindowClass Class() const override;

 protected:
  void Created() override { SyncChecked(); }
  void SyncChecked() override;
};

// Each run of radio buttons is a group of its own for the arrow keys.
class RadioButtonPeer : public ButtonPeer {
 public:
  using ButtonPeer::ButtonPeer;
  WindowClass Class() const override;
  bool JoinsGroup() const override { return true; }

 protected:
  void Created() override { SyncChecked(); }
  void SyncChecked() override;
};

// ---- Edits.cpp: one-line and multi-line text on the window colour.
class EditPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  WindowClass Class() const override;
  void OnCommand(UINT code) override;
  bool Colors(HDC dc, HBRUSH& brush) const override;
};

class MemoPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  WindowClass Class() const override;
  bool Colors(HDC dc, HBRUSH& brush) const override;

 protected:
  void Created() override { SyncLines(); }
  void SyncLines() override;
};

// ---- ComboBoxes.cpp: the drop-down boxes own their rows, chosen row and
// text, the CBN_* notifications and the height of their list.
class ComboBoxPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  WindowClass Class() const override;
  void OnCommand(UINT code) override;

 protected:
  void Created() override;
  void Fit() override;
  void SyncText() override { SyncChoice(); }
  void SyncItems() override;
  void SyncItemIndex() override { SyncChoice(); }
  // Whether the player may type a text of his own.
  virtual bool Editable() const { return true; }

 private:
  void SyncChoice();
  std::vector<std::string> shownItems_;  // the rows the native box holds
};

// The drive box of the folder dialog: a list to choose from, no typing.
class DriveComboBoxPeer : public ComboBoxPeer {
 public:
  using ComboBoxPeer::ComboBoxPeer;
  WindowClass Class() const override;

 protected:
  bool Editable() const override { return false; }
};

// ---- Lists.cpp
// List and file list boxes: never shown in this program, they only hold data.
class ListBoxPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  WindowClass Class() const override;
  void OnCommand(UINT code) override;

 protected:
  void Created() override;
  void Fit() override { SyncItems(); }
  void SyncItems() override;
  void SyncItemIndex() override;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  WNDPROC baseProc_ = nullptr;
};

// The folder list of the folder dialog: owner-drawn rows, indented by level
// behind a small folder; a double-click or Enter opens a row.
class FolderListPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  WindowClass Class() const override;
  void OnCommand(UINT code) override;
  bool DrawItem(const DRAWITEMSTRUCT& item) const override;

 protected:
  void Created() override;
  void Fit() override;
  void SyncItems() override;
  void SyncItemIndex() override;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OpenChosen();
  WNDPROC baseProc_ = nullptr;
};

// ---- Image.cpp: no window of its own; its parent draws the picture, at the
// form's scale.
class ImagePeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  void ApplyLayout() override { SyncPicture(); }
  void DrawOn(HDC dc) const override;

 protected:
  void SyncVisible() override { Invalidate(); }
  void SyncPicture() override;

 private:
  void Invalidate();
  ScopedBitmap picture_;
  int width_ = 0, height_ = 0;  // as shown, at the form's dpi
};

// ---- ProgressBar.cpp: Windows' progress bar.
class ProgressBarPeer : public NativePeer {
 public:
  using NativePeer::NativePeer;
  WindowClass Class() const override;

 protected:
  void Created() override { SyncPosition(); }
  void SyncPosition() override;
};

}  // namespace widgets::win32
