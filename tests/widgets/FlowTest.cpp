#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "widgets/Flow.h"

using namespace widgets;

namespace {

// Widths as a table for the design font at a dpi: every character is 5
// pixels wide at 96 dpi (about what the design font gives), lines are 13
// pixels high, a check mark and its gap take 17, a button's frame 8; all of
// it scaled.
class TableMeasure : public TextMeasure {
 public:
  explicit TableMeasure(int dpi = kDesignDpi) : dpi_(dpi) {}
  int Width(const FlowItem&, std::string_view text) const override {
    int chars = 0;
    for (char c : text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return chars * ScaleForDpi(5, dpi_);
  }
  int LineHeight(const FlowItem&) const override { return ScaleForDpi(13, dpi_); }
  int TextIndent(const FlowItem& item) const override {
    return ScaleForDpi(item.kind == Kind::Button ? 8 : 17, dpi_);
  }

 private:
  int dpi_;
};

struct Row {
  Kind kind;
  int left, top, width, height;
  std::string text;
  bool visible = true;
};

std::vector<FlowItem> Items(const std::vector<Row>& rows, int dpi) {
  std::vector<FlowItem> items;
  for (const Row& row : rows) {
    FlowItem item;
    item.kind = row.kind;
    item.bounds = {ScaleForDpi(row.left, dpi), ScaleForDpi(row.top, dpi),
                   ScaleForDpi(row.width, dpi), ScaleForDpi(row.height, dpi)};
    item.font.height = ScaleForDpi(-11, dpi);
    item.text = row.text;
    item.visible = row.visible;
    items.push_back(item);
  }
  return items;
}

// A page as the wizard's are: its visible face ends 343 pixels right of its
// left edge, the row of buttons at 312 is its foot.
FlowArea PageArea(int dpi) { return {ScaleForDpi(343, dpi), ScaleForDpi(312, dpi)}; }

std::vector<Row> AdvancedPage(const std::string& question, const std::string& backup) {
  return {
      {Kind::Label, 8, 64, 304, 13, question},
      {Kind::CheckBox, 8, 88, 305, 17, "Sounds einbinden"},
      {Kind::CheckBox, 8, 112, 305, 17, backup},
      {Kind::Label, 24, 128, 6, 13, ""},
      {Kind::Label, 8, 176, 244, 13, "Möchten Sie die enthaltene vehicles.bin einbinden?"},
      {Kind::CheckBox, 8, 224, 305, 17, "vorhandene vehicles.bin sichern als vehicles.bak"},
      {Kind::Button, 8, 312, 89, 25, "zurück"},
      {Kind::Button, 128, 312, 89, 25, "Fertigstellen"},
  };
}

const TableMeasure kMeasure;  // at 96 dpi

TEST(Flow, WhereEveryTextFitsNothingMoves) {
  const std::vector<Row> page = AdvancedPage(
      "Es stehen Sounds zur Verfügung. Möchten Sie diese einbinden?", "vorhandene Sounds sichern");
  for (int dpi : {96, 144, 192}) {
    const std::vector<FlowItem> items = Items(page, dpi);
    const TableMeasure measure(dpi);
    const FlowResult flow = Flow(items, measure, PageArea(dpi));
    EXPECT_EQ(flow.grown, 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Rect& at = flow.places[i].bounds;
      const Rect& design = items[i].bounds;
      EXPECT_EQ(at.left, design.left) << i << " at " << dpi;
      EXPECT_EQ(at.top, design.top) << i << " at " << dpi;
      if (items[i].kind == Kind::Label) {
        // A label is as large as its one line.
        EXPECT_EQ(at.width, measure.Width(items[i], items[i].text)) << i;
        EXPECT_EQ(at.height, measure.LineHeight(items[i])) << i;
      } else {
        EXPECT_EQ(at.width, design.width) << i << " at " << dpi;
        EXPECT_EQ(at.height, design.height) << i << " at " << dpi;
      }
      if (items[i].kind != Kind::Button) {
        EXPECT_EQ(flow.places[i].lines.size(), 1u) << i;
      }
    }
  }
}

TEST(Flow, ATextPastThePageEdgeWrapsAndWhatFollowsMovesDownByItsLines) {
  // 68 characters, 340 pixels: past the 335 between the label and the edge.
  const std::string question =
      "Cette archive contient des fichiers sons. Voulez-vous les intégrer ?";
  for (int dpi : {96, 192}) {
    const std::vector<FlowItem> items =
        Items(AdvancedPage(question, "Sauvegarder les sons originaux"), dpi);
    const FlowResult flow = Flow(items, TableMeasure(dpi), PageArea(dpi));
    const int line = ScaleForDpi(13, dpi);
    const FlowPlace& label = flow.places[0];
    ASSERT_EQ(label.lines.size(), 2u) << dpi;
    EXPECT_EQ(label.lines[0] + " " + label.lines[1], question);
    EXPECT_EQ(label.bounds.top, items[0].bounds.top);
    EXPECT_EQ(label.bounds.height, 2 * line);
    EXPECT_LE(label.bounds.left + label.bounds.width, PageArea(dpi).right);
    for (std::size_t i = 1; i <= 5; ++i) {
      EXPECT_EQ(flow.places[i].bounds.top, items[i].bounds.top + line) << i << " at " << dpi;
      EXPECT_EQ(flow.places[i].bounds.left, items[i].bounds.left) << i;
    }
    for (std::size_t i = 6; i <= 7; ++i)  // the foot stays
      EXPECT_EQ(flow.places[i].bounds.top, items[i].bounds.top) << i;
  }
}

TEST(Flow, GrowthAddsUpDownThePage) {
  // Both questions wrap; what lies below both moves by both.
  std::vector<Row> page = AdvancedPage("kurz", "kurz");
  page[0].text = "eins zwei drei vier fünf sechs sieben acht neun zehn elf zwölf dreizehn vierzehn";
  page[4].text = page[0].text;
  const std::vector<FlowItem> items = Items(page, 96);
  const FlowResult flow = Flow(items, kMeasure, PageArea(96));
  ASSERT_EQ(flow.places[0].lines.size(), 2u);
  ASSERT_EQ(flow.places[4].lines.size(), 2u);
  EXPECT_EQ(flow.places[1].bounds.top, 88 + 13);
  EXPECT_EQ(flow.places[4].bounds.top, 176 + 13);
  EXPECT_EQ(flow.places[5].bounds.top, 224 + 26);
  EXPECT_EQ(flow.places[6].bounds.top, 312);
}

TEST(Flow, ACheckBoxWidensWhileItsTextFitsThePageAndWrapsBeyond) {
  const struct {
    std::string text;
    int width, height, lines, below;
  } cases[] = {
      {"kurz", 150, 17, 1, 40},  // fits its own width: as designed
      // 40 characters: 200 + 17 past its 150, within the page: wider only
      {std::string(40, 'a'), 217, 17, 1, 40},
      // 70 characters with blanks: past the page's 335, two lines as wide as the room
      {"aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa", 335, 30, 2, 53},
  };
  for (const auto& c : cases) {
    const std::vector<FlowItem> items =
        Items({{Kind::CheckBox, 8, 20, 150, 17, c.text}, {Kind::Edit, 8, 40, 100, 21, ""}}, 96);
    const FlowResult flow = Flow(items, kMeasure, PageArea(96));
    EXPECT_EQ(flow.places[0].bounds.width, c.width) << c.text;
    EXPECT_EQ(flow.places[0].bounds.height, c.height) << c.text;
    EXPECT_EQ(flow.places[0].lines.size(), static_cast<std::size_t>(c.lines)) << c.text;
    EXPECT_EQ(flow.places[1].bounds.top, c.below) << c.text;
  }
}

TEST(Flow, APushButtonWidensToItsCaptionWithinItsRoom) {
  const struct {
    std::string caption;
    int width;
  } cases[] = {
      {"durchsuchen", 65},             // 55 + 8 within its 65
      {"Parcourir...", 68},            // 60 + 8
      {"Parcourir les dossiers", 79},  // 110 + 8, but the page ends 79 right of it
  };
  for (const auto& c : cases) {
    const std::vector<FlowItem> items = Items(
        {
            {Kind::Edit, 8, 96, 249, 21, ""},
            {Kind::Button, 264, 96, 65, 21, c.caption},
            {Kind::Label, 8, 136, 193, 13, "Bitte wählen Sie das zu ersetzende Auto:"},
        },
        96);
    const FlowResult flow = Flow(items, kMeasure, PageArea(96));
    EXPECT_EQ(flow.places[1].bounds.width, c.width) << c.caption;
    EXPECT_EQ(flow.places[1].bounds.height, 21) << c.caption;
    EXPECT_EQ(flow.places[0].bounds.width, 249) << c.caption;
    EXPECT_EQ(flow.places[2].bounds.top, 136) << c.caption;
  }
}

TEST(Flow, AControlBesideEndsTheRoomAndStaysOnItsRow) {
  // "gemoddet von:" and the author's name beside it, the e-mail row below,
  // the read-me above the foot.
  const auto page = [](const std::string& by, const std::string& author) {
    return std::vector<Row>{
        {Kind::Label, 8, 136, 71, 13, by},        {Kind::Label, 88, 136, 34, 13, author},
        {Kind::Label, 8, 152, 32, 13, "E-Mail:"}, {Kind::Label, 88, 152, 35, 13, "a@b.c"},
        {Kind::Memo, 0, 184, 341, 113, ""},       {Kind::Button, 8, 312, 89, 25, "zurück"},
    };
  };
  const struct {
    const char* name;
    std::string by, author;
    std::size_t byLines, authorLines;
  } cases[] = {
      {"both fit", "modded by:", "Pelvar", 1, 1},
      // 25 characters, 125 pixels: the name beside it leaves 80
      {"caption wraps before the name", "modelováno a upraveno od:", "Pelvar", 2, 1},
      // 52 characters, 260 pixels: the page leaves 255 right of 88
      {"name wraps at the page edge",
       "Crée par :", "Jean-Baptiste de la Fontaine et tous les mécaniciens", 1, 2},
  };
  for (const auto& c : cases) {
    const std::vector<FlowItem> items = Items(page(c.by, c.author), 96);
    const FlowResult flow = Flow(items, kMeasure, PageArea(96));
    EXPECT_EQ(flow.places[0].lines.size(), c.byLines) << c.name;
    EXPECT_EQ(flow.places[1].lines.size(), c.authorLines) << c.name;
    EXPECT_LE(flow.places[0].bounds.left + flow.places[0].bounds.width, 88) << c.name;
    EXPECT_EQ(flow.places[1].bounds.top, 136) << c.name;
    const int moved = 13 * static_cast<int>(std::max(c.byLines, c.authorLines) - 1);
    EXPECT_EQ(flow.places[2].bounds.top, 152 + moved) << c.name;
    EXPECT_EQ(flow.places[3].bounds.top, 152 + moved) << c.name;
    // The read-me moves down but keeps its bottom above the foot.
    EXPECT_EQ(flow.places[4].bounds.top, 184 + moved) << c.name;
    EXPECT_EQ(flow.places[4].bounds.top + flow.places[4].bounds.height, 297) << c.name;
    EXPECT_EQ(flow.places[5].bounds.top, 312) << c.name;
  }
}

TEST(Flow, AHiddenControlMovesWithThePageButNeverGrows) {
  const std::string longText =
      "sehr langer Text mit vielen Wörtern, der niemals auf eine Zeile "
      "der Seite passen wird, weil er viel zu lang ist";
  const std::vector<FlowItem> items = Items(
      {
          {Kind::Label, 8, 64, 200, 13, longText},
          {Kind::Label, 8, 240, 213, 13, longText, false},
          {Kind::ComboBox, 8, 256, 321, 21, "Standard", false},
      },
      96);
  const FlowResult flow = Flow(items, kMeasure, PageArea(96));
  ASSERT_EQ(flow.places[0].lines.size(), 2u);
  EXPECT_EQ(flow.places[1].bounds.top, 240 + 13);
  EXPECT_EQ(flow.places[1].bounds.height, 13);
  EXPECT_EQ(flow.places[2].bounds.top, 256 + 13);
}

TEST(Flow, ADialogWithoutFootGrowsByWhatItsContentMoved) {
  // The model-variant dialog: a caption, the box, OK; 193 pixels wide.
  const std::vector<FlowItem> items = Items(
      {
          {Kind::Label, 0, 8, 72, 13, "Choose the car"},
          {Kind::ComboBox, 0, 24, 193, 21, "Standard"},
          {Kind::Button, 64, 48, 65, 25, "OK"},
      },
      192);
  const FlowArea dialog{ScaleForDpi(193, 192)};
  const TableMeasure measure(192);
  EXPECT_EQ(Flow(items, measure, dialog).grown, 0);
  std::vector<FlowItem> longer = items;
  longer[0].text = "Choisissez la variante du modèle que vous voulez installer";
  const FlowResult flow = Flow(longer, measure, dialog);
  ASSERT_EQ(flow.places[0].lines.size(), 2u);
  EXPECT_EQ(flow.places[2].bounds.top, ScaleForDpi(48 + 13, 192));
  EXPECT_EQ(flow.grown, ScaleForDpi(13, 192));
}

TEST(WrapText, BreaksAtBlanksLineEndsAndInsideTooLongWords) {
  const struct {
    std::string text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      {"one two three", 100, {"one two three"}},
      {"one two three", 40, {"one two", "three"}},
      {"one two three", 35, {"one two", "three"}},  // exactly the width fits
      {"aa  bb", 10, {"aa", "bb"}},                 // the blanks at a break go
      {"line one\r\nline two", 1000, {"line one", "line two"}},
      {"a\n\nb", 100, {"a", "", "b"}},
      {"", 50, {""}},
      {"abcdefghij", 20, {"abcd", "efgh", "ij"}},
      {"x verylongword y", 20, {"x", "very", "long", "word", "y"}},
      {"äöüß", 10, {"äö", "üß"}},   // never inside a character
      {"abc", 1, {"a", "b", "c"}},  // one character a line at least
  };
  FlowItem item;  // the design font: 5 pixels a character
  for (const auto& c : cases)
    EXPECT_EQ(WrapText(c.text, c.width, item, kMeasure), c.lines) << c.text << " in " << c.width;
}

}  // namespace
