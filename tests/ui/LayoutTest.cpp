// The three windows laid out at the common display scales: every place, size
// and font height is the design's times dpi / 96, rounded as MulDiv rounds.
#include <ostream>
#include <string>

#include "WizardFixture.h"

namespace {

// Expected rectangle in pixels. It is compared field by field against a widget's bounds, or
// against a form's outer position and client size.
struct Box {
  int left, top, width, height;
};

// One row of expected values per display scale. The test at that row's dpi must match each value
// exactly.
struct Layout {
  int dpi;
  Box form1;  // outer left, top; client width, height
  Box notebook, radioButton1, button2, image2;
  int textFont, headingFont;
  int stripColumns, stripMiddle;  // the column of grey 223
  Box form2, form2Button1, form3;
};

// clang-format off
const Layout kLayouts[] = {
    {96,  {298, 121, 507, 342},  {160, -24, 361, 385}, {8, 88, 113, 20},   {128, 312, 89, 25},
          {0, 0, 164, 314}, -11, -20, 161, 80,
          {400, 132, 218, 258}, {80, 232, 64, 25},   {393, 162, 195, 77}},
    {120, {373, 151, 634, 428},  {200, -30, 451, 481}, {10, 110, 141, 25}, {160, 390, 111, 31},
          {0, 0, 205, 393}, -14, -25, 201, 100,
          {500, 165, 273, 323}, {100, 290, 80, 31},  {491, 203, 244, 96}},
    {144, {447, 182, 761, 513},  {240, -36, 542, 578}, {12, 132, 170, 30}, {192, 468, 134, 38},
          {0, 0, 246, 471}, -17, -30, 241, 120,
          {600, 198, 327, 387}, {120, 348, 96, 38},  {590, 243, 293, 116}},
    {192, {596, 242, 1014, 684}, {320, -48, 722, 770}, {16, 176, 226, 40}, {256, 624, 178, 50},
          {0, 0, 328, 628}, -22, -40, 321, 160,
          {800, 264, 436, 516}, {160, 464, 128, 50}, {786, 324, 390, 154}},
};
// clang-format on

void PrintTo(const Layout& layout, std::ostream* os) { *os << layout.dpi << " dpi"; }

class LayoutTest : public WizardTest, public ::testing::WithParamInterface<Layout> {};

void ExpectBox(const widgets::Rect& got, const Box& want, const std::string& what) {
  EXPECT_EQ(got.left, want.left) << what;
  EXPECT_EQ(got.top, want.top) << what;
  EXPECT_EQ(got.width, want.width) << what;
  EXPECT_EQ(got.height, want.height) << what;
}

void ExpectForm(const widgets::Form& form, const Box& want) {
  EXPECT_EQ(form.outerLeft, want.left) << form.name();
  EXPECT_EQ(form.outerTop, want.top) << form.name();
  EXPECT_EQ(form.clientWidth, want.width) << form.name();
  EXPECT_EQ(form.clientHeight, want.height) << form.name();
}

TEST_P(LayoutTest, PlacesSizesFontsAndStripFollowTheScale) {
  const Layout& l = GetParam();
  // Set before Start so the windows are built at this scale. At 120 dpi the design's 298 becomes
  // MulDiv(298, 120, 96) = 372.5, rounded to 373. The font height -11 becomes -13.75, rounded to
  // -14.
  backend.dpi = l.dpi;
  FullPackage();
  Start();

  ExpectForm(F1(), l.form1);
  ExpectBox(F1().TabbedNotebook1.bounds, l.notebook, "TabbedNotebook1");
  ExpectBox(F1().RadioButton1.bounds, l.radioButton1, "RadioButton1");
  ExpectBox(F1().Button2.bounds, l.button2, "Button2");
  ExpectBox(F1().Image2.bounds, l.image2, "Image2");
  EXPECT_EQ(F1().Label2.font.height, l.textFont);
  EXPECT_EQ(F1().Button2.font.height, l.textFont);
  EXPECT_EQ(F1().Label1.font.height, l.headingFont);
  EXPECT_TRUE(F1().Label6.font.bold);

  ExpectForm(*wizard->Form2, l.form2);
  ExpectBox(wizard->Form2->Button1.bounds, l.form2Button1, "Form2.Button1");
  ExpectForm(*wizard->Form3, l.form3);
  EXPECT_EQ(wizard->Form3->Label1.font.height, l.textFont);

  // The strip: one line per column, white at the left edge, 223 at the
  // middle of the design's 160 columns, silver at the last, never lighter
  // to the right, each line reaching below the client area.
  widgets::RecordingCanvas canvas;
  // Painting into a recording canvas keeps every line drawn, so the strip can be checked column by
  // column.
  F1().Paint(canvas);
  ASSERT_EQ(canvas.lines.size(), static_cast<std::size_t>(l.stripColumns));
  // Only the low byte is read as the grey level. The loop then requires that same value in all
  // three colour bytes.
  auto grey = [&](int x) { return canvas.lines[static_cast<std::size_t>(x)].color & 0xFF; };
  EXPECT_EQ(grey(0), 255u);
  // The middle column scales too: column 80 of 161 at 96 dpi, column 100 of 201 at 120 dpi.
  EXPECT_EQ(grey(l.stripMiddle), 223u);
  EXPECT_EQ(grey(l.stripColumns - 1), 192u);
  for (int x = 0; x < l.stripColumns; ++x) {
    const auto& line = canvas.lines[static_cast<std::size_t>(x)];
    EXPECT_EQ(line.x0, x);
    EXPECT_EQ(line.x1, x);
    EXPECT_EQ(line.color, grey(x) | grey(x) << 8 | grey(x) << 16) << "x=" << x;
    // Each line's lower end must lie below the client height, so the strip covers the whole window
    // height.
    EXPECT_GT(line.y1, l.form1.height);
    if (x > 0) {
      // Each column may be at most as light as the one to its left, so the fade from 255 to 192
      // has no bump.
      EXPECT_LE(grey(x), grey(x - 1)) << "x=" << x;
    }
  }
}

// Each instance is named after its dpi, for example At144, so a failure shows which scale broke.
INSTANTIATE_TEST_SUITE_P(Dpi, LayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& row) {
                           return "At" + std::to_string(row.param.dpi);
                         });

}  // namespace
