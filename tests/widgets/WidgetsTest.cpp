#include <gtest/gtest.h>

#include "widgets/Headless.h"

using namespace widgets;

TEST(ErrorBox, TitleIsFileNameUpToFirstDotLowerAfterFirstLetter) {
  EXPECT_EQ(TitleFromPath("C:\\Mods\\Car\\QUORREL.EXE"), "Quorrel");
  EXPECT_EQ(TitleFromPath("C:\\Mods\\quorrel.setup.exe"), "quorrel");
}
