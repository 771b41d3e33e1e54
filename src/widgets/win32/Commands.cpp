// The user's actions on native controls, passed on to the model.
#include "widgets/win32/Peer.h"

namespace widgets::win32 {

// Runs the action and stops every exception there: a std::exception goes to the app's
// ShowException when the control has a form, and anything else is dropped, so nothing unwinds into
// Windows.
void NativePeer::Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    if (Form* form = control_.form()) form->app().ShowException(error);
  } catch (...) {
  }
}

void NativePeer::Command(UINT code) {
  // Notifications that arrive while state is being mirrored into the window, or while closing,
  // never reach the model.
  if (state_.mirroring || state_.closing) return;
  switch (control_.kind()) {
    case Kind::Button:
    case Kind::CheckBox:
    case Kind::RadioButton:
      if (code == BN_CLICKED) Guarded([&] { control_.UserClick(); });
      break;
    case Kind::Label:
      if (code == STN_CLICKED) Guarded([&] { control_.UserClick(); });
      break;
    case Kind::Edit:
      if (code == EN_CHANGE) {
        const std::string typed = Narrow(WindowTextOf(window_));
        Guarded([&] { static_cast<Edit&>(control_).UserType(typed); });
        // The write-back happens inside a Mirroring scope on state_, so the EN_CHANGE it may raise
        // is not taken for typing.
        Mirroring mirroring(state_);
        SyncEditText();  // the model may have refused or changed the text
      }
      break;
    case Kind::ComboBox:
    case Kind::DriveComboBox: {
      auto& box = static_cast<ComboBox&>(control_);
      if (code == CBN_SELCHANGE) {
        const int chosen = static_cast<int>(SendMessageW(window_, CB_GETCURSEL, 0, 0));
        Guarded([&] { box.UserSelect(chosen); });
      } else if (code == CBN_EDITCHANGE && control_.kind() == Kind::ComboBox) {
        const std::string typed = Narrow(WindowTextOf(window_));
        Guarded([&] { box.UserType(typed); });
      } else {
        break;
      }
      Mirroring mirroring(state_);
      SyncCombo();
      break;
    }
    case Kind::DirectoryListBox: {
      auto& list = static_cast<DirectoryListBox&>(control_);
      // With no row chosen, LB_GETCURSEL gives -1, and that value is passed on as it is.
      const int row = static_cast<int>(SendMessageW(window_, LB_GETCURSEL, 0, 0));
      if (code == LBN_SELCHANGE) Guarded([&] { list.UserSelect(row); });
      if (code == LBN_DBLCLK) Guarded([&] { list.UserOpen(row); });
      break;
    }
    default:
      break;
  }
}

void NativePeer::OpenChosenFolder() {
  if (state_.mirroring || state_.closing) return;
  // Opens the chosen row, or -1 when none is chosen.
  const int row = static_cast<int>(SendMessageW(window_, LB_GETCURSEL, 0, 0));
  Guarded([&] { static_cast<DirectoryListBox&>(control_).UserOpen(row); });
}

}  // namespace widgets::win32
