#include "ui/Unit2.h"

#include "sys/Errors.h"

using namespace widgets;

namespace {

// clang-format off
const Design kForm2Design[] = {
    {"Form2", Kind::Form, "", 400, 132, 218, 258, "Search Folder", 0, -1, nullptr, nullptr},
    {"Edit1", Kind::Edit, "", 0, 0, 217, 21, "C:\\", kDisabled, 0, nullptr, nullptr},
    {"DirectoryListBox1", Kind::DirectoryListBox, "", 0, 24, 217, 185, "", 0, 1, nullptr,
     On<&TForm2::DirectoryListBox1Change>},
    {"DriveComboBox1", Kind::DriveComboBox, "", 0, 208, 217, 19, "", 0, 2, nullptr, nullptr},
    {"Button1", Kind::Button, "", 80, 232, 64, 25, "OK", 0, 3, On<&TForm2::Button1Click>, nullptr},
};
// clang-format on

}  // namespace

TForm2::TForm2(Application& app, Wizard& wizard)
    : Form("Form2", app, kForm2Design, wizard.fs) {
  DriveComboBox1.directoryList = &DirectoryListBox1;
  OnShow = [this] { FormShow(); };
}

// Every opening starts again at the root of drive C, or where its owner says.
void TForm2::FormShow() {
  if (!startFolder.empty()) {
    std::string folder = startFolder;
    // The list names a folder without its closing backslash, a root with it.
    if (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    try {
      DirectoryListBox1.SetDirectory(folder);
      return;
    } catch (const sys::Error&) {
      // Gone or unreadable since: the usual start.
    }
  }
  DirectoryListBox1.SetDirectory("C:\\");
}

void TForm2::DirectoryListBox1Change(Control&) {
  Edit1.SetText(DirectoryListBox1.directory());
  DriveComboBox1.FollowDirectory();
}

void TForm2::Button1Click(Control&) {
  if (OnFolderChosen) OnFolderChosen(Edit1.text() + "\\");
  Close();
}
