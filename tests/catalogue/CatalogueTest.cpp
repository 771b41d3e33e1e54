/*
 * Pins down the car catalogue table and the lookups built on it. The table is checked first as a
 * whole: which indices are headers, blanks or cars, how their texts look in all four languages,
 * and how each car names its model and sound files. Sampled rows are then compared exactly against
 * hand-written expectations. The helpers are tested last: DisplayList, RowTargets, RowOfText and
 * TargetModelExists. TargetModelExists runs against a fake file system that records every path it
 * is asked about, so the tests can check the exact string the catalogue builds and not just the
 * yes-or-no answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "FakeFileSystem.h"
#include "catalogue/Catalogue.h"
#include "sys/FileSystem.h"

namespace {

using catalogue::CarCatalogue;
using catalogue::Row;
using catalogue::RowKind;

// model1, model2, model3, sound on, off, 0, 1, horn
using Names = std::array<std::string, 8>;

// Collects the eight target fields into one array, in the order the Names comment gives. A whole
// row can then be compared in a single EXPECT_EQ, and the sound slots can be addressed as indices
// 3 to 6 and the horn as 7.
Names NamesOf(const catalogue::Targets& t) {
  return {t.TargetModel1,   t.TargetModel2, t.TargetModel3, t.TargetSoundOn,
          t.TargetSoundOff, t.TargetSound0, t.TargetSound1, t.TargetHorn};
}

// The four languages every text check loops over. HeaderCase::text is indexed by these values, so
// they must serve as indices 0 to 3 in the order deutsch, english, cesky, francais.
constexpr i18n::Language kLanguages[] = {i18n::kDeutsch, i18n::kEnglish, i18n::kCesky,
                                         i18n::kFrancais};

// Twenty header indices. Every header after row 0 sits right after a blank row: kHeaders[k+1] is
// kBlanks[k] + 1, so 31 is followed by 32 and 185 by 186.
const std::vector<int> kHeaders = {0,   32,  62,  84,  87,  92,  97,  101, 105, 111,
                                   117, 128, 136, 150, 153, 161, 165, 171, 178, 186};
// Nineteen blank indices, one fewer than the headers, because row 0 is a header with no blank in
// front of it.
const std::vector<int> kBlanks = {31,  61,  83,  86,  91,  96,  100, 104, 110, 116,
                                  127, 135, 149, 152, 160, 164, 170, 177, 185};

TEST(CatalogueShape, RowKindsAndCounts) {
  // Bound by reference to the table CarCatalogue returns; the loop below indexes it up to
  // kRowCount, which the next two assertions tie to the vector's real size.
  const std::vector<Row>& rows = CarCatalogue();
  // ASSERT, not EXPECT: if the size differs, the loop would index with kRowCount past the table's
  // end.
  ASSERT_EQ(rows.size(), 206u);
  ASSERT_EQ(catalogue::kRowCount, 206);
  std::vector<int> headers, blanks;
  int cars = 0;
  // Each row goes into exactly one bucket, so the three counts must add up to 206.
  for (int i = 0; i < catalogue::kRowCount; ++i) {
    switch (rows[i].kind) {
      case RowKind::Header:
        headers.push_back(i);
        break;
      case RowKind::Blank:
        blanks.push_back(i);
        break;
      case RowKind::Car:
        ++cars;
        break;
    }
  }
  // Exact index lists, so moving, adding or removing a section fails here even when the totals
  // still match.
  EXPECT_EQ(headers, kHeaders);
  EXPECT_EQ(blanks, kBlanks);
  // 206 rows minus 20 headers minus 19 blanks leaves 167 cars.
  EXPECT_EQ(cars, 167);
  EXPECT_EQ(rows.front().kind, RowKind::Header);
  EXPECT_EQ(rows.back().kind, RowKind::Car);  // no blank row closes the last section
}

TEST(CatalogueShape, HeadersAndBlanksNameNoFiles) {
  // Value-initialized, this is eight empty strings, the only names a header or blank row may
  // carry.
  const Names none{};
  for (const Row& row : CarCatalogue()) {
    if (row.kind == RowKind::Car) continue;
    EXPECT_EQ(NamesOf(row.targets), none);
    for (i18n::Language language : kLanguages) {
      const std::string& text = row.text[language];
      if (row.kind == RowKind::Blank) {
        EXPECT_EQ(text, "");
      } else {
        // rfind with start position 0 can only match at the very beginning, so this is a
        // starts-with test for "[--".
        EXPECT_EQ(text.rfind("[--", 0), 0u) << text;
        // The last three characters must be "--]", so each header text is framed on both sides.
        EXPECT_EQ(text.substr(text.size() - 3), "--]") << text;
      }
    }
  }
}

TEST(CatalogueShape, CarRowsNameTheirFilesConsistently) {
  // Demands strictly more characters than the tail, so a bare ".4ds" or ".wav" with no name in
  // front fails, and so does an empty string.
  auto endsWith = [](const std::string& s, const std::string& tail) {
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  };
  for (std::size_t i = 0; i < CarCatalogue().size(); ++i) {
    const Row& row = CarCatalogue()[i];
    if (row.kind != RowKind::Car) continue;
    const Names n = NamesOf(row.targets);
    // All three model slots must be filled with .4ds names; unlike the sounds and horn, no car may
    // leave a model empty.
    for (int m = 0; m < 3; ++m) EXPECT_TRUE(endsWith(n[m], ".4ds")) << "row " << i;
    // Counts the filled slots among sound on, off, 0 and 1 (indices 3 to 6). Either all four are
    // set or none, as with row 187 in kCars, which has no sounds at all.
    const int sounds = static_cast<int>(std::count_if(
        n.begin() + 3, n.begin() + 7, [](const std::string& s) { return !s.empty(); }));
    EXPECT_TRUE(sounds == 0 || sounds == 4) << "row " << i;
    // Runs on to index 7, so the horn is checked as well; empty slots are allowed here, and a
    // filled one must be a .wav name.
    for (int s = 3; s < 8; ++s) {
      if (!n[s].empty()) {
        EXPECT_TRUE(endsWith(n[s], ".wav")) << "row " << i;
      }
    }
  }
}

// One expected header text per language, in the index order of kLanguages.
struct HeaderCase {
  int row;
  // Indexed directly with an i18n::Language value in the loop below.
  const char* text[4];  // deutsch, english, cesky, francais
};

// Headers whose text is the same in all four languages are checked alongside the two whose text is
// translated (rows 178 and 186), so a header that wrongly gains or loses a translation fails too.
TEST(CatalogueTexts, SectionHeaders) {
  const HeaderCase cases[] = {
      {0, {"[--Bolt Ace--]", "[--Bolt Ace--]", "[--Bolt Ace--]", "[--Bolt Ace--]"}},
      {32,
       {"[--Bolt Model B--]", "[--Bolt Model B--]", "[--Bolt Model B--]", "[--Bolt Model B--]"}},
      {150,
       {"[--Silver Fletcher--]", "[--Silver Fletcher--]", "[--Silver Fletcher--]",
        "[--Silver Fletcher--]"}},
      {171, {"[--Wright--]", "[--Wright--]", "[--Wright--]", "[--Wright--]"}},
      {178,
       {"[--andere Autos--]", "[--other cars--]", "[--jin\xC3\xA1 auta--]",
        "[--autres voitures--]"}},
      {186, {"[--Prototypen--]", "[--prototypes--]", "[--prototypy--]", "[--prototypes--]"}},
  };
  for (const HeaderCase& c : cases) {
    for (i18n::Language language : kLanguages) {
      EXPECT_EQ(CarCatalogue()[c.row].text[language], c.text[language]) << "row " << c.row;
    }
  }
}

// Only the German text is compared per row; translated texts are covered by
// ColourWordsAreTranslated.
struct CarCase {
  int row;
  const char* deutsch;
  Names names;
};

// Rows from every section, including every row whose names break the pattern
// of its neighbours.
// clang-format off
const CarCase kCars[] = {
    {1, "Bolt Ace Coupe (blau)", {"fordtco00.4ds", "fordtco10.4ds", "fordTrun.4ds", "fordT_on.wav", "fordT_off.wav", "fordT_0.wav", "fordT_1.wav", "horn11.wav"}},
    {5, "Bolt Ace Coupe (rot)", {"fordtco04.4ds", "fordtco14.4ds", "fordTrun.4ds", "fordT_on.wav", "fordT_off.wav", "fordT_0.wav", "fordT_1.wav", "horn11.wav"}},
    {10, "Bolt Ace Forder (rot)", {"fordtFor04.4ds", "fordtFor14.4ds", "fordor.4ds", "fordT_on.wav", "fordT_off.wav", "fordT_0.wav", "fordT_1.wav", "horn11.wav"}},
    {30, "Bolt Ace Tudor (rot)", {"fordtTud04.4ds", "fordtTud14.4ds", "fordTrun.4ds", "fordT_on.wav", "fordT_off.wav", "fordT_0.wav", "fordT_1.wav", "horn11.wav"}},
    {33, "Bolt Model B Cabriolet (braun)", {"ForAca00.4ds", "ForAca11.4ds", "coupe.4ds", "fordA_on.wav", "fordA_off.wav", "fordA_0.wav", "fordA_1.wav", "horn1.wav"}},
    {34, "Bolt Model B Cabriolet (rot)", {"ForAca01.4ds", "ForAca12.4ds", "coupe.4ds", "fordA_on.wav", "fordA_off.wav", "fordA_0.wav", "fordA_1.wav", "horn1.wav"}},
    {35, "Bolt Model B Cabriolet (grün)", {"ForAca02.4ds", "ForAca13.4ds", "coupe.4ds", "fordA_on.wav", "fordA_off.wav", "fordA_0.wav", "fordA_1.wav", "horn1.wav"}},
    {36, "Bolt Model B Cabriolet (dunkelblau)", {"ForAca03.4ds", "ForAca10.4ds", "coupe.4ds", "fordA_on.wav", "fordA_off.wav", "fordA_0.wav", "fordA_1.wav", "horn1.wav"}},
    {40, "Bolt Model B Coupe (dunkelblau)", {"ForAcou03.4ds", "ForAcou13.4ds", "fordAtud.4ds", "fordA_on.wav", "fordA_off.wav", "fordA_0.wav", "fordA_1.wav", "horn1.wav"}},
    {45, "Bolt Model B Forder (braun)", {"ForAfo00.4ds", "ForAfo10.4ds", "fordor.4ds", "fordA_on.wav", "fordA_off.wav", "fordA_0.wav", "fordA_1.wav", "horn1.wav"}},
    {60, "Bolt Model B Tudor (dunkelblau)", {"ForAtu03.4ds", "ForAtu13.4ds", "fordAtud.4ds", "fordA_on.wav", "fordA_off.wav", "fordA_0.wav", "fordA_1.wav", "horn1.wav"}},
    {63, "Bolt V8 Coupe (grün)", {"forVco00.4ds", "forVco10.4ds", "coupe.4ds", "fordV8_on.wav", "fordV8_off.wav", "fordV8_0.wav", "fordV8_1.wav", "horn5.wav"}},
    {67, "Bolt V8 Forder (grün)", {"forVfor00.4ds", "forVfor10.4ds", "fordor.4ds", "fordV8_on.wav", "fordV8_off.wav", "fordV8_0.wav", "fordV8_1.wav", "horn5.wav"}},
    {82, "Bolt V8 Tudor (grau)", {"forVtud03.4ds", "forVtud13.4ds", "fordV8tud.4ds", "fordV8_on.wav", "fordV8_off.wav", "fordV8_0.wav", "fordV8_1.wav", "horn5.wav"}},
    {85, "Brubaker 4WD", {"miller00.4ds", "miller10.4ds", "millerRacing.4ds", "bug_on.wav", "bug_off.wav", "miller_0.wav", "miller_1.wav", ""}},
    {88, "Bruno Speedster (silber)", {"speedster00.4ds", "speedster10.4ds", "speedster.4ds", "aubur_on.wav", "aubur_off.wav", "aubur_0.wav", "aubur_1.wav", "horn9.wav"}},
    {90, "Bruno Speedster (grün)", {"speedster02.4ds", "speedster12.4ds", "speedster.4ds", "aubur_on.wav", "aubur_off.wav", "aubur_0.wav", "aubur_1.wav", "horn9.wav"}},
    {93, "Caesar 8C 2300 Racing", {"alfa00.4ds", "alfa10.4ds", "alfaMonza.4ds", "alfa8C_on.wav", "alfa8C_of.wav", "alfa8C_0.wav", "alfa_1.wav", ""}},
    {94, "Caesar 8C Mostro (rot)", {"alfa8C00.4ds", "alfa8C10.4ds", "alfaRacing.4ds", "alfa8C_on.wav", "alfa8C_of.wav", "alfa8C_0.wav", "alfa8C_1.wav", "horn13.wav"}},
    {95, "Caesar 8C Mostro (schwarz)", {"alfa8C01.4ds", "alfa8C11.4ds", "alfaRacing.4ds", "alfa8C_on.wav", "alfa8C_of.wav", "alfa8C_0.wav", "alfa8C_1.wav", "horn13.wav"}},
    {98, "Celeste Marquee (weiß)", {"merced500K00.4ds", "merced500K10.4ds", "MERCEDES.4ds", "merc_on.wav", "merc_off.wav", "merc_0.wav", "merc_1.wav", "horn13.wav"}},
    {102, "Corrozella C Otto (blau)", {"bugatti00.4ds", "bugatti10.4ds", "bugattiRacing.4ds", "bug_on.wav", "bug_off.wav", "bug_0.wav", "bug_2.wav", ""}},
    {103, "Corrozella C Otto (grün)", {"bugatti01.4ds", "bugatti11.4ds", "bugattiRacing.4ds", "bug_on.wav", "bug_off.wav", "bug_0.wav", "bug_2.wav", ""}},
    {106, "Crusader Chromium Forder (blau)", {"pontFor00.4ds", "pontFor10.4ds", "pont_ford.4ds", "pontiac_on.wav", "pontiac_off.wav", "pontiac_0.wav", "pontiac_1.wav", "horn3.wav"}},
    {109, "Crusader Chromium Tudor (dunkelblau)", {"pontTud01.4ds", "pontTud11.4ds", "pont_ford.4ds", "pontiac_on.wav", "pontiac_off.wav", "pontiac_0.wav", "pontiac_1.wav", "horn3.wav"}},
    {112, "Falconer (blau)", {"blackha00.4ds", "blackha10.4ds", "fordor.4ds", "black_on.wav", "black_off.wav", "black_0.wav", "black_1.wav", "horn5.wav"}},
    {115, "Falconer Yellowcar", {"taxi00.4ds", "taxi10.4ds", "fordor.4ds", "black_on.wav", "black_off.wav", "black_0.wav", "black_1.wav", "horn5.wav"}},
    {118, "Guardian Terraplane Coupe (pink)", {"hudcou00.4ds", "hudcou10.4ds", "pont_coup.4ds", "hudson_on.wav", "hudson_off.wav", "hudson_0.wav", "pontiac_1.wav", "horn7.wav"}},
    {121, "Guardian Terraplane Fordor (pink)", {"hudfor00.4ds", "hudfor10.4ds", "pont_ford.4ds", "hudson_on.wav", "hudson_off.wav", "hudson_0.wav", "pontiac_1.wav", "horn7.wav"}},
    {126, "Guardian Terraplane Tudor (schwarz)", {"hudtu02.4ds", "hudtu12.4ds", "pont_ford.4ds", "hudson_on.wav", "hudson_off.wav", "hudson_0.wav", "pontiac_1.wav", "horn7.wav"}},
    {129, "Lassiter V16 Appolyon", {"hartmann00.4ds", "hartmann10.4ds", "hartmann.4ds", "cad_on.wav", "cad_off.wav", "cad_0.wav", "cad_1.wav", "horn13.wav"}},
    {131, "Lassiter V16 Fordor", {"cad_ford00.4ds", "cad_ford10.4ds", "cad4.4ds", "cad_on.wav", "cad_off.wav", "cad_0.wav", "cad_1.wav", "horn12.wav"}},
    {134, "Lassiter V16 Roadster", {"cad_road00.4ds", "cad_road10.4ds", "cadR.4ds", "cad_on.wav", "cad_off.wav", "cad_0.wav", "cad_1.wav", "horn12.wav"}},
    {137, "Schubert Extra Six Fordor (grün)", {"chemaFor00.4ds", "chemaFor10.4ds", "chema6for.4ds", "cheve_on.wav", "cheve_of.wav", "cheve_0.wav", "cheve_1.wav", "horn3.wav"}},
    {140, "Schubert Extra Six Fordor Police", {"polimFor00.4ds", "polimFor10.4ds", "chema6for.4ds", "cheve_on.wav", "cheve_of.wav", "cheve_0.wav", "cheve_1.wav", "horn3.wav"}},
    {141, "Schubert Extra Six Tudor (grün)", {"chematud00.4ds", "chematud10.4ds", "chema6tud.4ds", "cheve_on.wav", "cheve_of.wav", "cheve_0.wav", "cheve_1.wav", "horn3.wav"}},
    {142, "Schubert Extra Six Tudor (weiß) ", {"chematud01.4ds", "chematud11.4ds", "chema6tud.4ds", "cheve_on.wav", "cheve_of.wav", "cheve_0.wav", "cheve_1.wav", "horn3.wav"}},
    {143, "Schubert Extra Six Tudor (blau)", {"chematud02.4ds", "chematud12.4ds", "chema6tud.4ds", "cheve_on.wav", "cheve_of.wav", "cheve_0.wav", "cheve_1.wav", "horn3.wav"}},
    {145, "Schubert Six (rot)", {"chev00.4ds", "chev00.4ds", "fordor.4ds", "chev6_on.wav", "chev6_off.wav", "chev6_0.wav", "chev6_1.wav", "horn10.wav"}},
    {146, "Schubert Six (weiß)", {"chev01.4ds", "chev01.4ds", "fordor.4ds", "chev6_on.wav", "chev6_off.wav", "chev6_0.wav", "chev6_1.wav", "horn10.wav"}},
    {147, "Schubert Six (schwarz)", {"chev02.4ds", "chev02.4ds", "fordor.4ds", "chev6_on.wav", "chev6_off.wav", "chev6_0.wav", "chev6_1.wav", "horn10.wav"}},
    {148, "Schubert Six Police", {"poli00.4ds", "poli10.4ds", "fordor.4ds", "chev6_on.wav", "chev6_off.wav", "chev6_0.wav", "chev6_1.wav", "horn10.wav"}},
    {151, "Silver Fletcher", {"arrow00.4ds", "arrow10.4ds", "pierce.4ds", "arrow_on.wav", "arrow_off.wav", "arrow_0.wav", "arrow_1.wav", "horn14.wav"}},
    {154, "Thor 810 Phaeton (orange)", {"cordPh00.4ds", "cordPh10.4ds", "cord_ph.4ds", "cord_on.wav", "cord_off.wav", "cord_0.wav", "cord10_1.wav", "horn9.wav"}},
    {157, "Thor 810 Sedan (schwarz)", {"cordSe01.4ds", "cordSe11.4ds", "cord_se.4ds", "cord_on.wav", "cord_off.wav", "cord_0.wav", "cord10_1.wav", "horn9.wav"}},
    {158, "Thor 812 Cabriolet (orange)", {"cordCa00.4ds", "cordCa10.4ds", "cord_cab.4ds", "cord_on.wav", "cord_off.wav", "cord_0.wav", "cord_1.wav", "horn9.wav"}},
    {159, "Thor 812 Cabriolet (schwarz)", {"cordCa01.4ds", "cordCa11.4ds", "cord_cab.4ds", "cord_on.wav", "cord_off.wav", "cord_0.wav", "cord_1.wav", "horn9.wav"}},
    {162, "Trautenberg Model J", {"deuseJco00.4ds", "deuseJco10.4ds", "speedster.4ds", "dues_on.wav", "dues_off.wav", "dues_0.wav", "dues_1.wav", "horn14.wav"}},
    {163, "Trautenberg Racer", {"duesenberg00.4ds", "duesenberg10.4ds", "dueseRacing.4ds", "bug_on.wav", "bug_off.wav", "deu_0.wav", "deu_1.wav", ""}},
    {166, "Ulver Airstream Fordor (grün-gelb)", {"airflFor00.4ds", "airflFor10.4ds", "airflow.4ds", "airflow_on.wav", "airflow_of.wav", "airflow_0.wav", "airflow_1.wav", "horn4.wav"}},
    {168, "Ulver Airstream Tudor (grün-gelb)", {"airflTud00.4ds", "airflTud10.4ds", "airflow.4ds", "airflow_on.wav", "airflow_of.wav", "airflow_0.wav", "airflow_1.wav", "horn4.wav"}},
    {169, "Ulver Airstream Tuddor (dunkelgrün)", {"airflTud01.4ds", "airflTud11.4ds", "airflow.4ds", "airflow_on.wav", "airflow_of.wav", "airflow_0.wav", "airflow_1.wav", "horn4.wav"}},
    {172, "Wright Coupe (blau)", {"buiCou00.4ds", "buiCou10.4ds", "pont_coup.4ds", "buick_on.wav", "buick_off.wav", "buick_0.wav", "buick_1.wav", "horn6.wav"}},
    {176, "Wright Fordor (grün)", {"buikFor01.4ds", "buikFor11.4ds", "pont_ford.4ds", "buick_on.wav", "buick_off.wav", "buick_0.wav", "buick_1.wav", "horn6.wav"}},
    {179, "Bolt Ambulance", {"Ambulance00.4ds", "Ambulance10.4ds", "delivery.4ds", "fordA_on.wav", "fordA_off.wav", "fordA_0.wav", "fordA_1.wav", "horn1.wav"}},
    {180, "Bolt Firetruck", {"fire00.4ds", "fire10.4ds", "fire.4ds", "truck_on.wav", "truck_of.wav", "truck_0.wav", "truck_1.wav", "horn8.wav"}},
    {183, "Bolt Truck covered", {"truckB00.4ds", "truckB10.4ds", "truck.4ds", "truck_on.wav", "truck_of.wav", "truck_0.wav", "truck_1.wav", "horn8.wav"}},
    {184, "Bolt Truck Flatbed", {"truckA00.4ds", "truckA10.4ds", "truck.4ds", "truck_on.wav", "truck_of.wav", "truck_0.wav", "truck_1.wav", "horn8.wav"}},
    {187, "Flamer", {"Flamer00.4ds", "Flamer10.4ds", "FlamerCRASH.4ds", "", "", "", "", "horn13.wav"}},
    {192, "Flame Spear", {"hotrodp600.4ds", "hotrodp610.4ds", "hotrodp6CRASH.4ds", "jet_on.wav", "jet_off.wav", "jet_0.wav", "jet_1.wav", ""}},
    {199, "Mutagen", {"cord_sedanH00.4ds", "cord_sedanH10.4ds", "cord_sedanHD.4ds", "ele_on.wav", "ele_off.wav", "ele0.wav", "ele1.wav", "horn9.wav"}},
    {200, "BlackMetal", {"chevroletm6H00.4ds", "chevroletm6H10.4ds", "chevroletm6HD.4ds", "m6H_on.wav", "m6H_off.wav", "m6H_0.wav", "m6H_1.wav", ""}},
    {202, "Hill Billy", {"Tbirdold00.4ds", "Tbirdold10.4ds", "thunderD.4ds", "", "", "", "", "horn12.wav"}},
    {205, "Manta Taxi", {"phantomtaxi00.4ds", "phantomtaxi10.4ds", "phantom.4ds", "phant_on.wav", "phant_off.wav", "phant_0.wav", "phant_1.wav", "horn14.wav"}},
};
// clang-format on

class CatalogueCars : public testing::TestWithParam<CarCase> {};

// Runs once for each row in kCars. The row index must really hold a car, and its German text and
// all eight file names must match the table exactly, including empty slots such as the missing
// horn in row 85.
TEST_P(CatalogueCars, MatchTheTable) {
  const CarCase& c = GetParam();
  const Row& row = CarCatalogue()[c.row];
  EXPECT_EQ(row.kind, RowKind::Car);
  EXPECT_EQ(row.text[i18n::kDeutsch], c.deutsch);
  EXPECT_EQ(NamesOf(row.targets), c.names);
}

// Names each instance after its row, e.g. "row85". The row numbers in kCars must therefore stay
// unique, or the generated test names would clash.
INSTANTIATE_TEST_SUITE_P(Rows, CatalogueCars, testing::ValuesIn(kCars),
                         [](const testing::TestParamInfo<CarCase>& param) {
                           return "row" + std::to_string(param.param.row);
                         });

// A single text expected for one row in one language.
struct TranslatedCase {
  int row;
  i18n::Language language;
  const char* text;
};

TEST(CatalogueTexts, ColourWordsAreTranslated) {
  // Non-ASCII letters are written as byte escapes and compared byte for byte. Where a letter after
  // an escape could be read as a hex digit, the literal is split in two. In row 88's Czech text,
  // for example, the "b" after an escape would otherwise be swallowed into that escape. The
  // expected texts for row 142 end with a space in every language, and the comparison keeps it.
  const TranslatedCase cases[] = {
      {1, i18n::kEnglish, "Bolt Ace Coupe (blue)"},
      {1, i18n::kCesky, "Bolt Ace Coupe (modr\xC3\xA9)"},
      {2, i18n::kFrancais, "Bolt Ace Coupe (bleu fonc\xC3\xA9)"},
      {36, i18n::kCesky, "Bolt Model B Cabriolet (tmavo modr\xC3\xA9)"},
      {66, i18n::kEnglish, "Bolt V8 Coupe (grey)"},
      {88, i18n::kFrancais, "Bruno Speedster (argent\xC3\xA9)"},
      {113, i18n::kEnglish, "Falconer (purple)"},
      {113, i18n::kFrancais, "Falconer (ros\xC3\xA9)"},
      {119, i18n::kCesky, "Guardian Terraplane Coupe (b\xC3\xA9zov\xC3\xA9)"},
      {119, i18n::kEnglish, "Guardian Terraplane Coupe (beige)"},
      {142, i18n::kDeutsch, "Schubert Extra Six Tudor (wei\xC3\x9F) "},
      {142, i18n::kEnglish, "Schubert Extra Six Tudor (white) "},
      {142, i18n::kCesky, "Schubert Extra Six Tudor (b\xC3\xADl\xC3\xA9) "},
      {142, i18n::kFrancais, "Schubert Extra Six Tudor (blanc) "},
      {155, i18n::kCesky, "Thor 810 Phaeton (cern\xC3\xA9)"},
      {156, i18n::kCesky, "Thor 810 Sedan (oranzov\xC3\xA9)"},
      {166, i18n::kFrancais, "Ulver Airstream Fordor (jaune fonc\xC3\xA9)"},
      {168, i18n::kEnglish, "Ulver Airstream Tudor (green-yellow)"},
      {169, i18n::kEnglish, "Ulver Airstream Tuddor (darkgreen)"},
      {169, i18n::kFrancais, "Ulver Airstream Tuddor (vert fonc\xC3\xA9)"},
      {176, i18n::kCesky, "Wright Fordor (zelen\xC3\xA9)"},
      {145, i18n::kCesky, "Schubert Six (cerven\xC3\xA9)"},
      {57, i18n::kCesky, "Bolt Model B Tudor (hned\xC3\xA9)"},
      {146, i18n::kCesky, "Schubert Six (b\xC3\xADl\xC3\xA9)"},
      {88, i18n::kCesky,
       "Bruno Speedster (str\xC3\xAD"
       "brn\xC3\xA9)"},
      {167, i18n::kCesky, "Ulver Airstream Fordor (tmavozelen\xC3\xA9)"},
      {166, i18n::kCesky, "Ulver Airstream Fordor (tmavozlut\xC3\xA9)"},
      {156, i18n::kFrancais, "Thor 810 Sedan (orange)"},
      {94, i18n::kFrancais, "Caesar 8C Mostro (rouge)"},
      {95, i18n::kEnglish, "Caesar 8C Mostro (black)"},
      {99, i18n::kFrancais, "Celeste Marquee (brun)"},
      {137, i18n::kFrancais, "Schubert Extra Six Fordor (vert)"},
  };
  // Streaming the language prints its value, so a failure names the row together with the language
  // index it was checked in.
  for (const TranslatedCase& c : cases) {
    EXPECT_EQ(CarCatalogue()[c.row].text[c.language], c.text)
        << "row " << c.row << " in language " << c.language;
  }
}

// Rows listed here must read the same in every language and have no "(" in their German text.
// Every other car must differ somewhere and contain "(". Both expectations hang on the same set
// membership, so a colour suffix that is added or dropped fails in both directions.
TEST(CatalogueTexts, RowsWithoutColourReadTheSameInAllLanguages) {
  std::set<int> plain = {85, 93, 114, 115, 140, 144, 148, 151, 162, 163, 174};
  // The three loops add whole stretches of colourless cars, e.g. 129 to 134 and 187 to 205. Header
  // and blank rows in those ranges are skipped by the kind check below.
  for (int i = 129; i <= 134; ++i) plain.insert(i);
  for (int i = 179; i <= 184; ++i) plain.insert(i);
  for (int i = 187; i <= 205; ++i) plain.insert(i);
  for (int i = 0; i < catalogue::kRowCount; ++i) {
    const Row& row = CarCatalogue()[i];
    if (row.kind != RowKind::Car) continue;
    const bool same = row.text[i18n::kEnglish] == row.text[i18n::kDeutsch] &&
                      row.text[i18n::kCesky] == row.text[i18n::kDeutsch] &&
                      row.text[i18n::kFrancais] == row.text[i18n::kDeutsch];
    // Streams the German text as well, so a failure shows which car's translation diverged.
    EXPECT_EQ(same, plain.count(i) == 1) << "row " << i << ": " << row.text[i18n::kDeutsch];
    EXPECT_EQ(row.text[i18n::kDeutsch].find('(') == std::string::npos, plain.count(i) == 1)
        << "row " << i;
  }
}

// Only rows whose German text holds "Forder" or "Fordor" are checked. "Forder" must appear exactly
// when the text starts with "Bolt " or "Crusader ", and every other make must use "Fordor". Row
// 106, "Crusader Chromium Forder (blau)", passes, and so does row 176, "Wright Fordor (grün)".
TEST(CatalogueTexts, BodyStyleSpellingFollowsTheMake) {
  for (int i = 0; i < catalogue::kRowCount; ++i) {
    const std::string& text = CarCatalogue()[i].text[i18n::kDeutsch];
    const bool forder = text.find("Forder") != std::string::npos;
    const bool fordor = text.find("Fordor") != std::string::npos;
    if (!forder && !fordor) continue;
    // rfind from position 0 is a prefix test, and the trailing space keeps a make that merely
    // begins with the same letters from counting.
    const bool oldSpelling = text.rfind("Bolt ", 0) == 0 || text.rfind("Crusader ", 0) == 0;
    EXPECT_EQ(forder, oldSpelling) << text;
  }
}

// The display list must hold all 206 rows in table order, headers and blanks included. A list
// position can then be used directly as a catalogue row index.
TEST(CatalogueDisplayLists, OneTextPerRowInRowOrder) {
  for (i18n::Language language : kLanguages) {
    const std::vector<std::string> list = catalogue::DisplayList(language);
    // ASSERT, because the loop below indexes the list up to kRowCount.
    ASSERT_EQ(list.size(), 206u);
    for (int i = 0; i < catalogue::kRowCount; ++i) {
      EXPECT_EQ(list[i], CarCatalogue()[i].text[language]);
    }
  }
  // Spot checks with literal texts, so the test does not only compare the list against the same
  // table it was built from.
  EXPECT_EQ(catalogue::DisplayList(i18n::kDeutsch)[1], "Bolt Ace Coupe (blau)");
  EXPECT_EQ(catalogue::DisplayList(i18n::kCesky)[178], "[--jin\xC3\xA1 auta--]");
  EXPECT_EQ(catalogue::DisplayList(i18n::kEnglish)[186], "[--prototypes--]");
  EXPECT_EQ(catalogue::DisplayList(i18n::kFrancais)[186], "[--prototypes--]");
}

// Covers one below zero, exactly one past the last row (206), and values far outside. For each of
// them RowTargets must give an empty result.
TEST(RowTargets, IndexOutsideTheTableGivesNone) {
  for (int index : {-1, 206, -2, 1000}) EXPECT_FALSE(catalogue::RowTargets(index)) << index;
}

// Header and blank rows are inside the table, so they do give a result, but all eight names in it
// are empty.
TEST(RowTargets, HeaderOrBlankRowNamesNothing) {
  for (int index : {0, 31, 32, 186, 185}) {
    const auto targets = catalogue::RowTargets(index);
    // ASSERT, because the next line dereferences the result.
    ASSERT_TRUE(targets) << "row " << index;
    EXPECT_EQ(NamesOf(*targets), Names{}) << "row " << index;
  }
}

TEST(RowTargets, CarRowNamesItsFiles) {
  struct Case {
    int row;
    Names names;
  };
  // Includes a car with no sounds, a car with no horn, and row 146, whose first two model names
  // are identical.
  const Case cases[] = {
      {205,
       {"phantomtaxi00.4ds", "phantomtaxi10.4ds", "phantom.4ds", "phant_on.wav", "phant_off.wav",
        "phant_0.wav", "phant_1.wav", "horn14.wav"}},
      // No sounds: the four sound names are empty.
      {187, {"Flamer00.4ds", "Flamer10.4ds", "FlamerCRASH.4ds", "", "", "", "", "horn13.wav"}},
      // No horn.
      {85,
       {"miller00.4ds", "miller10.4ds", "millerRacing.4ds", "bug_on.wav", "bug_off.wav",
        "miller_0.wav", "miller_1.wav", ""}},
      {146,
       {"chev01.4ds", "chev01.4ds", "fordor.4ds", "chev6_on.wav", "chev6_off.wav", "chev6_0.wav",
        "chev6_1.wav", "horn10.wav"}},
  };
  for (const Case& c : cases) {
    const auto targets = catalogue::RowTargets(c.row);
    ASSERT_TRUE(targets);
    EXPECT_EQ(NamesOf(*targets), c.names) << "row " << c.row;
    // The Sounds entries are dereferenced. The first must equal the sound-on name (slot 3) and the
    // fifth the horn name (slot 7), including the empty strings of rows 187 and 85.
    const auto sounds = targets->Sounds();
    EXPECT_EQ(*sounds[0], c.names[3]);
    EXPECT_EQ(*sounds[4], c.names[7]);
  }
}

// The typed text is matched against the list that is passed in. Surrounding whitespace is ignored
// and letter case does not count, but a prefix such as "Bolt" is not enough, and text from another
// language's list finds nothing. -1 means no row. Empty and all-space input also give -1, although
// blank rows hold empty text. A header's text does find its row, as "[--Bolt Ace--]" finds 0.
TEST(RowOfText, TypedTextNamesTheRowItShows) {
  const std::vector<std::string> deutsch = catalogue::DisplayList(i18n::kDeutsch);
  const std::vector<std::string> cesky = catalogue::DisplayList(i18n::kCesky);
  const struct {
    const std::vector<std::string>* rows;
    const char* typed;
    int row;
  } cases[] = {
      {&deutsch, "Bolt Ace Coupe (blau)", 1},
      {&deutsch, "  bolt ace COUPE (blau)\t", 1},
      {&deutsch, "[--Bolt Ace--]", 0},
      {&deutsch, "Bolt Ace Coupe (blue)", -1},  // another language's text
      {&deutsch, "Bolt", -1},
      {&deutsch, "", -1},  // blank rows choose no car either
      {&deutsch, "   ", -1},
      {&cesky, "BOLT ACE COUPE (MODR\xC3\x89)", 1},  // letters beyond ASCII fold too
  };
  for (const auto& c : cases) EXPECT_EQ(catalogue::RowOfText(*c.rows, c.typed), c.row) << c.typed;
}

// The game path is used exactly as typed. "models\" and the first model name are appended with no
// separator added. Each case expects exactly one path to be asked.
TEST(TargetModelExists, JoinsThePathAsTyped) {
  test_support::FakeFileSystem fs;
  fs.AddFile("C:\\Games\\Mafia\\models\\fordtco00.4ds");
  // This file lies under the run-on folder but has a different name (fordtco01) than row 1's first
  // model. So the case without a closing backslash asks for a path that does not exist.
  fs.AddFile("C:\\Games\\Mafiamodels\\fordtco01.4ds");
  const catalogue::Targets row1 = *catalogue::RowTargets(1);

  struct Case {
    std::string gamePath;
    std::string tested;
    bool exists;
  };
  const Case cases[] = {
      {"C:\\Games\\Mafia\\", "C:\\Games\\Mafia\\models\\fordtco00.4ds", true},
      // Without the closing backslash the folder name runs into "models".
      {"C:\\Games\\Mafia", "C:\\Games\\Mafiamodels\\fordtco00.4ds", false},
      {"D:\\Mafia\\", "D:\\Mafia\\models\\fordtco00.4ds", false},
      {"", "models\\fordtco00.4ds", false},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the one-element comparison below sees only this call's query.
    fs.asked.clear();
    EXPECT_EQ(catalogue::TargetModelExists(fs, c.gamePath, row1), c.exists) << c.gamePath;
    // Checks the joined path itself. For an empty game path, for example, the query is the
    // relative "models\fordtco00.4ds".
    EXPECT_EQ(fs.asked, std::vector<std::string>{c.tested});
  }
}

// A header row's model name is empty, so the joined path ends in "models\" and names the folder
// itself. Even though that folder exists, the result must be false.
TEST(TargetModelExists, HeaderRowTestsTheModelsFolderAndFindsNoFile) {
  test_support::FakeFileSystem fs;
  fs.AddFolder("C:\\Games\\Mafia\\models");
  EXPECT_FALSE(catalogue::TargetModelExists(fs, "C:\\Games\\Mafia\\", *catalogue::RowTargets(0)));
  EXPECT_EQ(fs.asked, std::vector<std::string>{"C:\\Games\\Mafia\\models\\"});
}

}  // namespace
