/*
 * Drives the toolkit's model through a HeadlessBackend, which records the message boxes it is
 * asked to show in `shown` and answers questions from `answers`. A TestForm is built from the
 * kDesign table, and its handlers, wired with On<>, log what ran. Each test acts on controls
 * through model setters or the User* calls, then reads the log, the control state or the recorded
 * boxes. The fixture creates the form and calls Run before each test. Tests without a form cover
 * the title taken from the executable's path, message box captions, DPI scaling, keeping a window
 * on a work area and scaling pictures.
 */
#include <gtest/gtest.h>

#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "widgets/Headless.h"

using namespace widgets;

namespace {

// Logs every handler call so a test can see what ran and in what order; kDesign wires these
// members to controls through On<&TestForm::...>.
class TestForm : public Form {
 public:
  TestForm(Application& app, const sys::FileSystem& fs);
  void Clicked(Control& c) { clicks.push_back(c.name()); }
  // Records the combo's itemIndex as it is when the change runs, so a typed change shows up as -1.
  void Changed(Control&) { changes.push_back(Get<ComboBox>("Combo").itemIndex()); }
  // Counts before it may throw, so a failing run is still counted: the error-box test expects 7
  // after six failing runs and one that succeeds.
  void Go(Control&) {
    ++goes;
    if (failWith) throw sys::Error(failWith);
  }
  std::vector<std::string> clicks;
  std::vector<int> changes;
  int goes = 0;
  // Null lets Go succeed; otherwise it is the message of the sys::Error that Go throws.
  const char* failWith = nullptr;
};

// A form with two pages: two radio buttons on the first, a combo box, an
// edit and a button on the second.
const Design kDesign[] = {
    {"Test", Kind::Form, "", 10, 20, 300, 200, "Test window", 0, -1, nullptr, nullptr},
    {"Book", Kind::Notebook, "", 0, 0, 300, 200, "", kNoTabStop, 0, nullptr, nullptr},
    {"One", Kind::Page, "Book", 0, 0, 300, 200, "One", 0, -1, nullptr, nullptr},
    {"Two", Kind::Page, "Book", 0, 0, 300, 200, "Two", 0, -1, nullptr, nullptr},
    {"RadioA", Kind::RadioButton, "One", 8, 8, 80, 17, "a", kChecked, 0, On<&TestForm::Clicked>,
     nullptr},
    {"RadioB", Kind::RadioButton, "One", 8, 28, 80, 17, "b", 0, 1, On<&TestForm::Clicked>, nullptr},
    {"Combo", Kind::ComboBox, "Two", 8, 8, 120, 21, "pick", 0, 0, nullptr, On<&TestForm::Changed>},
    {"Edit", Kind::Edit, "Two", 8, 40, 120, 21, "text", 0, 1, nullptr, nullptr},
    {"Go", Kind::Button, "Two", 8, 70, 80, 25, "Go", 0, 2, On<&TestForm::Go>, nullptr},
    {"Off", Kind::Button, "Two", 100, 70, 80, 25, "Off", kDisabled, 3, On<&TestForm::Go>, nullptr},
};

// Passes the name Test, which the lookup faults quote, as in "no component Missing in Test".
TestForm::TestForm(Application& app, const sys::FileSystem& fs) : Form("Test", app, kDesign, fs) {}

#ifdef __GXX_RTTI  // the Windows builds carry no type names to tell forms apart
// Another form whose design wires a handler of TestForm by mistake.
class OtherForm : public Form {
 public:
  OtherForm(Application& app, const sys::FileSystem& fs);
};
// Wires TestForm::Go to a button of OtherForm; the wiring test expects an error box naming Go
// instead of a call.
const Design kOtherDesign[] = {
    {"Other", Kind::Form, "", 0, 0, 100, 100, "Other", 0, -1, nullptr, nullptr},
    {"Go", Kind::Button, "", 8, 8, 80, 25, "Go", 0, 0, On<&TestForm::Go>, nullptr},
};
OtherForm::OtherForm(Application& app, const sys::FileSystem& fs)
    : Form("Other", app, kOtherDesign, fs) {}
#endif

// Members are initialised in declaration order: the backend before the Application that uses it,
// and the form before the lookups into it.
class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override { app.Run(); }  // shows the form; the headless loop returns at once
  HeadlessBackend backend;
  Application app{backend, "C:\\Mods\\Quorrel.exe"};
  // Created first, so it is the main form that Run shows and whose closing ends the run.
  TestForm& form = app.CreateForm<TestForm>(sys::SystemFileSystem());
  Notebook& book = form.Get<Notebook>("Book");
  RadioButton& a = form.Get<RadioButton>("RadioA");
  RadioButton& b = form.Get<RadioButton>("RadioB");
  ComboBox& combo = form.Get<ComboBox>("Combo");
};

}  // namespace

// The form row gives the caption, the client width and the outer left at 96 dpi; the combo's
// parent is page Two, whose text is the page caption.
TEST_F(WidgetsTest, BuildsControlsFromTheDesign) {
  EXPECT_EQ(form.caption(), "Test window");
  EXPECT_EQ(form.clientWidth, 300);
  EXPECT_EQ(form.outerLeft, 10);
  EXPECT_TRUE(a.checked());
  EXPECT_FALSE(b.checked());
  EXPECT_FALSE(form.Get<Button>("Off").enabled());
  EXPECT_EQ(combo.parent()->text(), "Two");
  EXPECT_EQ(combo.text(), "pick");
}

// Checking through SetChecked clears the other radio of the group and runs the handler once;
// setting an already checked radio, or a user click on it, runs nothing.
TEST_F(WidgetsTest, CheckingAnUncheckedRadioClearsTheGroupAndClicksOnce) {
  b.SetChecked(true);
  EXPECT_TRUE(b.checked());
  EXPECT_FALSE(a.checked());
  EXPECT_EQ(form.clicks, std::vector<std::string>{"RadioB"});

  b.SetChecked(true);  // already checked: nothing runs
  b.UserClick();
  EXPECT_EQ(form.clicks.size(), 1u);

  a.UserClick();
  EXPECT_TRUE(a.checked());
  EXPECT_FALSE(b.checked());
  EXPECT_EQ(form.clicks, (std::vector<std::string>{"RadioB", "RadioA"}));
}

TEST_F(WidgetsTest, ComboChangeRunsOnlyOnUserChoiceOrTyping) {
  // The combo sits on page Two, and user actions reach only showing controls, so the page must be
  // selected first.
  book.SelectPage(1);
  // Model setters, ReplaceItem included, never raise the change; only UserSelect and UserType do,
  // and the handler sees the index after the change: 2, then -1 once typing drops the choice.
  combo.SetItems({"x", "y", "z"});
  combo.SetItemIndex(1);
  combo.SetText("code");
  combo.ReplaceItem(0, "w");
  EXPECT_TRUE(form.changes.empty());

  combo.UserSelect(2);
  EXPECT_EQ(combo.text(), "z");
  combo.UserType("typed");
  EXPECT_EQ(combo.itemIndex(), -1);
  EXPECT_EQ(combo.text(), "typed");
  EXPECT_EQ(form.changes, (std::vector<int>{2, -1}));
}

// Replacing another row keeps the chosen index; replacing the chosen row sets it to -1 while the
// new text stays in the list.
TEST_F(WidgetsTest, ReplacingTheChosenRowDropsTheChoice) {
  combo.SetItems({"x", "y"});
  combo.SetItemIndex(1);
  combo.ReplaceItem(0, "w");
  EXPECT_EQ(combo.itemIndex(), 1);
  combo.ReplaceItem(1, "v");
  EXPECT_EQ(combo.itemIndex(), -1);
  EXPECT_EQ(combo.items(), (std::vector<std::string>{"w", "v"}));
}

// Page indexes follow the design order, 0 for One and 1 for Two; selecting a page shows its
// controls and hides the other page's, and an index out of range leaves the selection as it is.
TEST_F(WidgetsTest, PagesAreSelectedInDesignOrder) {
  EXPECT_EQ(book.ActivePageCaption(), "One");
  EXPECT_FALSE(combo.Showing());
  book.SelectPage(1);
  EXPECT_EQ(book.ActivePageCaption(), "Two");
  EXPECT_TRUE(combo.Showing());
  EXPECT_FALSE(a.Showing());
  for (int noPage : {2, -1}) {
    book.SelectPage(noPage);  // no such page: stays
    EXPECT_EQ(book.ActivePageCaption(), "Two");
  }
}

// User calls are dropped for a control on a hidden page or a disabled one; Click from code runs
// the handler either way.
TEST_F(WidgetsTest, UserActionsReachOnlyEnabledShowingControls) {
  Button& go = form.Get<Button>("Go");
  go.UserClick();  // on the hidden page
  EXPECT_EQ(form.goes, 0);
  book.SelectPage(1);
  go.UserClick();
  form.Get<Button>("Off").UserClick();
  EXPECT_EQ(form.goes, 1);
  form.Get<Button>("Off").Click();  // code may click a disabled button
  EXPECT_EQ(form.goes, 2);
}

// A handler's sys::Error becomes an error box titled from the executable path; a full stop is
// added unless the message already ends in a dot, an exclamation mark or a closing bracket, as the
// cases show.
TEST_F(WidgetsTest, AnErrorInAHandlerShowsTheErrorBoxAndTheProgramGoesOn) {
  book.SelectPage(1);
  Button& go = form.Get<Button>("Go");
  struct Case {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Bitmap ist ungültig", "Bitmap ist ungültig."},
      {"I/O-Fehler 183", "I/O-Fehler 183."},
      {"Done!", "Done!"},
      {"(see list)", "(see list)"},
      {"ends with a dot.", "ends with a dot."},
      {"ends with a slash/", "ends with a slash/."},
  };
  // Each failing click adds one box, so six cases leave six; the final successful click adds none
  // and brings goes to 7.
  for (const auto& c : cases) {
    form.failWith = c.message;
    go.UserClick();
    ASSERT_FALSE(backend.shown.empty());
    EXPECT_EQ(backend.shown.back().kind, BoxKind::Error);
    EXPECT_EQ(backend.shown.back().caption, "Quorrel");
    EXPECT_EQ(backend.shown.back().text, c.shown);
  }
  form.failWith = nullptr;
  go.UserClick();
  EXPECT_EQ(form.goes, 7);
  EXPECT_EQ(backend.shown.size(), 6u);
}

// Wiring mistakes fail loudly and name what is wrong, instead of giving a
// control that silently does nothing or a reference to nothing.
TEST_F(WidgetsTest, WiringMistakesFailLoudly) {
  // A missing name and a control of another kind both throw sys::Fault with a message naming the
  // component and the form.
  const struct {
    const char* name;
    const char* message;
  } lookups[] = {
      {"Missing", "no component Missing in Test"},
      {"Combo", "component Combo of Test is of another kind"},
  };
  for (const auto& l : lookups) {
    try {
      form.Get<Button>(l.name);
      ADD_FAILURE() << l.name;
    } catch (const sys::Fault& e) {
      EXPECT_STREQ(e.what(), l.message);
    }
  }

#ifdef __GXX_RTTI  // the Windows builds carry no type names to tell forms apart
  // OtherForm's design wires a TestForm handler; clicking it shows an error box naming the
  // control, and TestForm::Go never runs.
  OtherForm& other = app.CreateForm<OtherForm>(sys::SystemFileSystem());
  other.Show();
  other.Get<Button>("Go").UserClick();
  ASSERT_FALSE(backend.shown.empty());
  EXPECT_EQ(backend.shown.back().text, "a handler of another form is wired to Go.");
  EXPECT_EQ(form.goes, 0);
#endif
}

// The title is the file name after the last backslash or drive colon, up to the first dot, with
// the letters after the first lowercased: MyCar gives Mycar, and a lowercase first letter stays
// lowercase.
TEST(ErrorBox, TitleIsFileNameUpToFirstDotLowerAfterFirstLetter) {
  EXPECT_EQ(TitleFromPath("C:\\Mods\\Car\\QUORREL.EXE"), "Quorrel");
  EXPECT_EQ(TitleFromPath("C:\\Mods\\quorrel.setup.exe"), "quorrel");
  EXPECT_EQ(TitleFromPath("D:MyCar.Installer.exe"), "Mycar");
}

TEST(MessageBoxes, QuestionAndInformationCarryTheirCaptions) {
  HeadlessBackend backend;
  Application app(backend, "C:\\x\\quorrel.exe");
  // One queued answer: the first question gets Yes, the second finds the queue empty and gets No.
  backend.answers = {Answer::Yes};
  EXPECT_EQ(app.Question("Sure?"), Answer::Yes);
  EXPECT_EQ(app.Question("Again?"), Answer::No);  // Esc or the close box
  app.Information("Missing");
  ASSERT_EQ(backend.shown.size(), 3u);
  EXPECT_EQ(backend.shown[0].kind, BoxKind::Question);
  // Questions carry the caption Warnung, other boxes the title taken from the executable path.
  EXPECT_EQ(backend.shown[0].caption, "Warnung");
  EXPECT_EQ(backend.shown[2].kind, BoxKind::Information);
  EXPECT_EQ(backend.shown[2].caption, "quorrel");
  EXPECT_EQ(backend.shown[2].text, "Missing");
}

// The first form created is the main one; Run shows it and, headless, returns 0 at once. Closing
// another form only hides it; closing the main one marks the application terminated.
TEST(Application, ClosingTheMainFormEndsTheRunOthersOnlyHide) {
  HeadlessBackend backend;
  Application app(backend, "quorrel.exe");
  auto& main = app.CreateForm<TestForm>(sys::SystemFileSystem());
  auto& dialog = app.CreateForm<TestForm>(sys::SystemFileSystem());
  EXPECT_EQ(app.Run(), 0);
  EXPECT_TRUE(main.shown());
  dialog.Show();
  dialog.Close();
  EXPECT_FALSE(dialog.shown());
  EXPECT_FALSE(app.terminated());
  main.Close();
  EXPECT_TRUE(app.terminated());
}

// ScaleForDpi is value * dpi / 96, rounded half away from zero: 507 at 144 is 760.5, so 761; -11
// at 144 is -16.5, so -17; 2 at 120 is 2.5, so 3; 1 at 120 is 1.25, so 1.
TEST(Dpi, ScalingRoundsHalvesAwayFromZeroAsMulDivDoes) {
  const struct {
    int value, dpi, scaled;
  } cases[] = {
      {507, 96, 507},  {507, 144, 761}, {342, 144, 513}, {121, 144, 182},
      {-11, 144, -17}, {-11, 120, -14}, {2, 120, 3},     {-2, 120, -3},
      {1, 120, 1},     {-24, 144, -36}, {0, 192, 0},     {160, 192, 320},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScaleForDpi(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
}

// A backend dpi of 144 scales the design on creation: width 300 to 450, outer top 20 to 30, the
// button's height 25 to 37.5, so 38, and the font's -11 to -17. Each SetDpi scales from the design
// values, not the current ones, so after 120 and 192 the form at 96 shows its design numbers
// exactly.
TEST(Dpi, SettingADpiLaysTheFormOutFromItsDesignEveryTime) {
  HeadlessBackend backend;
  backend.dpi = 144;
  Application app(backend, "quorrel.exe");
  auto& form = app.CreateForm<TestForm>(sys::SystemFileSystem());
  Control& go = *form.Find("Go");
  EXPECT_EQ(form.dpi(), 144);
  EXPECT_EQ(form.clientWidth, 450);
  EXPECT_EQ(form.outerTop, 30);
  EXPECT_EQ(go.bounds.left, 12);
  EXPECT_EQ(go.bounds.width, 120);
  EXPECT_EQ(go.bounds.height, 38);
  EXPECT_EQ(go.font.height, -17);
  // Back and forth: no rounding piles up.
  for (int dpi : {120, 192, 96}) form.SetDpi(dpi);
  EXPECT_EQ(form.clientWidth, 300);
  EXPECT_EQ(form.outerLeft, 10);
  EXPECT_EQ(go.bounds.top, 70);
  EXPECT_EQ(go.bounds.height, 25);
  EXPECT_EQ(go.font.height, -11);
}

// A window past the right or bottom edge moves back so that edge lies on the area's; one past the
// left or top moves to that edge, which wins for a window larger than the area. Example: 1500 +
// 600 passes 1920, so left becomes 1320; 900 + 400 passes 1040, so top becomes 640.
TEST(Dpi, AWindowIsMovedOntoTheWorkAreaNeverResized) {
  const Rect work{0, 0, 1920, 1040};         // a taskbar below
  const Rect second{1920, -200, 1280, 984};  // a monitor to the right, higher up
  const struct {
    Rect window, area, expected;
  } cases[] = {
      {{447, 182, 767, 552}, work, {447, 182, 767, 552}},  // fits: stays
      {{596, 242, 1026, 740}, {0, 0, 1280, 960}, {254, 220, 1026, 740}},
      {{1500, 900, 600, 400}, work, {1320, 640, 600, 400}},  // right and bottom edges
      {{-50, -20, 600, 400}, work, {0, 0, 600, 400}},        // left and top edges
      {{100, 100, 2000, 1100}, work, {0, 0, 2000, 1100}},    // larger: top-left corner on it
      {{3500, -300, 400, 300}, second, {2800, -200, 400, 300}},
  };
  for (const auto& c : cases) {
    const Rect got = KeepOnWorkArea(c.window, c.area);
    EXPECT_EQ(got.left, c.expected.left) << c.window.left << "," << c.window.top;
    EXPECT_EQ(got.top, c.expected.top) << c.window.left << "," << c.window.top;
    EXPECT_EQ(got.width, c.window.width);
    EXPECT_EQ(got.height, c.window.height);
  }
}

// ScaleBitmap takes a picture at 96 dpi, a dpi and a box's width and height. The size scales as
// ScaleForDpi does, 2 pixels to 3 at 144 and 4 at 192, pixels between black and white blend, and
// the result is cut to the box.
TEST(Dpi, PicturesScaleSmoothlyAndAreCutAtTheBox) {
  // Black beside white, two rows alike.
  Bitmap picture;
  picture.width = 2;
  picture.height = 2;
  picture.pixels = {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF};
  // Reads the low byte, the blue channel, of each pixel in the first row.
  auto greys = [](const Bitmap& b) {
    std::vector<unsigned> row;
    for (int x = 0; x < b.width; ++x) row.push_back(b.pixels[static_cast<std::size_t>(x)] & 0xFF);
    return row;
  };

  const Bitmap same = ScaleBitmap(picture, 96, 100, 100);
  EXPECT_EQ(same.width, 2);
  EXPECT_EQ(same.pixels, picture.pixels);

  const Bitmap half = ScaleBitmap(picture, 144, 100, 100);
  EXPECT_EQ(half.width, 3);
  EXPECT_EQ(half.height, 3);
  EXPECT_EQ(greys(half), (std::vector<unsigned>{0, 128, 255}));

  const Bitmap twice = ScaleBitmap(picture, 192, 100, 100);
  EXPECT_EQ(twice.width, 4);
  EXPECT_EQ(greys(twice), (std::vector<unsigned>{0, 64, 191, 255}));
  for (std::uint32_t p : twice.pixels) {  // greys, the channels alike
    EXPECT_EQ(p >> 16, p & 0xFF);
    EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF);
  }

  // A 3 by 1 box keeps the first three pixels of the 4-wide first row.
  const Bitmap cut = ScaleBitmap(picture, 192, 3, 1);
  EXPECT_EQ(cut.width, 3);
  EXPECT_EQ(cut.height, 1);
  EXPECT_EQ(greys(cut), (std::vector<unsigned>{0, 64, 191}));
}
