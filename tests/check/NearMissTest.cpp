/*
 * Tests check::FindNearMisses, which picks from a file list the names a missing file could have
 * meant, and check::DidYouMean, which turns those picks and their reasons into a question to
 * append. Each case gathers the file of every returned miss in order and compares the whole list,
 * so both order and count must match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/NearMiss.h"

namespace {

using Files = std::vector<std::string>;

// The files a missing name most likely meant, and only those.
TEST(FindNearMisses, NamesThatAlmostMatch) {
  // One case: the name looked for, the files that exist, and the names expected back in the order
  // they are returned.
  const struct {
    const char* wanted;
    Files files;
    Files found;
  } cases[] = {
      {"maps\\kola.tga", {"maps\\kola.tga.tga"}, {"maps\\kola.tga.tga"}},
      {"maps\\kola.tga.tga", {"maps\\kola.tga"}, {"maps\\kola.tga"}},
      {"maps\\Kola.TGA", {"maps\\kola.tga.tga", "maps\\kola.bmp"},
       {"maps\\kola.tga.tga", "maps\\kola.bmp"}},
      {"maps\\kola.bmp", {"maps\\kola.tga"}, {"maps\\kola.tga"}},
      {"maps\\kola.tga", {"maps\\kola.tga "}, {"maps\\kola.tga "}},
      {"maps\\inner/kola.tga", {"maps\\kola.tga", "kola.tga", "color\\kola.tga"},
       {"maps\\kola.tga", "kola.tga", "color\\kola.tga"}},
      // At most three.
      {"maps\\kola.tga", {"a\\kola.tga", "b\\kola.tga", "c\\kola.tga", "d\\kola.tga"},
       {"a\\kola.tga", "b\\kola.tga", "c\\kola.tga"}},
      // Other differences are other files.
      {"maps\\kola.tga",
       {"maps\\kola2.tga", "maps\\kola.tga.bmp", "maps\\kola.png", "maps\\akola.tga",
        "maps\\kola.tga.tga.tga", "maps\\sub\\kola.tga.tga"},
       {}},
      {"models\\car.4ds", {"models\\car.bmp", "models\\car.tga"}, {}},
  };
  for (const auto& c : cases) {
    // All cases run in one loop, so the wanted name marks which one failed.
    SCOPED_TRACE(c.wanted);
    Files found;
    for (const check::NearMiss& miss : check::FindNearMisses(c.wanted, c.files))
      found.push_back(miss.file);
    EXPECT_EQ(found, c.found);
  }
}

TEST(DidYouMean, AsksWithTheReasons) {
  // No near misses give an empty string, not an empty question.
  EXPECT_EQ(check::DidYouMean({}), "");
  EXPECT_EQ(check::DidYouMean({{"maps\\a.bmp", "why"}, {"b.tga", "because"}}),
            "; did you mean \"maps\\a.bmp\" (why) or \"b.tga\" (because)?");
}

}  // namespace
