// The Win32 back-end, checked through the real windows it makes.
#ifdef _WIN32

#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"
#include "widgets/win32/Win32Backend.h"

namespace widgets {
namespace {

// A drive C with a few folders and files held in memory.
class FakeFileSystem : public sys::FileSystem {
 public:
  std::set<std::string> folders{"C:\\", "C:\\Games", "C:\\Games\\Mafia", "C:\\Windows", "D:\\"};
  std::map<std::string, std::string> files;

  bool IsFile(const std::string& path) const override { return files.count(path) > 0; }
  bool IsFolder(const std::string& path) const override { return folders.count(path) > 0; }
  // Writes always fail with access denied, so no test can change these files.
  unsigned MakeFolder(const std::string&) override { return sys::kErrorAccessDenied; }
  unsigned CopyOver(const std::string&, const std::string&, bool) override {
    return sys::kErrorAccessDenied;
  }
  std::vector<Entry> ListEntries(const std::string& folder) const override {
    std::vector<Entry> entries;
    for (const auto& f : folders)
      if (f.size() > folder.size() && f.compare(0, folder.size(), folder) == 0 &&
          f.find('\\', folder.size()) == std::string::npos)
        entries.push_back({f.substr(folder.size()), true, false});
    return entries;
  }
  void RemoveStaleTemporaries(const std::string&) override {}
  // Fails with file-not-found for any path not held in files.
  unsigned ReadAll(const std::string& path, std::string& bytes, std::uint64_t) const override {
    auto it = files.find(path);
    if (it == files.end()) return sys::kErrorFileNotFound;
    bytes = it->second;
    return 0;
  }
  std::string ExecutablePath() const override { return "C:\\Mods\\quorrel.exe"; }
  std::vector<std::string> Drives() const override { return {"C:\\", "D:\\"}; }
};

// A 24-bit bitmap file of one colour.
std::string BitmapFile(int width, int height, COLORREF color) {
  // Rows of a 24-bit bitmap are padded to whole four-byte words: 50 pixels take 150 bytes, padded
  // to 152.
  const int stride = (width * 3 + 3) / 4 * 4;
  std::string b;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The 14-byte file header: the BM signature, the file size, a reserved zero and the offset of
  // the pixels, 54 = 14 + 40.
  put('B' | ('M' << 8), 2);
  put(static_cast<std::uint32_t>(54 + stride * height), 4);
  put(0, 4);
  put(54, 4);
  // The 40-byte info header: its size, the width, a positive height for rows stored bottom up, one
  // plane, 24 bits a pixel, then six zeros for no compression, the image size, the resolutions and
  // the colour counts.
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(24, 2);
  for (int i = 0; i < 6; ++i) put(0, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each pixel is stored blue, green, red.
      b += static_cast<char>(GetBValue(color));
      b += static_cast<char>(GetGValue(color));
      b += static_cast<char>(GetRValue(color));
    }
    b.append(static_cast<std::size_t>(stride - width * 3), '\0');
  }
  return b;
}

// Counts calls by handler name; failOnGo makes GoClick throw after it has counted.
class TestForm : public Form {
 public:
  TestForm(Application& app, const sys::FileSystem& fs);
  void LinkClick(Control&) { ++calls["LinkClick"]; }
  void GoClick(Control&) {
    ++calls["GoClick"];
    if (failOnGo) throw sys::Error("Kaputt");
  }
  void RadioClick(Control&) { ++calls["RadioClick"]; }
  void PathChange(Control&) { ++calls["PathChange"]; }
  void CarChange(Control&) { ++calls["CarChange"]; }
  void TickClick(Control&) { ++calls["TickClick"]; }

  std::map<std::string, int> calls;
  bool failOnGo = false;
};

// Laid out as the wizard's window is: a strip on the left, a notebook whose
// tab band lies above the client area, pages at 4, 24 inside it.
const Design kDesign[] = {
    {"TestForm", Kind::Form, "", 120, 80, 400, 260, "Prüfung", 0, -1, nullptr, nullptr},
    {"Strip", Kind::Image, "", 0, 0, 40, 200, "", 0, -1, nullptr, nullptr},
    {"Book", Kind::Notebook, "", 100, -24, 309, 300, "", kNoTabStop, 0, nullptr, nullptr},
    {"First", Kind::Page, "Book", 0, 0, 0, 0, "Erste", 0, -1, nullptr, nullptr},
    {"Second", Kind::Page, "Book", 0, 0, 0, 0, "Zweite", 0, -1, nullptr, nullptr},
    {"Title", Kind::Label, "Erste", 8, 8, 100, 24, "Titel", kHeading, -1, nullptr, nullptr},
    {"Link", Kind::Label, "Erste", 8, 36, 20, 13, "someone@example.org", kLink, -1,
     On<&TestForm::LinkClick>, nullptr},
    {"Go", Kind::Button, "Erste", 8, 228, 75, 25, "Los", 0, 2, On<&TestForm::GoClick>, nullptr},
    {"Yes", Kind::RadioButton, "Erste", 8, 56, 60, 17, "ja", kChecked, 3, On<&TestForm::RadioClick>,
     nullptr},
    {"No", Kind::RadioButton, "Erste", 80, 56, 60, 17, "nein", 0, 4, On<&TestForm::RadioClick>,
     nullptr},
    {"Path", Kind::Edit, "Erste", 8, 80, 200, 21, "C:\\", 0, 0, nullptr, On<&TestForm::PathChange>},
    {"Car", Kind::ComboBox, "Erste", 8, 108, 200, 21, "Auswahl", 0, 1, nullptr,
     On<&TestForm::CarChange>},
    {"Readme", Kind::Memo, "Erste", 8, 140, 200, 60, "", kReadOnly | kVScroll, 5, nullptr, nullptr},
    {"Tick", Kind::CheckBox, "Erste", 8, 204, 120, 17, "merken", 0, 6, On<&TestForm::TickClick>,
     nullptr},
    {"Later", Kind::Button, "Zweite", 8, 8, 75, 25, "Später", 0, 0, nullptr, nullptr},
};

// Builds after the base constructor so it can then change the combo's dropDownCount, checked in
// the drop-down test, and set OnPaint. The painting draws red lines at x 20 and 50 and a blue one
// at 60, each 300 pixels long, which the picture and DPI tests probe.
TestForm::TestForm(Application& app, const sys::FileSystem& fs) : Form("TestForm", app) {
  Build(kDesign, std::size(kDesign), fs);
  Get<ComboBox>("Car").dropDownCount = 20;
  OnPaint = [](Canvas& canvas) {
    canvas.SetPenColor(RGB(255, 0, 0));
    for (int x : {20, 50}) {
      canvas.MoveTo(x, 0);
      canvas.LineTo(x, 300);
    }
    canvas.SetPenColor(RGB(0, 0, 255));
    canvas.MoveTo(60, 0);
    canvas.LineTo(60, 300);
  };
}
const Design kFolderDesign[] = {
    {"FolderForm", Kind::Form, "", 400, 132, 218, 258, "Search Folder", 0, -1, nullptr, nullptr},
    {"Folders", Kind::DirectoryListBox, "", 0, 24, 217, 185, "", 0, 1, nullptr, nullptr},
    {"Drives", Kind::DriveComboBox, "", 0, 208, 217, 19, "", 0, 2, nullptr, nullptr},
};

class FolderForm : public Form {
 public:
  FolderForm(Application& app, const sys::FileSystem& fs) : Form("FolderForm", app) {
    Build(kFolderDesign, std::size(kFolderDesign), fs);
    // Links the drive box to the folder list, so choosing a drive sets the list's directory.
    Get<DriveComboBox>("Drives").directoryList = &Get<DirectoryListBox>("Folders");
  }
};

// Two controls that start hidden between and after shown ones.
const Design kLaterDesign[] = {
    {"LaterForm", Kind::Form, "", 300, 100, 220, 120, "Später", 0, -1, nullptr, nullptr},
    {"Top", Kind::Edit, "", 8, 8, 200, 21, "oben", 0, 0, nullptr, nullptr},
    {"Middle", Kind::Edit, "", 8, 36, 200, 21, "", kHidden, 1, nullptr, nullptr},
    {"Bottom", Kind::Edit, "", 8, 64, 200, 21, "unten", 0, 2, nullptr, nullptr},
    {"Holder", Kind::ListBox, "", 8, 200, 100, 30, "", kHidden, 3, nullptr, nullptr},
};

class LaterForm : public Form {
 public:
  LaterForm(Application& app, const sys::FileSystem& fs) : Form("LaterForm", app) {
    Build(kLaterDesign, std::size(kLaterDesign), fs);
  }
};

// One more character for the terminator that GetWindowTextW writes, then the string is cut to the
// count it returns.
std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Handles only what is already queued, through the backend's own ProcessMessage, and returns as
// soon as the queue is empty.
void Pump(Win32Backend& backend) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) backend.ProcessMessage(msg);
}

class Win32BackendTest : public ::testing::Test {
 protected:
  // Shows the form and handles what its creation queued, then clears the log so handlers run while
  // showing do not count toward a test's numbers.
  void SetUp() override {
    form = &app.CreateForm<TestForm>(fs);
    form->Show();
    Pump(backend);
    form->calls.clear();
  }
  // A control's window as the backend holds it; null until the control has been shown once.
  HWND Window(const std::string& name) { return backend.WindowOf(*form->Find(name)); }
  HWND FormWindow() { return backend.WindowOf(*form); }
  // Imitates a control telling its parent of a user action: WM_COMMAND carries the control's id in
  // the low word and the notification code in the high word, and pumping runs it before Notify
  // returns.
  void Notify(HWND control, UINT code) {
    PostMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
    Pump(backend);
  }

  // Declared in the order they are built: the file system and backend before the Application that
  // refers to them.
  FakeFileSystem fs;
  Win32Backend backend;
  Application app{backend, "C:\\Mods\\quorrel.exe"};
  TestForm* form = nullptr;
};

// The design's form row gives the outer window's top-left and the client area's size. The frame
// cannot be resized, minimised or maximised, and of the system menu's sizing commands only Close
// is left.
TEST_F(Win32BackendTest, FormIsAFixedDialogFrameAtItsDesignedPlace) {
  HWND window = FormWindow();
  RECT client, outer;
  GetClientRect(window, &client);
  GetWindowRect(window, &outer);
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 260);
  EXPECT_EQ(outer.left, 120);
  EXPECT_EQ(outer.top, 80);
  EXPECT_EQ(TextOf(window), L"Pr\u00fcfung");

  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  for (LONG_PTR absent : {WS_THICKFRAME, WS_MAXIMIZEBOX, WS_MINIMIZEBOX, WS_VSCROLL, WS_HSCROLL})
    EXPECT_FALSE(style & absent) << std::hex << absent;
  HMENU menu = GetSystemMenu(window, FALSE);
  for (UINT gone : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE})
    EXPECT_EQ(GetMenuState(menu, gone, MF_BYCOMMAND), static_cast<UINT>(-1)) << gone;
  EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
}

// SetEnabled on the model disables the window too, and BM_CLICK on a disabled button runs nothing.
TEST_F(Win32BackendTest, ButtonClickRunsItsHandlerOnlyWhileEnabled) {
  SendMessageW(Window("Go"), BM_CLICK, 0, 0);
  EXPECT_EQ(form->calls["GoClick"], 1);

  form->Find("Go")->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(Window("Go")));
  SendMessageW(Window("Go"), BM_CLICK, 0, 0);
  EXPECT_EQ(form->calls["GoClick"], 1);
}

// A click on the unchecked radio checks it in the model and the window and clears the other; a
// second click on the now checked one runs no handler.
TEST_F(Win32BackendTest, RadioClickChecksItClearsTheOtherAndRunsOnce) {
  HWND yes = Window("Yes"), no = Window("No");
  EXPECT_EQ(SendMessageW(yes, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageW(no, BM_CLICK, 0, 0);
  EXPECT_EQ(form->calls["RadioClick"], 1);
  EXPECT_TRUE(form->Get<RadioButton>("No").checked());
  EXPECT_FALSE(form->Get<RadioButton>("Yes").checked());
  EXPECT_EQ(SendMessageW(no, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(yes, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // Tab enters the group at its checked button.
  EXPECT_TRUE(GetWindowLongPtrW(no, GWL_STYLE) & WS_TABSTOP);
  EXPECT_FALSE(GetWindowLongPtrW(yes, GWL_STYLE) & WS_TABSTOP);

  SendMessageW(no, BM_CLICK, 0, 0);
  EXPECT_EQ(form->calls["RadioClick"], 1);
}

// Each click flips the model's state, the window's mark follows it, and the handler runs for both
// clicks.
TEST_F(Win32BackendTest, CheckBoxClickTogglesTheModelWhichSetsTheMark) {
  HWND tick = Window("Tick");
  SendMessageW(tick, BM_CLICK, 0, 0);
  EXPECT_TRUE(form->Get<CheckBox>("Tick").checked());
  EXPECT_EQ(SendMessageW(tick, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageW(tick, BM_CLICK, 0, 0);
  EXPECT_FALSE(form->Get<CheckBox>("Tick").checked());
  EXPECT_EQ(SendMessageW(tick, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(form->calls["TickClick"], 2);
}

// Thirty rows, but the dropped list is as high as the 20 rows set in the constructor plus at most
// 4 pixels; closed, the box keeps its designed 21.
TEST_F(Win32BackendTest, ComboBoxDropsDownItsRowCount) {
  HWND box = Window("Car");
  form->Get<ComboBox>("Car").SetItems(std::vector<std::string>(30, "Lincoln"));
  RECT closed, dropped;
  GetWindowRect(box, &closed);
  EXPECT_EQ(closed.bottom - closed.top, 21);

  SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(box, &info));
  GetWindowRect(info.hwndList, &dropped);
  SendMessageW(box, CB_SHOWDROPDOWN, FALSE, 0);
  const int row = static_cast<int>(SendMessageW(box, CB_GETITEMHEIGHT, 0, 0));
  EXPECT_GE(dropped.bottom - dropped.top, 20 * row);
  EXPECT_LE(dropped.bottom - dropped.top, 20 * row + 4);  // its border
}

// CB_SETCURSEL alone raises nothing; the posted CBN_SELCHANGE stands for the user's choice and
// runs the handler once. Model calls such as SetItemIndex, ReplaceItem and SetText reach the
// window without a change.
TEST_F(Win32BackendTest, ComboBoxRaisesChangeOnlyForTheUsersChoiceOrTyping) {
  auto& car = form->Get<ComboBox>("Car");
  HWND box = Window("Car");
  car.SetItems({"Alfa", "Bolt", "Crusader"});
  EXPECT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(TextOf(box), L"Auswahl");

  SendMessageW(box, CB_SETCURSEL, 1, 0);
  Notify(box, CBN_SELCHANGE);
  EXPECT_EQ(form->calls["CarChange"], 1);
  EXPECT_EQ(car.itemIndex(), 1);
  EXPECT_EQ(car.text(), "Bolt");

  car.SetItemIndex(2);
  EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(TextOf(box), L"Crusader");
  car.ReplaceItem(0, "Ascot");
  wchar_t row[64] = {};
  SendMessageW(box, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(row));
  EXPECT_STREQ(row, L"Ascot");
  EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), 2);
  car.SetText("Eigener");
  EXPECT_EQ(TextOf(box), L"Eigener");
  EXPECT_EQ(form->calls["CarChange"], 1);

  // Typing goes through the box's own edit field.
  HWND field = GetWindow(box, GW_CHILD);
  // Selects the whole text so the first typed letter replaces it.
  SendMessageW(field, EM_SETSEL, 0, -1);
  SendMessageW(field, WM_CHAR, L'V', 1);
  SendMessageW(field, WM_CHAR, L'\u00fc', 1);
  // Each typed character is one change, 1 + 2 = 3, and typing drops the chosen row.
  EXPECT_EQ(form->calls["CarChange"], 3);
  EXPECT_EQ(car.text(), "Vü");
  EXPECT_EQ(car.itemIndex(), -1);
  EXPECT_EQ(TextOf(box), L"V\u00fc");
}

// Typing updates the model and runs the handler, but the model does not write its text back into
// the window, which would move the caret: it stays at 4, after the letter typed at 3. SetText from
// code writes the window and runs no handler.
TEST_F(Win32BackendTest, TypingUpdatesTheModelWithoutBeingWrittenBack) {
  auto& path = form->Get<Edit>("Path");
  HWND edit = Window("Path");
  EXPECT_EQ(TextOf(edit), L"C:\\");
  SendMessageW(edit, EM_SETSEL, 3, 3);
  SendMessageW(edit, WM_CHAR, L'\u00e4', 1);
  EXPECT_EQ(path.text(), "C:\\ä");
  EXPECT_EQ(form->calls["PathChange"], 1);
  DWORD from = 0, to = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 4u);  // the caret stays after the typed letter
  EXPECT_EQ(to, 4u);

  path.SetText("D:\\Spiele\\");
  EXPECT_EQ(TextOf(edit), L"D:\\Spiele\\");
  EXPECT_EQ(form->calls["PathChange"], 1);
}

// Sets the flag if a child window is of the tab control class; returning TRUE lets the enumeration
// go on through all children.
BOOL CALLBACK NoteTabControl(HWND child, LPARAM found) {
  wchar_t name[64] = {};
  GetClassNameW(child, name, 64);
  if (lstrcmpiW(name, WC_TABCONTROLW) == 0) *reinterpret_cast<bool*>(found) = true;
  return TRUE;
}

bool HasTabControl(HWND parent) {
  bool found = false;
  EnumChildWindows(parent, NoteTabControl, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Only the active page's controls are visible, and the notebook holds no tab control. The notebook
// is no tab stop itself, but WS_EX_CONTROLPARENT lets Tab reach its children. Its page starts at
// 100 + 4 = 104 and at -24 + 24 = 0.
TEST_F(Win32BackendTest, OnlyTheActivePageShowsAndNoTabIsThere) {
  EXPECT_TRUE(IsWindowVisible(Window("Go")));
  EXPECT_FALSE(IsWindowVisible(Window("Later")));
  form->Get<Notebook>("Book").SelectPage(1);
  EXPECT_FALSE(IsWindowVisible(Window("Go")));
  EXPECT_TRUE(IsWindowVisible(Window("Later")));
  EXPECT_FALSE(HasTabControl(FormWindow()));

  HWND book = Window("Book");
  EXPECT_FALSE(GetWindowLongPtrW(book, GWL_STYLE) & WS_TABSTOP);
  EXPECT_TRUE(GetWindowLongPtrW(book, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  // The page's face starts at the top of the client area, right of the strip.
  POINT origin{0, 0};
  MapWindowPoints(Window("Zweite"), FormWindow(), &origin, 1);
  EXPECT_EQ(origin.x, 104);
  EXPECT_EQ(origin.y, 0);
}

TEST_F(Win32BackendTest, TabFollowsTheReadingOrderAndEnterPressesTheFocusedButton) {
  HWND window = FormWindow();
  // Rows from the top, each from the left, whatever the designed numbers;
  // of the radio buttons the checked one.
  HWND order[] = {Window("Yes"),    Window("Path"), Window("Car"),
                  Window("Readme"), Window("Tick"), Window("Go")};
  // Title and Link are labels and No is the unchecked radio, so none of them is on the Tab path,
  // which runs by top edge: 56, 80, 108, 140, 204, 228.
  for (std::size_t i = 0; i + 1 < std::size(order); ++i)
    EXPECT_EQ(GetNextDlgTabItem(window, order[i], FALSE), order[i + 1]) << i;

  form->Find("Path")->SetFocus();
  ASSERT_EQ(GetFocus(), Window("Path"));
  // A Tab key handed to the backend as if the loop had taken it from the queue.
  MSG tab{Window("Path"), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  backend.ProcessMessage(tab);
  EXPECT_TRUE(IsChild(Window("Car"), GetFocus()));  // the box's edit field

  // No button is the default: Enter in the path box presses nothing, Esc
  // nothing anywhere; on a button Enter presses it.
  const auto press = [&](HWND at, WPARAM key) {
    SetFocus(at);
    MSG down{at, WM_KEYDOWN, key, 0, 0, {0, 0}};
    backend.ProcessMessage(down);
    Pump(backend);
  };
  press(Window("Path"), VK_RETURN);
  press(Window("Go"), VK_ESCAPE);
  EXPECT_EQ(form->calls["GoClick"], 0);
  press(Window("Go"), VK_RETURN);
  EXPECT_EQ(form->calls["GoClick"], 1);
  // Enter presses the focused button although it keeps the plain push-button style, so no button
  // is the default.
  EXPECT_EQ(GetWindowLongPtrW(Window("Go"), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);

  // The focus leaves a page that is put away.
  form->Get<Notebook>("Book").SelectPage(1);
  EXPECT_EQ(GetFocus(), Window("Later"));
}

// The link label sizes its width to its text: past its designed 20 for a long address, below 20
// for one letter.
TEST_F(Win32BackendTest, LinkLabelIsBlueWithAHandAndSizesToItsText) {
  HWND link = Window("Link"), title = Window("Title"), page = Window("Erste");
  RECT r;
  GetWindowRect(link, &r);
  EXPECT_GT(r.right - r.left, 60);  // wider than designed: the address shows whole
  form->Find("Link")->SetText("x");
  GetWindowRect(link, &r);
  EXPECT_LT(r.right - r.left, 20);

  HDC dc = GetDC(link);
  // The page answers WM_CTLCOLORSTATIC for its labels: blue text for a link, the system's window
  // text colour for the others.
  SendMessageW(page, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
               reinterpret_cast<LPARAM>(link));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 255));
  SendMessageW(page, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
               reinterpret_cast<LPARAM>(title));
  EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
  ReleaseDC(link, dc);

  // WM_SETCURSOR over a link sets the hand cursor and returns TRUE; over a plain label it returns
  // FALSE, leaving the cursor to default handling.
  EXPECT_TRUE(SendMessageW(page, WM_SETCURSOR, reinterpret_cast<WPARAM>(link),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  EXPECT_FALSE(SendMessageW(page, WM_SETCURSOR, reinterpret_cast<WPARAM>(title),
                            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));

  // A press and release on the link runs its handler once.
  SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(form->calls["LinkClick"], 1);
}

TEST_F(Win32BackendTest, MemoShowsItsLinesWithTheCaretAtTheLastLineWritten) {
  auto& memo = form->Get<Memo>("Readme");
  HWND edit = Window("Readme");
  // Lines are joined by CR LF, and the caret sits at the end of the last line written: 4 + 2 + 4 +
  // 2 + 4 = 16.
  for (const char* line : {"eins", "zwei", "drei"}) memo.Append(line);
  EXPECT_EQ(TextOf(edit), L"eins\r\nzwei\r\ndrei");
  DWORD from = 0, to = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 16u);

  // Filled past its height it shows the end; writing line 0 back brings
  // the beginning into view.
  for (int i = 0; i < 30; ++i) memo.Append("weiter");
  EXPECT_GT(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  memo.SetLine(0, "Überschrift");
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 11u);
  EXPECT_EQ(to, 11u);
  EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// CREATE_ALWAYS replaces any old file; the result is true only if every byte was written.
bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  HANDLE file =
      CreateFileW(reinterpret_cast<LPCWSTR>(sys::Utf8ToUtf16(path).c_str()), GENERIC_WRITE, 0,
                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

// The green 50 x 10 picture is read through the backend from a temporary file, deleted at once
// since the test then needs only what was read. The strip is 40 wide, so the probe at 45 finds the
// button face, while the painting's red lines at 20 and 50 show below and beside the picture.
TEST_F(Win32BackendTest, PaintDrawsTheFormsLinesThenThePictureUnscaledAndCut) {
  // Windows' own reader reads the real file.
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::string path =
      sys::Utf16ToUtf8(reinterpret_cast<const char16_t*>(folder)) + "quorrel-backend-test.bmp";
  const std::string bytes = BitmapFile(50, 10, RGB(0, 128, 0));
  ASSERT_TRUE(WriteWholeFile(path, bytes));
  form->Get<Image>("Strip").SetPicture(backend.ReadBitmap(sys::SystemFileSystem(), path));
  DeleteFileW(reinterpret_cast<LPCWSTR>(sys::Utf8ToUtf16(path).c_str()));
  HWND window = FormWindow();
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);

  HDC dc = GetDC(window);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  struct Probe {
    int x, y;
    COLORREF expected;
  } probes[] = {
      {20, 5, RGB(0, 128, 0)},   // the picture lies over the form's own painting
      {20, 50, RGB(255, 0, 0)},  // below the picture the painting shows
      {10, 50, face},            // and where nothing is drawn, the button face
      {45, 5, face},             // the picture is cut at the box's right edge
      {50, 5, RGB(255, 0, 0)},
      {60, 259, RGB(0, 0, 255)},
  };
  for (const Probe& p : probes) EXPECT_EQ(GetPixel(dc, p.x, p.y), p.expected) << p.x << "," << p.y;
  ReleaseDC(window, dc);
}

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0  // declared only for Windows 7 and later
#endif

// Where a control's window lies in the form's client area.
RECT ClientRectOf(HWND control, HWND form) {
  RECT at;
  GetWindowRect(control, &at);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&at), 2);
  return at;
}

// The lfHeight of the font the control was given, read back through WM_GETFONT.
LONG FontHeightOf(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfHeight;
}

// After WM_DPICHANGED the form takes the suggested rectangle's top-left but sizes its client area
// from the design: 400 x 260 at 144 dpi is 600 x 390. Go lies at the notebook's 100, the page's
// inset 4 and its own 8, 112 in all, 168 scaled; width 75 becomes 112.5, so 113, and height 25
// becomes 37.5, so 38. Back at 96 dpi every design number returns.
TEST_F(Win32BackendTest, MovingToAScreenOfAnotherDpiLaysTheFormOutAgain) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::string path =
      sys::Utf16ToUtf8(reinterpret_cast<const char16_t*>(folder)) + "quorrel-dpi-test.bmp";
  ASSERT_TRUE(WriteWholeFile(path, BitmapFile(50, 10, RGB(0, 128, 0))));
  form->Get<Image>("Strip").SetPicture(backend.ReadBitmap(sys::SystemFileSystem(), path));
  DeleteFileW(reinterpret_cast<LPCWSTR>(sys::Utf8ToUtf16(path).c_str()));
  HWND window = FormWindow();

  struct Expected {
    int dpi;
    RECT suggested;
    int clientWidth, clientHeight;
    RECT go;  // the button in client coordinates: notebook, page inset, own place
    LONG textFont, headingFont;
  } steps[] = {
      {144, {200, 150, 900, 700}, 600, 390, {168, 342, 168 + 113, 342 + 38}, -17, -30},
      {96, {120, 80, 500, 400}, 400, 260, {112, 228, 112 + 75, 228 + 25}, -11, -20},
  };
  for (const Expected& e : steps) {
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(e.dpi, e.dpi),
                 reinterpret_cast<LPARAM>(&e.suggested));
    Pump(backend);
    RECT client, outer;
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    EXPECT_EQ(client.right, e.clientWidth) << e.dpi;
    EXPECT_EQ(client.bottom, e.clientHeight) << e.dpi;
    EXPECT_EQ(outer.left, e.suggested.left) << e.dpi;
    EXPECT_EQ(outer.top, e.suggested.top) << e.dpi;
    const RECT go = ClientRectOf(Window("Go"), window);
    EXPECT_EQ(go.left, e.go.left) << e.dpi;
    EXPECT_EQ(go.top, e.go.top) << e.dpi;
    EXPECT_EQ(go.right, e.go.right) << e.dpi;
    EXPECT_EQ(go.bottom, e.go.bottom) << e.dpi;
    EXPECT_EQ(FontHeightOf(Window("Go")), e.textFont) << e.dpi;
    EXPECT_EQ(FontHeightOf(Window("Title")), e.headingFont) << e.dpi;
  }

  // Once more at 144 dpi: the picture, 50 x 10 at 96 dpi, shows 75 x 15, cut
  // at the box, now 60 pixels wide.
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144),
               reinterpret_cast<LPARAM>(&steps[0].suggested));
  Pump(backend);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  HDC dc = GetDC(window);
  // Inside the scaled picture, 75 x 15 cut at 60; below its 15 rows and right of the 60-wide box
  // the face shows.
  EXPECT_EQ(GetPixel(dc, 55, 14), RGB(0, 128, 0));
  EXPECT_EQ(GetPixel(dc, 5, 16), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(GetPixel(dc, 61, 5), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(window, dc);
}

// What is no bitmap, and a kilobyte of run-length data that claims
// 16000 x 16000 pixels (a gigabyte for Windows' reader), are refused alike.
TEST_F(Win32BackendTest, WindowsOwnReaderRejectsWhatIsNotABitmap) {
  std::string huge = "BM";
  const auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) huge += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // Pixels start at 62 = 14 + 40 + 8, after two four-byte palette entries.
  put(0, 4), put(0, 4), put(14 + 40 + 8, 4);                 // file header
  put(40, 4), put(16000, 4), put(16000, 4), put(1, 2);       // size, planes
  put(8, 2), put(1, 4), put(1024, 4), put(0, 4), put(0, 4);  // RLE8
  put(2, 4), put(0, 4), put(0, 4), put(0xFFFFFF, 4);         // two colours
  // 512 two-byte pairs, the 1024 bytes the header names as the image size.
  for (int i = 0; i < 512; ++i) huge += std::string("\xFF\x01", 2);
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::string path =
      sys::Utf16ToUtf8(reinterpret_cast<const char16_t*>(folder)) + "quorrel-not-a.bmp";
  // Both files make ReadBitmap throw sys::Error before SetPicture runs, so the strip keeps no
  // picture.
  for (const std::string& bytes : {std::string("BM but nothing else"), huge}) {
    ASSERT_TRUE(WriteWholeFile(path, bytes));
    try {
      form->Get<Image>("Strip").SetPicture(backend.ReadBitmap(sys::SystemFileSystem(), path));
      ADD_FAILURE() << "no error";
    } catch (const sys::Error& e) {
      EXPECT_STREQ(e.what(), "Bitmap ist ungültig");
    }
    EXPECT_EQ(form->Get<Image>("Strip").picture(), nullptr);
  }
  DeleteFileW(reinterpret_cast<LPCWSTR>(sys::Utf8ToUtf16(path).c_str()));
}

// The folder form's window is owned by the main form's. WM_CLOSE on it only hides it and keeps the
// window; the close posted to the main form ends RunLoop and leaves the application terminated and
// the main form hidden.
TEST_F(Win32BackendTest, ClosingTheMainFormEndsTheLoopClosingADialogOnlyHidesIt) {
  auto& dialog = app.CreateForm<FolderForm>(fs);
  dialog.Show();
  HWND dialogWindow = backend.WindowOf(dialog);
  EXPECT_EQ(GetWindow(dialogWindow, GW_OWNER), FormWindow());
  EXPECT_TRUE(IsWindowVisible(dialogWindow));
  SendMessageW(dialogWindow, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(dialogWindow));
  EXPECT_TRUE(IsWindow(dialogWindow));
  EXPECT_FALSE(app.terminated());

  PostMessageW(FormWindow(), WM_CLOSE, 0, 0);
  backend.RunLoop(app);  // returns once the close has ended the application
  EXPECT_TRUE(app.terminated());
  EXPECT_FALSE(form->shown());
  EXPECT_FALSE(IsWindowVisible(FormWindow()));
}

// Windows are made on first Show, and a control hidden in its design gets none until it is made
// visible. Middle's text, set while it had no window, shows once it gets one, and it takes its
// design place between Top and Bottom on the Tab path; Holder, still hidden, keeps none.
TEST_F(Win32BackendTest, FormsAndControlsGetTheirWindowsWhenFirstShown) {
  auto& later = app.CreateForm<LaterForm>(fs);
  EXPECT_EQ(backend.WindowOf(later), nullptr);  // never shown, never made
  later.Show();
  HWND window = backend.WindowOf(later);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetWindow(window, GW_OWNER), FormWindow());
  EXPECT_EQ(backend.WindowOf(*later.Find("Middle")), nullptr);
  EXPECT_EQ(backend.WindowOf(*later.Find("Holder")), nullptr);

  // Changed while it had no window, it shows its state when it gets one, in
  // its own place on the Tab path.
  later.Get<Edit>("Middle").SetText("mitte");
  later.Get<ListBox>("Holder").SetItems({"a", "b"});
  later.Find("Middle")->SetVisible(true);
  HWND top = backend.WindowOf(*later.Find("Top"));
  HWND middle = backend.WindowOf(*later.Find("Middle"));
  HWND bottom = backend.WindowOf(*later.Find("Bottom"));
  ASSERT_NE(middle, nullptr);
  EXPECT_TRUE(IsWindowVisible(middle));
  EXPECT_EQ(TextOf(middle), L"mitte");
  EXPECT_EQ(GetNextDlgTabItem(window, top, FALSE), middle);
  EXPECT_EQ(GetNextDlgTabItem(window, middle, FALSE), bottom);
  EXPECT_EQ(backend.WindowOf(*later.Find("Holder")), nullptr);
}

// SetDirectory lists the path down to the folder, then its children: C:\, Games, Mafia, with Games
// chosen and row 2's item data 2, its indent below Games. A double click or Enter opens the chosen
// row, and choosing a drive in the linked box moves the list to that drive.
TEST_F(Win32BackendTest, FolderListOpensRowsByDoubleClickAndEnterAndFollowsTheDrive) {
  auto& dialog = app.CreateForm<FolderForm>(fs);
  dialog.Show();
  auto& folders = dialog.Get<DirectoryListBox>("Folders");
  HWND list = backend.WindowOf(folders);
  HWND drives = backend.WindowOf(dialog.Get<DriveComboBox>("Drives"));
  folders.SetDirectory("C:\\Games");
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);  // C:\, Games, Mafia
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 2, 0), 2);  // indented below Games

  SendMessageW(list, LB_SETCURSEL, 2, 0);
  Notify(list, LBN_DBLCLK);
  EXPECT_EQ(folders.directory(), "C:\\Games\\Mafia");
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);

  SendMessageW(list, LB_SETCURSEL, 0, 0);
  SendMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(folders.directory(), "C:\\");
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);  // C:\, Games, Windows

  EXPECT_EQ(SendMessageW(drives, CB_GETCOUNT, 0, 0), 2);
  SendMessageW(drives, CB_SETCURSEL, 1, 0);
  Notify(drives, CBN_SELCHANGE);
  EXPECT_EQ(folders.directory(), "D:\\");
}

// What the timer saw of a message box before answering it.
struct BoxScript {
  BoxScript(const wchar_t* c, UINT m, WPARAM k) : caption(c), message(m), key(k) {}
  const wchar_t* caption;
  UINT message;  // WM_KEYDOWN with `key`, or WM_CLOSE
  WPARAM key;
  bool seen = false;
  std::vector<std::wstring> buttons;
  std::wstring text;
  int textHeight = 0;
  bool icon = false;
  bool scrolls = false;  // the text is in an edit control with a scroll bar
  RECT frame{};
  std::vector<RECT> buttonRects;
  UINT_PTR timer = 0;
  // Timer calls spent waiting for the box to become visible.
  int ticks = 0;
};
// The timer callback takes no pointer of its own, so AnswerBox reaches the script through this;
// one box is answered at a time.
BoxScript* script = nullptr;

// Runs on the thread's timer while the message box's own loop waits. It returns until a window
// with the caption exists and is visible, or 100 calls have passed with it hidden; then it stops
// the timer, records the buttons, the text, the icon and the frame, and sends the scripted answer.
void CALLBACK AnswerBox(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = FindWindowW(nullptr, script->caption);
  if (!box || (!IsWindowVisible(box) && ++script->ticks < 100)) return;
  KillTimer(nullptr, script->timer);
  script->seen = true;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[32] = {};
    GetClassNameW(child, name, 32);
    if (lstrcmpiW(name, L"Button") == 0) {
      script->buttons.push_back(TextOf(child));
      RECT r;
      GetWindowRect(child, &r);
      script->buttonRects.push_back(r);
    }
    // A long text shows in an edit control instead of a static one.
    if (lstrcmpiW(name, L"Edit") == 0) {
      script->scrolls = (GetWindowLongPtrW(child, GWL_STYLE) & WS_VSCROLL) != 0;
      script->text = TextOf(child);
    }
    if (lstrcmpiW(name, L"Static") != 0) continue;
    if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      script->icon = true;
    } else {
      script->text = TextOf(child);
      RECT r;
      GetWindowRect(child, &r);
      script->textHeight = r.bottom - r.top;
    }
  }
  GetWindowRect(box, &script->frame);
  HWND focus = GetFocus();
  // The key goes to the box's focused control, so Enter or Escape acts as a user's key would; with
  // no focused child it goes to the box.
  HWND target = focus && IsChild(box, focus) ? focus : box;
  if (script->message == WM_CLOSE) {
    PostMessageW(box, WM_CLOSE, 0, 0);
  } else {
    PostMessageW(target, script->message, script->key, 0);
  }
}

// The timer is set before ShowMessage because that call does not return until the box is answered;
// it is killed afterwards in case AnswerBox never found the box.
Answer ShowScripted(Win32Backend& backend, BoxScript& s, const MessageRequest& request) {
  script = &s;
  s.timer = SetTimer(nullptr, 0, 20, AnswerBox);
  const Answer answer = backend.ShowMessage(request);
  KillTimer(nullptr, s.timer);
  return answer;
}

struct BoxCase {
  BoxKind kind;
  UINT message;
  WPARAM key;
  Answer expected;
  std::vector<std::wstring> buttons;
  bool icon;
};

// Button captions as the window holds them, with the ampersand that marks the access key.
const std::vector<std::wstring> kYesNo{L"&Ja", L"&Nein"};
const std::vector<std::wstring> kOk{L"OK"};

class MessageBoxTest : public ::testing::TestWithParam<BoxCase> {};

// A question carries the caption Warnung, Yes and No and an icon; Enter answers Yes, Escape or
// closing answers No. Information shows OK without an icon, an error OK with one, and both answer
// Ok. Every box is centred on the screen within a pixel.
TEST_P(MessageBoxTest, ShowsItsButtonsAndAnswers) {
  const BoxCase& c = GetParam();
  Win32Backend backend;
  const bool question = c.kind == BoxKind::Question;
  BoxScript s{question ? L"Warnung" : L"quorrel", c.message, c.key};
  const Answer answer = ShowScripted(
      backend, s, {c.kind, question ? "Warnung" : "quorrel", "Möchten Sie trotzdem beenden?"});
  ASSERT_TRUE(s.seen);
  EXPECT_EQ(answer, c.expected);
  EXPECT_EQ(s.buttons, c.buttons);
  EXPECT_EQ(s.icon, c.icon);
  EXPECT_EQ(s.text, L"M\u00f6chten Sie trotzdem beenden?");
  // Centred on the screen.
  EXPECT_NEAR((s.frame.left + s.frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((s.frame.top + s.frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Win32Backend, MessageBoxTest,
    ::testing::Values(BoxCase{BoxKind::Question, WM_KEYDOWN, VK_RETURN, Answer::Yes, kYesNo, true},
                      BoxCase{BoxKind::Question, WM_KEYDOWN, VK_ESCAPE, Answer::No, kYesNo, true},
                      BoxCase{BoxKind::Question, WM_CLOSE, 0, Answer::No, kYesNo, true},
                      BoxCase{BoxKind::Information, WM_KEYDOWN, VK_RETURN, Answer::Ok, kOk, false},
                      BoxCase{BoxKind::Error, WM_KEYDOWN, VK_ESCAPE, Answer::Ok, kOk, true}));

// One short line gives the height of a line; eight file names and a 92-character line that must
// wrap need at least ten times that, in a box no wider than 480.
TEST(Win32MessageBox, LongTextWrapsAndEveryLineShows) {
  Win32Backend backend;
  BoxScript one{L"quorrel", WM_KEYDOWN, VK_RETURN};
  ShowScripted(backend, one, {BoxKind::Information, "quorrel", "a.dff"});
  BoxScript many{L"quorrel", WM_KEYDOWN, VK_RETURN};
  std::string files;
  for (int i = 0; i < 8; ++i) files += "models\\wagen" + std::to_string(i) + ".4ds\n";
  files += std::string(30, 'x') + " " + std::string(30, 'y') + " " + std::string(30, 'z');
  ShowScripted(backend, many, {BoxKind::Information, "quorrel", files});
  ASSERT_TRUE(one.seen && many.seen);
  EXPECT_GE(many.textHeight, 10 * one.textHeight);  // eight lines, and the long one wrapped
  EXPECT_LE(many.frame.right - many.frame.left, 480);
}

// Two hundred lines do not fit the screen: the text goes into a scrolling edit that still holds
// the last line, the box stays inside the monitor's work area, and its one button lies inside the
// frame.
TEST(Win32MessageBox, AListTooLongForTheScreenScrollsWithItsButtonOnTheWorkArea) {
  Win32Backend backend;
  BoxScript s{L"quorrel", WM_KEYDOWN, VK_RETURN};
  std::string files = "Folgende Dateien konnten nicht installiert werden:";
  for (int i = 1; i <= 200; ++i)
    files += "\nmaps\\body\\texture" + std::to_string(i) + ".tga (Quelldatei fehlt)";
  EXPECT_EQ(ShowScripted(backend, s, {BoxKind::Error, "quorrel", files}), Answer::Ok);
  ASSERT_TRUE(s.seen);
  EXPECT_TRUE(s.scrolls);
  EXPECT_NE(s.text.find(L"texture200.tga (Quelldatei fehlt)"), std::wstring::npos);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromRect(&s.frame, MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT& work = monitor.rcWork;
  EXPECT_GE(s.frame.left, work.left);
  EXPECT_GE(s.frame.top, work.top);
  EXPECT_LE(s.frame.right, work.right);
  EXPECT_LE(s.frame.bottom, work.bottom);
  ASSERT_EQ(s.buttonRects.size(), 1u);
  EXPECT_LT(s.buttonRects[0].bottom, s.frame.bottom);
  EXPECT_GT(s.buttonRects[0].top, s.frame.top);
}

// Long link text wraps as a left-aligned static inside the client area, and its growth moves the
// controls below by the same amount, while Go at the page's foot stays put; short text again
// restores the designed places.
TEST_F(Win32BackendTest, ATextTooLongForItsPageWrapsAndWhatFollowsMovesDown) {
  const auto clientRect = [&](const char* name) {
    RECT r;
    GetWindowRect(Window(name), &r);
    MapWindowPoints(nullptr, FormWindow(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  const RECT yes = clientRect("Yes"), path = clientRect("Path"), go = clientRect("Go");
  const RECT link = clientRect("Link");
  RECT client;
  GetClientRect(FormWindow(), &client);

  std::string words;
  for (int i = 0; i < 12; ++i) words += "Zeile" + std::to_string(i) + " mit Worten ";
  form->Find("Link")->SetText(words);
  const RECT wrapped = clientRect("Link");
  const int grown = (wrapped.bottom - wrapped.top) - (link.bottom - link.top);
  EXPECT_GT(grown, 0);
  EXPECT_LE(wrapped.right, client.right);
  EXPECT_EQ(GetWindowLongPtrW(Window("Link"), GWL_STYLE) & SS_TYPEMASK, SS_LEFT);
  EXPECT_EQ(clientRect("Yes").top, yes.top + grown);
  EXPECT_EQ(clientRect("Path").top, path.top + grown);
  EXPECT_EQ(clientRect("Go").top, go.top);  // the row of buttons at the foot stays

  // Short again: everything back where it was designed.
  form->Find("Link")->SetText("someone@example.org");
  EXPECT_EQ(clientRect("Link").bottom, link.bottom);
  EXPECT_EQ(clientRect("Yes").top, yes.top);
  EXPECT_EQ(clientRect("Path").top, path.top);
}

// A run's progress refers to the caller's state, which ends with the call:
// what the run posted just before it ended must not come after. The window's
// thread is kept busy (in the "slow" step) while the run posts and ends.
TEST_F(Win32BackendTest, WhatARunPostedHasRunWhenTheRunReturns) {
  HANDLE busy = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  int shown = 0;
  // The work waits until the slow step, on the window's thread, signals; it then posts 100
  // callbacks while the slow step keeps that thread busy for 500 ms. Each callback has run by the
  // time RunAside returns.
  backend.RunAside(
      [&] {
        WaitForSingleObject(busy, INFINITE);
        for (int i = 0; i < 100; ++i) backend.Post([&shown] { ++shown; });
      },
      0,
      [&] {
        SetEvent(busy);
        Sleep(500);
      });
  CloseHandle(busy);
  EXPECT_EQ(shown, 100);
}

// Runs take turns on one thread kept for them, beside the window's; one
// started while another runs (from its "slow" step) gets a thread of its
// own, and what a run throws reaches its caller.
TEST_F(Win32BackendTest, RunsAsideShareAKeptThreadAndNestOnTheirOwn) {
  std::vector<DWORD> threads;
  // Three runs in a row share one thread, not the caller's.
  for (int i = 0; i < 3; ++i)
    backend.RunAside([&] { threads.push_back(GetCurrentThreadId()); }, 0, nullptr);
  ASSERT_EQ(threads.size(), 3u);
  EXPECT_NE(threads[0], GetCurrentThreadId());
  EXPECT_EQ(threads[1], threads[0]);
  EXPECT_EQ(threads[2], threads[0]);

  HANDLE inner = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD outerThread = 0, innerThread = 0;
  bool nested = false;
  backend.RunAside(
      [&] {
        outerThread = GetCurrentThreadId();
        WaitForSingleObject(inner, INFINITE);
      },
      0,
      [&] {
        // The guard starts the inner run only once, even if the slow step is entered again.
        if (nested) return;
        nested = true;
        // Started while the outer run holds the kept thread, this run gets a thread of its own;
        // only after it returns is the outer work released.
        backend.RunAside([&] { innerThread = GetCurrentThreadId(); }, 0, nullptr);
        SetEvent(inner);
      });
  CloseHandle(inner);
  EXPECT_EQ(outerThread, threads[0]);
  EXPECT_NE(innerThread, 0u);
  EXPECT_NE(innerThread, outerThread);

  // The work's exception reaches the caller, and the kept thread still serves the next run.
  EXPECT_THROW(backend.RunAside([] { throw std::runtime_error("aside"); }, 0, nullptr),
               std::runtime_error);
  backend.RunAside([&] { threads.push_back(GetCurrentThreadId()); }, 0, nullptr);
  EXPECT_EQ(threads.back(), threads[0]);
}

// The window's side failing while the work runs: the call still waits for
// the work, which refers to the caller's state, then passes the error on;
// the kept thread serves the next run.
TEST_F(Win32BackendTest, AFailingSlowStepWaitsForTheWorkBeforeItsErrorGoesOn) {
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool finished = false;
  EXPECT_THROW(backend.RunAside(
                   [&] {
                     WaitForSingleObject(release, INFINITE);
                     // Finishes well after the slow step has thrown, so finished being true shows
                     // the call waited for the work.
                     Sleep(50);
                     finished = true;
                   },
                   0,
                   [&] {
                     SetEvent(release);
                     throw std::runtime_error("slow");
                   }),
               std::runtime_error);
  CloseHandle(release);
  EXPECT_TRUE(finished);
  DWORD thread = 0;
  backend.RunAside([&] { thread = GetCurrentThreadId(); }, 0, nullptr);
  EXPECT_NE(thread, 0u);
}

// A click on Go throws from its handler, and the error box appears inside the BM_CLICK call, so
// the timer must be set first. The message gains a full stop, the box has an icon and OK, and once
// it is answered the form is enabled again.
TEST_F(Win32BackendTest, AnErrorInAHandlerShowsTheErrorBox) {
  form->failOnGo = true;
  BoxScript s{L"quorrel", WM_KEYDOWN, VK_RETURN};
  script = &s;
  s.timer = SetTimer(nullptr, 0, 20, AnswerBox);
  SendMessageW(Window("Go"), BM_CLICK, 0, 0);
  KillTimer(nullptr, s.timer);
  ASSERT_TRUE(s.seen);
  EXPECT_EQ(s.text, L"Kaputt.");
  EXPECT_TRUE(s.icon);
  EXPECT_EQ(s.buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_TRUE(IsWindowEnabled(FormWindow()));
}

}  // namespace
}  // namespace widgets

#endif  // _WIN32
