// The one place that maps a kind of control to its peer class.
#include "widgets/win32/Peers.h"

namespace widgets::win32 {

std::unique_ptr<NativePeer> MakePeer(BackendState& state, Control& control) {
  switch (control.kind()) {
    case Kind::Form:
      return std::make_unique<FormPeer>(state, control);
    case Kind::Label:
      return std::make_unique<LabelPeer>(state, control);
    case Kind::Button:
      return std::make_unique<ButtonPeer>(state, control);
    case Kind::RadioButton:
      return std::make_unique<RadioButtonPeer>(state, control);
    case Kind::CheckBox:
      return std::make_unique<CheckBoxPeer>(state, control);
    case Kind::Edit:
      return std::make_unique<EditPeer>(state, control);
    case Kind::ComboBox:
      return std::make_unique<ComboBoxPeer>(state, control);
    case Kind::Memo:
      return std::make_unique<MemoPeer>(state, control);
    case Kind::ListBox:
    case Kind::FileListBox:
      return std::make_unique<ListBoxPeer>(state, control);
    case Kind::Image:
      return std::make_unique<ImagePeer>(state, control);
    case Kind::Notebook:
      return std::make_unique<NotebookPeer>(state, control);
    case Kind::Page:
      return std::make_unique<PagePeer>(state, control);
    case Kind::DirectoryListBox:
      return std::make_unique<FolderListPeer>(state, control);
    case Kind::DriveComboBox:
      return std::make_unique<DriveComboBoxPeer>(state, control);
    case Kind::ProgressBar:
      return std::make_unique<ProgressBarPeer>(state, control);
  }
  // A kind without a peer class is a programming error: it gets no window.
  return std::make_unique<NativePeer>(state, control);
}

FormPeer* BackendState::FormOf(HWND window) const {
  for (FormPeer* form : forms)
    if (window && form->window() == window) return form;
  return nullptr;
}

FormPeer* BackendState::FormOf(const Form& form) const {
  // A form's peer is a FormPeer (Adopt makes it by the control's kind).
  return static_cast<FormPeer*>(PeerOf(form));
}

}  // namespace widgets::win32
