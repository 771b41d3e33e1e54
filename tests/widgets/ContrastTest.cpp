/*
 * Checks that StripColour maps a design grey onto the span from the system's window colour (for
 * white) to its face colour (for silver). Each channel moves by the grey's steps below white out
 * of 63, rounded, and darker greys count as silver. So one step from blue toward red gives 4.05
 * and 250.95, shown as 0x0400FB.
 */
#include <gtest/gtest.h>

#include "widgets/Contrast.h"

using namespace widgets;

namespace {

TEST(StripColour, TheDesignsGreysRunFromTheWindowColourToTheFaceColour) {
  const SystemColours black{0x000000, 0x000000, 0x00FFFF};
  const SystemColours whiteOnBlack{0x000000, 0x808080, 0x00FFFF};
  const SystemColours design{0xFFFFFF, 0xC0C0C0, 0xFF0000};
  const SystemColours coloured{0x0000FF, 0xFF0000, 0x00FF00};  // red to blue
  const struct {
    std::uint32_t grey;
    SystemColours system;
    std::uint32_t shown;
  } cases[] = {
      {0xFFFFFF, black, 0x000000},
      {0xC0C0C0, black, 0x000000},
      {0xFFFFFF, whiteOnBlack, 0x000000},
      {0xC0C0C0, whiteOnBlack, 0x808080},
      {0xDFDFDF, whiteOnBlack, 0x414141},  // 32 of 63 steps: 65.0 -> 65
      {0xFFFFFF, design, 0xFFFFFF},
      {0xDFDFDF, design, 0xDFDFDF},
      {0xC0C0C0, design, 0xC0C0C0},
      {0xFEFEFE, coloured, 0x0400FB},  // 1 step: 4.05, 250.95
      {0xC0C0C0, coloured, 0xFF0000},
      {0x000000, coloured, 0xFF0000},  // darker counts as silver
  };
  for (const auto& c : cases)
    EXPECT_EQ(StripColour(c.grey, c.system), c.shown) << std::hex << c.grey << " " << c.system.face;
}

}  // namespace
