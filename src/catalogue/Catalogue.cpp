/*
 * Expands two compact tables into the game's car catalogue, one Row per index from 0 to
 * kRowCount-1. Each row is a make's header, a blank separator or a car with display text in every
 * language and the model and sound file names it installs over. kSections claims the header and
 * blank rows; kCars claims the car rows and expands their colour, model and sound cells. Build()
 * then checks that each index was claimed exactly once and that every section's car range holds
 * only car rows. CarCatalogue() builds the vector once and keeps it; DisplayList, RowTargets and
 * RowOfText all read that one vector by row index.
 */
#include "catalogue/Catalogue.h"

#include <string_view>

#include "sys/Errors.h"
#include "sys/FileSystem.h"
#include "sys/Text.h"

namespace catalogue {
namespace {

// The catalogue is kept in the shape it is maintained in: one section line per
// make, one car line per run of rows, with colours and numbered model names
// written once per line. Build() expands it on first use and checks that the
// lines cover every row exactly once.

struct Section {
  // Index of the section's header row, whose text is the title run through the translation table.
  int header;
  const char* title;  // deutsch
  // Inclusive range of car rows. Build() checks afterwards that every index in it was claimed as a
  // car, so a car line placed in the wrong section faults.
  int firstCar, lastCar;
  int blank;  // -1: the last section has no blank row after it
};

// clang-format off
constexpr Section kSections[] = {
    {0, "[--Bolt Ace--]", 1, 30, 31},
    {32, "[--Bolt Model B--]", 33, 60, 61},
    {62, "[--Bolt V8--]", 63, 82, 83},
    {84, "[--Brubaker--]", 85, 85, 86},
    {87, "[--Bruno Speedster--]", 88, 90, 91},
    {92, "[--Caesar--]", 93, 95, 96},
    {97, "[--Celeste--]", 98, 99, 100},
    {101, "[--Corrozella--]", 102, 103, 104},
    {105, "[--Crusader--]", 106, 109, 110},
    {111, "[--Falconer--]", 112, 115, 116},
    {117, "[--Guardian--]", 118, 126, 127},
    {128, "[--Lassiter--]", 129, 134, 135},
    {136, "[--Schubert--]", 137, 148, 149},
    {150, "[--Silver Fletcher--]", 151, 151, 152},
    {153, "[--Thor--]", 154, 159, 160},
    {161, "[--Trautenberg--]", 162, 163, 164},
    {165, "[--Ulver--]", 166, 169, 170},
    {171, "[--Wright--]", 172, 176, 177},
    {178, "[--andere Autos--]", 179, 184, 185},
    {186, "[--Prototypen--]", 187, 205, -1},
};
// clang-format on

// One line per run of car rows.
//   colours: one row per word, shown as "model (colour)"; empty: the model
//            text alone on every row.
//   model names: "a … b" numbers the rows from a up to b by the digit before
//            ".4ds"; a single name applies to every row.
//   sounds:  on, off, 0 and 1, or empty for none.
//   horn:    empty for none.
// The odd names (the "_of.wav" off sounds, bug_2.wav, pontiac_1.wav beside
// the hudson sounds, the Cabriolet's shifted second models, the Schubert Six's
// identical model pairs, the missing horns) are the game's own file names and
// must stay as they are.
struct CarLine {
  // Inclusive rows this line fills: the count is last - first + 1, so {1, 5} fills five rows and
  // {36, 36} fills one.
  int first, last;
  // Base of the deutsch display text; a colour word is appended to it in parentheses.
  const char* model;
  const char* colours;
  // Each of the three model cells goes through ExpandNames, so a "a … b" range must hold exactly
  // as many names as the line has rows.
  const char* model1;
  const char* model2;
  const char* model3;
  // Split on ", " into exactly four names in the order on, off, 0, 1. Any other non-zero count
  // makes Build() throw.
  const char* sounds;
  // Copied to every row of the line as it stands; an empty string gives the rows an empty horn
  // target.
  const char* horn;
};

// clang-format off
constexpr CarLine kCars[] = {
    {1, 5, "Bolt Ace Coupe", "blau, dunkelblau, braun, grün, rot", "fordtco00.4ds … fordtco04.4ds", "fordtco10.4ds … fordtco14.4ds", "fordTrun.4ds", "fordT_on.wav, fordT_off.wav, fordT_0.wav, fordT_1.wav", "horn11.wav"},
    {6, 10, "Bolt Ace Forder", "blau, dunkelblau, braun, grün, rot", "fordtFor00.4ds … fordtFor04.4ds", "fordtFor10.4ds … fordtFor14.4ds", "fordor.4ds", "fordT_on.wav, fordT_off.wav, fordT_0.wav, fordT_1.wav", "horn11.wav"},
    {11, 15, "Bolt Ace Pickup", "blau, dunkelblau, braun, grün, rot", "fordtpi00.4ds … fordtpi04.4ds", "fordtpi10.4ds … fordtpi14.4ds", "pickup.4ds", "fordT_on.wav, fordT_off.wav, fordT_0.wav, fordT_1.wav", "horn11.wav"},
    {16, 20, "Bolt Ace Runabout", "blau, dunkelblau, braun, grün, rot", "fordtru00.4ds … fordtru04.4ds", "fordtru10.4ds … fordtru14.4ds", "fordTrun.4ds", "fordT_on.wav, fordT_off.wav, fordT_0.wav, fordT_1.wav", "horn11.wav"},
    {21, 25, "Bolt Ace Touring", "blau, dunkelblau, braun, grün, rot", "fordtto00.4ds … fordtto04.4ds", "fordtto10.4ds … fordtto14.4ds", "fordTrun.4ds", "fordT_on.wav, fordT_off.wav, fordT_0.wav, fordT_1.wav", "horn11.wav"},
    {26, 30, "Bolt Ace Tudor", "blau, dunkelblau, braun, grün, rot", "fordtTud00.4ds … fordtTud04.4ds", "fordtTud10.4ds … fordtTud14.4ds", "fordTrun.4ds", "fordT_on.wav, fordT_off.wav, fordT_0.wav, fordT_1.wav", "horn11.wav"},
    {33, 35, "Bolt Model B Cabriolet", "braun, rot, grün", "ForAca00.4ds … ForAca02.4ds", "ForAca11.4ds … ForAca13.4ds", "coupe.4ds", "fordA_on.wav, fordA_off.wav, fordA_0.wav, fordA_1.wav", "horn1.wav"},
    {36, 36, "Bolt Model B Cabriolet", "dunkelblau", "ForAca03.4ds", "ForAca10.4ds", "coupe.4ds", "fordA_on.wav, fordA_off.wav, fordA_0.wav, fordA_1.wav", "horn1.wav"},
    {37, 40, "Bolt Model B Coupe", "braun, rot, grün, dunkelblau", "ForAcou00.4ds … ForAcou03.4ds", "ForAcou10.4ds … ForAcou13.4ds", "fordAtud.4ds", "fordA_on.wav, fordA_off.wav, fordA_0.wav, fordA_1.wav", "horn1.wav"},
    {41, 44, "Bolt Model B Delivery", "braun, rot, grün, dunkelblau", "ForAde00.4ds … ForAde03.4ds", "ForAde10.4ds … ForAde13.4ds", "delivery.4ds", "fordA_on.wav, fordA_off.wav, fordA_0.wav, fordA_1.wav", "horn1.wav"},
    {45, 48, "Bolt Model B Forder", "braun, rot, grün, dunkelblau", "ForAfo00.4ds … ForAfo03.4ds", "ForAfo10.4ds … ForAfo13.4ds", "fordor.4ds", "fordA_on.wav, fordA_off.wav, fordA_0.wav, fordA_1.wav", "horn1.wav"},
    {49, 52, "Bolt Model B Pickup", "braun, rot, grün, dunkelblau", "ForApic00.4ds … ForApic03.4ds", "ForApic10.4ds … ForApic13.4ds", "fordApickD.4ds", "fordA_on.wav, fordA_off.wav, fordA_0.wav, fordA_1.wav", "horn1.wav"},
    {53, 56, "Bolt Model B Roadster", "braun, rot, grün, dunkelblau", "ForAro00.4ds … ForAro03.4ds", "ForAro10.4ds … ForAro13.4ds", "fordAtud.4ds", "fordA_on.wav, fordA_off.wav, fordA_0.wav, fordA_1.wav", "horn1.wav"},
    {57, 60, "Bolt Model B Tudor", "braun, rot, grün, dunkelblau", "ForAtu00.4ds … ForAtu03.4ds", "ForAtu10.4ds … ForAtu13.4ds", "fordAtud.4ds", "fordA_on.wav, fordA_off.wav, fordA_0.wav, fordA_1.wav", "horn1.wav"},
    {63, 66, "Bolt V8 Coupe", "grün, rot, blau, grau", "forVco00.4ds … forVco03.4ds", "forVco10.4ds … forVco13.4ds", "coupe.4ds", "fordV8_on.wav, fordV8_off.wav, fordV8_0.wav, fordV8_1.wav", "horn5.wav"},
    {67, 70, "Bolt V8 Forder", "grün, rot, blau, grau", "forVfor00.4ds … forVfor03.4ds", "forVfor10.4ds … forVfor13.4ds", "fordor.4ds", "fordV8_on.wav, fordV8_off.wav, fordV8_0.wav, fordV8_1.wav", "horn5.wav"},
    {71, 74, "Bolt V8 Roadster", "grün, rot, blau, grau", "forVRo00.4ds … forVRo03.4ds", "forVRo10.4ds … forVRo13.4ds", "fordV8road.4ds", "fordV8_on.wav, fordV8_off.wav, fordV8_0.wav, fordV8_1.wav", "horn5.wav"},
    {75, 78, "Bolt V8 Touring", "grün, rot, blau, grau", "forVto00.4ds … forVto03.4ds", "forVto10.4ds … forVto13.4ds", "phaeton.4ds", "fordV8_on.wav, fordV8_off.wav, fordV8_0.wav, fordV8_1.wav", "horn5.wav"},
    {79, 82, "Bolt V8 Tudor", "grün, rot, blau, grau", "forVtud00.4ds … forVtud03.4ds", "forVtud10.4ds … forVtud13.4ds", "fordV8tud.4ds", "fordV8_on.wav, fordV8_off.wav, fordV8_0.wav, fordV8_1.wav", "horn5.wav"},
    {85, 85, "Brubaker 4WD", "", "miller00.4ds", "miller10.4ds", "millerRacing.4ds", "bug_on.wav, bug_off.wav, miller_0.wav, miller_1.wav", ""},
    {88, 90, "Bruno Speedster", "silber, rot, grün", "speedster00.4ds … speedster02.4ds", "speedster10.4ds … speedster12.4ds", "speedster.4ds", "aubur_on.wav, aubur_off.wav, aubur_0.wav, aubur_1.wav", "horn9.wav"},
    {93, 93, "Caesar 8C 2300 Racing", "", "alfa00.4ds", "alfa10.4ds", "alfaMonza.4ds", "alfa8C_on.wav, alfa8C_of.wav, alfa8C_0.wav, alfa_1.wav", ""},
    {94, 95, "Caesar 8C Mostro", "rot, schwarz", "alfa8C00.4ds … alfa8C01.4ds", "alfa8C10.4ds … alfa8C11.4ds", "alfaRacing.4ds", "alfa8C_on.wav, alfa8C_of.wav, alfa8C_0.wav, alfa8C_1.wav", "horn13.wav"},
    {98, 99, "Celeste Marquee", "weiß, braun", "merced500K00.4ds … merced500K01.4ds", "merced500K10.4ds … merced500K11.4ds", "MERCEDES.4ds", "merc_on.wav, merc_off.wav, merc_0.wav, merc_1.wav", "horn13.wav"},
    {102, 103, "Corrozella C Otto", "blau, grün", "bugatti00.4ds … bugatti01.4ds", "bugatti10.4ds … bugatti11.4ds", "bugattiRacing.4ds", "bug_on.wav, bug_off.wav, bug_0.wav, bug_2.wav", ""},
    {106, 107, "Crusader Chromium Forder", "blau, pink", "pontFor00.4ds … pontFor01.4ds", "pontFor10.4ds … pontFor11.4ds", "pont_ford.4ds", "pontiac_on.wav, pontiac_off.wav, pontiac_0.wav, pontiac_1.wav", "horn3.wav"},
    {108, 109, "Crusader Chromium Tudor", "grün, dunkelblau", "pontTud00.4ds … pontTud01.4ds", "pontTud10.4ds … pontTud11.4ds", "pont_ford.4ds", "pontiac_on.wav, pontiac_off.wav, pontiac_0.wav, pontiac_1.wav", "horn3.wav"},
    {112, 113, "Falconer", "blau, pink", "blackha00.4ds … blackha01.4ds", "blackha10.4ds … blackha11.4ds", "fordor.4ds", "black_on.wav, black_off.wav, black_0.wav, black_1.wav", "horn5.wav"},
    {114, 114, "Falconer Gangster", "", "black00.4ds", "black10.4ds", "fordor.4ds", "black_on.wav, black_off.wav, black_0.wav, black_1.wav", "horn5.wav"},
    {115, 115, "Falconer Yellowcar", "", "taxi00.4ds", "taxi10.4ds", "fordor.4ds", "black_on.wav, black_off.wav, black_0.wav, black_1.wav", "horn5.wav"},
    {118, 120, "Guardian Terraplane Coupe", "pink, beige, schwarz", "hudcou00.4ds … hudcou02.4ds", "hudcou10.4ds … hudcou12.4ds", "pont_coup.4ds", "hudson_on.wav, hudson_off.wav, hudson_0.wav, pontiac_1.wav", "horn7.wav"},
    {121, 123, "Guardian Terraplane Fordor", "pink, beige, schwarz", "hudfor00.4ds … hudfor02.4ds", "hudfor10.4ds … hudfor12.4ds", "pont_ford.4ds", "hudson_on.wav, hudson_off.wav, hudson_0.wav, pontiac_1.wav", "horn7.wav"},
    {124, 126, "Guardian Terraplane Tudor", "pink, beige, schwarz", "hudtu00.4ds … hudtu02.4ds", "hudtu10.4ds … hudtu12.4ds", "pont_ford.4ds", "hudson_on.wav, hudson_off.wav, hudson_0.wav, pontiac_1.wav", "horn7.wav"},
    {129, 129, "Lassiter V16 Appolyon", "", "hartmann00.4ds", "hartmann10.4ds", "hartmann.4ds", "cad_on.wav, cad_off.wav, cad_0.wav, cad_1.wav", "horn13.wav"},
    {130, 130, "Lassiter V16 Charron", "", "hearseCa00.4ds", "hearseCa10.4ds", "hearse_Ca.4ds", "cad_on.wav, cad_off.wav, cad_0.wav, cad_1.wav", "horn12.wav"},
    {131, 131, "Lassiter V16 Fordor", "", "cad_ford00.4ds", "cad_ford10.4ds", "cad4.4ds", "cad_on.wav, cad_off.wav, cad_0.wav, cad_1.wav", "horn12.wav"},
    {132, 132, "Lassiter V16 Phaeton", "", "cad_phaeton00.4ds", "cad_phaeton10.4ds", "cadPh.4ds", "cad_on.wav, cad_off.wav, cad_0.wav, cad_1.wav", "horn12.wav"},
    {133, 133, "Lassiter V16 Police", "", "polCad00.4ds", "polCad10.4ds", "cad4.4ds", "cad_on.wav, cad_off.wav, cad_0.wav, cad_1.wav", "horn12.wav"},
    {134, 134, "Lassiter V16 Roadster", "", "cad_road00.4ds", "cad_road10.4ds", "cadR.4ds", "cad_on.wav, cad_off.wav, cad_0.wav, cad_1.wav", "horn12.wav"},
    {137, 139, "Schubert Extra Six Fordor", "grün, weiß, blau", "chemaFor00.4ds … chemaFor02.4ds", "chemaFor10.4ds … chemaFor12.4ds", "chema6for.4ds", "cheve_on.wav, cheve_of.wav, cheve_0.wav, cheve_1.wav", "horn3.wav"},
    {140, 140, "Schubert Extra Six Fordor Police", "", "polimFor00.4ds", "polimFor10.4ds", "chema6for.4ds", "cheve_on.wav, cheve_of.wav, cheve_0.wav, cheve_1.wav", "horn3.wav"},
    {141, 141, "Schubert Extra Six Tudor", "grün", "chematud00.4ds", "chematud10.4ds", "chema6tud.4ds", "cheve_on.wav, cheve_of.wav, cheve_0.wav, cheve_1.wav", "horn3.wav"},
    {142, 142, "Schubert Extra Six Tudor (weiß) ", "", "chematud01.4ds", "chematud11.4ds", "chema6tud.4ds", "cheve_on.wav, cheve_of.wav, cheve_0.wav, cheve_1.wav", "horn3.wav"},
    {143, 143, "Schubert Extra Six Tudor", "blau", "chematud02.4ds", "chematud12.4ds", "chema6tud.4ds", "cheve_on.wav, cheve_of.wav, cheve_0.wav, cheve_1.wav", "horn3.wav"},
    {144, 144, "Schubert Extra Six Tudor Police", "", "polimTud00.4ds", "polimTud10.4ds", "chema6tud.4ds", "cheve_on.wav, cheve_of.wav, cheve_0.wav, cheve_1.wav", "horn3.wav"},
    {145, 147, "Schubert Six", "rot, weiß, schwarz", "chev00.4ds … chev02.4ds", "chev00.4ds … chev02.4ds", "fordor.4ds", "chev6_on.wav, chev6_off.wav, chev6_0.wav, chev6_1.wav", "horn10.wav"},
    {148, 148, "Schubert Six Police", "", "poli00.4ds", "poli10.4ds", "fordor.4ds", "chev6_on.wav, chev6_off.wav, chev6_0.wav, chev6_1.wav", "horn10.wav"},
    {151, 151, "Silver Fletcher", "", "arrow00.4ds", "arrow10.4ds", "pierce.4ds", "arrow_on.wav, arrow_off.wav, arrow_0.wav, arrow_1.wav", "horn14.wav"},
    {154, 155, "Thor 810 Phaeton", "orange, schwarz", "cordPh00.4ds … cordPh01.4ds", "cordPh10.4ds … cordPh11.4ds", "cord_ph.4ds", "cord_on.wav, cord_off.wav, cord_0.wav, cord10_1.wav", "horn9.wav"},
    {156, 157, "Thor 810 Sedan", "orange, schwarz", "cordSe00.4ds … cordSe01.4ds", "cordSe10.4ds … cordSe11.4ds", "cord_se.4ds", "cord_on.wav, cord_off.wav, cord_0.wav, cord10_1.wav", "horn9.wav"},
    {158, 159, "Thor 812 Cabriolet", "orange, schwarz", "cordCa00.4ds … cordCa01.4ds", "cordCa10.4ds … cordCa11.4ds", "cord_cab.4ds", "cord_on.wav, cord_off.wav, cord_0.wav, cord_1.wav", "horn9.wav"},
    {162, 162, "Trautenberg Model J", "", "deuseJco00.4ds", "deuseJco10.4ds", "speedster.4ds", "dues_on.wav, dues_off.wav, dues_0.wav, dues_1.wav", "horn14.wav"},
    {163, 163, "Trautenberg Racer", "", "duesenberg00.4ds", "duesenberg10.4ds", "dueseRacing.4ds", "bug_on.wav, bug_off.wav, deu_0.wav, deu_1.wav", ""},
    {166, 167, "Ulver Airstream Fordor", "grün-gelb, dunkelgrün", "airflFor00.4ds … airflFor01.4ds", "airflFor10.4ds … airflFor11.4ds", "airflow.4ds", "airflow_on.wav, airflow_of.wav, airflow_0.wav, airflow_1.wav", "horn4.wav"},
    {168, 168, "Ulver Airstream Tudor", "grün-gelb", "airflTud00.4ds", "airflTud10.4ds", "airflow.4ds", "airflow_on.wav, airflow_of.wav, airflow_0.wav, airflow_1.wav", "horn4.wav"},
    {169, 169, "Ulver Airstream Tuddor", "dunkelgrün", "airflTud01.4ds", "airflTud11.4ds", "airflow.4ds", "airflow_on.wav, airflow_of.wav, airflow_0.wav, airflow_1.wav", "horn4.wav"},
    {172, 173, "Wright Coupe", "blau, grün", "buiCou00.4ds … buiCou01.4ds", "buiCou10.4ds … buiCou11.4ds", "pont_coup.4ds", "buick_on.wav, buick_off.wav, buick_0.wav, buick_1.wav", "horn6.wav"},
    {174, 174, "Wright Coupe Gangster", "", "buigang00.4ds", "buigang10.4ds", "pont_coup.4ds", "buick_on.wav, buick_off.wav, buick_0.wav, buick_1.wav", "horn6.wav"},
    {175, 176, "Wright Fordor", "blau, grün", "buikFor00.4ds … buikFor01.4ds", "buikFor10.4ds … buikFor11.4ds", "pont_ford.4ds", "buick_on.wav, buick_off.wav, buick_0.wav, buick_1.wav", "horn6.wav"},
    {179, 179, "Bolt Ambulance", "", "Ambulance00.4ds", "Ambulance10.4ds", "delivery.4ds", "fordA_on.wav, fordA_off.wav, fordA_0.wav, fordA_1.wav", "horn1.wav"},
    {180, 180, "Bolt Firetruck", "", "fire00.4ds", "fire10.4ds", "fire.4ds", "truck_on.wav, truck_of.wav, truck_0.wav, truck_1.wav", "horn8.wav"},
    {181, 181, "Bolt Hearse", "", "hearseA00.4ds", "hearseA10.4ds", "hearse_A.4ds", "fordA_on.wav, fordA_off.wav, fordA_0.wav, fordA_1.wav", "horn1.wav"},
    {182, 182, "Bolt Truck", "", "truckBx00.4ds", "truckBx10.4ds", "truck.4ds", "truck_on.wav, truck_of.wav, truck_0.wav, truck_1.wav", "horn8.wav"},
    {183, 183, "Bolt Truck covered", "", "truckB00.4ds", "truckB10.4ds", "truck.4ds", "truck_on.wav, truck_of.wav, truck_0.wav, truck_1.wav", "horn8.wav"},
    {184, 184, "Bolt Truck Flatbed", "", "truckA00.4ds", "truckA10.4ds", "truck.4ds", "truck_on.wav, truck_of.wav, truck_0.wav, truck_1.wav", "horn8.wav"},
    {187, 187, "Flamer", "", "Flamer00.4ds", "Flamer10.4ds", "FlamerCRASH.4ds", "", "horn13.wav"},
    {188, 188, "Bob Mylan", "", "hotrodp200.4ds", "hotrodp210.4ds", "hotrodp2CRASH.4ds", "", "horn5.wav"},
    {189, 189, "Disorder", "", "hotrodp300.4ds", "hotrodp310.4ds", "hotrodp3CRASH.4ds", "", "horn13.wav"},
    {190, 190, "Speedee", "", "hotrodp400.4ds", "hotrodp410.4ds", "hotrodp4CRASH.4ds", "", "horn13.wav"},
    {191, 191, "Luciferion", "", "hotrodp500.4ds", "hotrodp510.4ds", "hotrodp5CRASH.4ds", "", "horn5.wav"},
    {192, 192, "Flame Spear", "", "hotrodp600.4ds", "hotrodp610.4ds", "hotrodp6CRASH.4ds", "jet_on.wav, jet_off.wav, jet_0.wav, jet_1.wav", ""},
    {193, 193, "Demoniac", "", "fordTH00.4ds", "fordTH10.4ds", "fordTHD.4ds", "", "horn2.wav"},
    {194, 194, "Masseur", "", "fordApick00.4ds", "fordApick10.4ds", "fordApickD.4ds", "", "horn1.wav"},
    {195, 195, "Masseur Taxi", "", "fordApickTaxi00.4ds", "fordApickTaxi10.4ds", "fordApickD.4ds", "", "horn1.wav"},
    {196, 196, "Crazy Horse", "", "FThot00.4ds", "FThot10.4ds", "fordTrun.4ds", "", "horn2.wav"},
    {197, 197, "HotRod", "", "FordHOT00.4ds", "FordHOT10.4ds", "fv8crash.4ds", "", "horn5.wav"},
    {198, 198, "BlackDragon", "", "blackdragon00.4ds", "blackdragon10.4ds", "fordV8road.4ds", "", "horn13.wav"},
    {199, 199, "Mutagen", "", "cord_sedanH00.4ds", "cord_sedanH10.4ds", "cord_sedanHD.4ds", "ele_on.wav, ele_off.wav, ele0.wav, ele1.wav", "horn9.wav"},
    {200, 200, "BlackMetal", "", "chevroletm6H00.4ds", "chevroletm6H10.4ds", "chevroletm6HD.4ds", "m6H_on.wav, m6H_off.wav, m6H_0.wav, m6H_1.wav", ""},
    {201, 201, "Bolt Thrower", "", "Thunderbird00.4ds", "Thunderbird10.4ds", "thunderD.4ds", "", "horn12.wav"},
    {202, 202, "Hill Billy", "", "Tbirdold00.4ds", "Tbirdold10.4ds", "thunderD.4ds", "", "horn12.wav"},
    {203, 203, "Flower Power", "", "fordAdelH00.4ds", "fordAdelH10.4ds", "delivery.4ds", "", "horn1.wav"},
    {204, 204, "Manta Prototype", "", "phantom00.4ds", "phantom10.4ds", "phantom.4ds", "phant_on.wav, phant_off.wav, phant_0.wav, phant_1.wav", "horn14.wav"},
    {205, 205, "Manta Taxi", "", "phantomtaxi00.4ds", "phantomtaxi10.4ds", "phantom.4ds", "phant_on.wav, phant_off.wav, phant_0.wav, phant_1.wav", "horn14.wav"},
};
// clang-format on

// Colour words and the two headers that are translated; every other text
// reads the same in all four languages.
// clang-format off
constexpr const char* kTranslations[][i18n::kLanguageCount] = {
    // deutsch               english             cesky               francais
    {"blau",                 "blue",             "modré",            "bleu"},
    {"dunkelblau",           "darkblue",         "tmavo modré",      "bleu foncé"},
    {"braun",                "brown",            "hnedé",            "brun"},
    {"grün",                 "green",            "zelené",           "vert"},
    {"rot",                  "red",              "cervené",          "rouge"},
    {"grau",                 "grey",             "sedé",             "gris"},
    {"silber",               "silver",           "stríbrné",         "argenté"},
    {"schwarz",              "black",            "cerné",            "noir"},
    {"weiß",                 "white",            "bílé",             "blanc"},
    {"pink",                 "purple",           "ruzové",           "rosé"},
    {"beige",                "beige",            "bézové",           "beige"},
    {"orange",               "orange",           "oranzové",         "orange"},
    {"grün-gelb",            "green-yellow",     "tmavozluté",       "jaune foncé"},
    {"dunkelgrün",           "darkgreen",        "tmavozelené",      "vert foncé"},
    {"[--andere Autos--]",   "[--other cars--]", "[--jiná auta--]",  "[--autres voitures--]"},
    {"[--Prototypen--]",     "[--prototypes--]", "[--prototypy--]",  "[--prototypes--]"},
};
// clang-format on

const char* const* FindTranslation(std::string_view deutsch) {
  // Linear search on the deutsch column. It returns the table row of all four language texts, or
  // nullptr when no entry matches.
  for (const auto& entry : kTranslations) {
    if (deutsch == entry[i18n::kDeutsch]) return entry;
  }
  return nullptr;
}

// A deutsch display text in another language: a whole text found in the
// translation table, or the colour word between the parentheses translated.
// Row 142 carries its colour inside the model text, so the colour is looked
// for in the finished text, not in the colour column.
std::string Translate(const std::string& deutsch, i18n::Language language) {
  // A whole-text match comes first, so "[--Prototypen--]" becomes "[--prototypes--]" in english;
  // headers without an entry keep their deutsch title in every language.
  if (const char* const* entry = FindTranslation(deutsch)) return entry[language];
  // The last '(' and last ')' are used. "Bolt Ace Coupe (blau)" gives the word "blau", and the
  // english text becomes "Bolt Ace Coupe (blue)".
  const std::size_t open = deutsch.rfind('(');
  const std::size_t close = deutsch.rfind(')');
  // Texts without a well-ordered pair of parentheses read the same in every language.
  if (open == std::string::npos || close == std::string::npos || close < open) return deutsch;
  const std::string word = deutsch.substr(open + 1, close - open - 1);
  const char* const* entry = FindTranslation(word);
  // A word that is not in the table leaves the text unchanged. Text after the ')' is kept,
  // including row 142's trailing space.
  if (entry == nullptr) return deutsch;
  return deutsch.substr(0, open + 1) + entry[language] + deutsch.substr(close);
}

// Splits on the two-character separator ", " only; a comma without a following space stays inside
// the item. An empty list gives no items at all, which callers treat as "none given", not as one
// empty item.
std::vector<std::string> Split(std::string_view list) {
  std::vector<std::string> items;
  if (list.empty()) return items;
  constexpr std::string_view kComma = ", ";
  for (std::size_t start = 0;;) {
    const std::size_t comma = list.find(kComma, start);
    // On the last item comma is npos, so comma - start is huge and substr takes the rest of the
    // list.
    items.emplace_back(list.substr(start, comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + kComma.size();
  }
  return items;
}

// The names of `count` rows from one name cell.
std::vector<std::string> ExpandNames(std::string_view cell, int count) {
  // The separator is the ellipsis character with a space on each side, and it must match exactly
  // as written in the table. A plain "..." is not found, and the cell is then taken as a single
  // name.
  constexpr std::string_view kEllipsis = " … ";
  constexpr std::string_view kExtension = ".4ds";
  const std::size_t dots = cell.find(kEllipsis);
  // Without a range, every row gets the same name, as with "fordTrun.4ds" for all five Bolt Ace
  // Coupe rows.
  if (dots == std::string_view::npos) return std::vector<std::string>(count, std::string(cell));

  // Text after the ellipsis is used only to check that counting ends on it.
  const std::string_view last = cell.substr(dots + kEllipsis.size());
  std::string name(cell.substr(0, dots));
  const std::size_t ext = name.rfind(kExtension);
  // The first name must end in ".4ds" with at least one character in front, which is the character
  // that gets counted.
  if (ext == std::string::npos || ext == 0 || ext + kExtension.size() != name.size()) {
    throw sys::Fault("catalogue: no numbered model name in " + std::string(cell));
  }
  // The character just before ".4ds" is stepped in place. With "fordtco00.4ds … fordtco04.4ds" and
  // count 5 the names run fordtco00 to fordtco04, so only the last digit counts.
  char& digit = name[ext - 1];
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    if (i > 0) ++digit;
    // Only a single digit can step, so a range that would pass '9' throws, as does a starting
    // character that is not a digit.
    if (digit < '0' || digit > '9') {
      throw sys::Fault("catalogue: model number runs out in " + std::string(cell));
    }
    names.push_back(name);
  }
  // This catches a count that does not fit the range: "ForAca00.4ds … ForAca02.4ds" over four rows
  // would end on ForAca03.4ds and throw.
  if (names.back() != last) {
    throw sys::Fault("catalogue: rows do not end on the last name in " + std::string(cell));
  }
  return names;
}

// Fills the row's text for every language index from 0 up to kLanguageCount - 1.
void SetTexts(Row& row, const std::string& deutsch) {
  for (int lang = 0; lang < i18n::kLanguageCount; ++lang) {
    row.text[lang] = Translate(deutsch, static_cast<i18n::Language>(lang));
  }
}

// Rows start default-constructed; seen records which indexes a section or car line has claimed.
std::vector<Row> Build() {
  std::vector<Row> rows(kRowCount);
  std::vector<bool> seen(kRowCount, false);
  // Any index out of range or claimed a second time throws, so the tables can neither overlap nor
  // point outside the catalogue.
  auto claim = [&](int index) -> Row& {
    if (index < 0 || index >= kRowCount || seen[index]) {
      throw sys::Fault("catalogue: row " + std::to_string(index) +
                             " given twice or out of range");
    }
    seen[index] = true;
    return rows[index];
  };

  // Headers and blank rows are claimed first. A car line that reuses one of their indexes then
  // fails in claim rather than overwriting it.
  for (const Section& section : kSections) {
    Row& header = claim(section.header);
    header.kind = RowKind::Header;
    SetTexts(header, section.title);
    if (section.blank >= 0) claim(section.blank).kind = RowKind::Blank;
  }

  for (const CarLine& line : kCars) {
    // Inclusive range, so a single-row line has first == last and count 1.
    const int count = line.last - line.first + 1;
    const std::vector<std::string> colours = Split(line.colours);
    // Colours are optional; when given, there is one per row. {33, 35} with "braun, rot, grün"
    // gives three.
    if (!colours.empty() && static_cast<int>(colours.size()) != count) {
      throw sys::Fault(std::string("catalogue: colour count of ") + line.model);
    }
    const std::vector<std::string> sounds = Split(line.sounds);
    // A line may list no sounds, but never a partial set.
    if (!sounds.empty() && sounds.size() != 4) {
      throw sys::Fault(std::string("catalogue: sound names of ") + line.model);
    }
    // All three cells are expanded before any of the line's rows is claimed, so a bad name cell
    // throws before the loop starts.
    const auto model1 = ExpandNames(line.model1, count);
    const auto model2 = ExpandNames(line.model2, count);
    const auto model3 = ExpandNames(line.model3, count);
    for (int i = 0; i < count; ++i) {
      Row& row = claim(line.first + i);
      row.kind = RowKind::Car;
      // Row 1 becomes "Bolt Ace Coupe (blau)", and Translate then swaps the colour word for each
      // language.
      SetTexts(row, colours.empty() ? std::string(line.model)
                                    : std::string(line.model) + " (" + colours[i] + ")");
      Targets& t = row.targets;
      t.TargetModel1 = model1[i];
      t.TargetModel2 = model2[i];
      t.TargetModel3 = model3[i];
      // Lines without sounds leave the four sound targets as the row was constructed.
      if (!sounds.empty()) {
        t.TargetSoundOn = sounds[0];
        t.TargetSoundOff = sounds[1];
        t.TargetSound0 = sounds[2];
        t.TargetSound1 = sounds[3];
      }
      t.TargetHorn = line.horn;
    }
  }

  // Car rows must sit inside their section, and no row may be left out.
  for (const Section& section : kSections) {
    // This rejects a section range that covers an unclaimed index or a header or blank row.
    for (int i = section.firstCar; i <= section.lastCar; ++i) {
      if (!seen[i] || rows[i].kind != RowKind::Car) {
        throw sys::Fault("catalogue: row " + std::to_string(i) + " is not a car");
      }
    }
  }
  // Together with claim's refusal of duplicates, this means every row is filled exactly once.
  for (int i = 0; i < kRowCount; ++i) {
    if (!seen[i]) throw sys::Fault("catalogue: row " + std::to_string(i) + " missing");
  }
  return rows;
}

}  // namespace

// A function-local static, so Build() runs on the first call only. If it throws, the Fault reaches
// that caller and the next call tries to build again.
const std::vector<Row>& CarCatalogue() {
  static const std::vector<Row> rows = Build();
  return rows;
}

std::vector<std::string> DisplayList(i18n::Language language) {
  std::vector<std::string> list;
  // An out-of-range language gives an empty list instead of indexing past the text array.
  if (language < 0 || language >= i18n::kLanguageCount) return list;
  list.reserve(kRowCount);
  // Headers and blanks are included, so an index into this list is the same as the catalogue row
  // index that RowTargets takes.
  for (const Row& row : CarCatalogue()) list.push_back(row.text[language]);
  return list;
}

// The pointers point into this object and are valid only while it lives. Their order is on, off,
// 0, 1 and then the horn.
std::array<const std::string*, 5> Targets::Sounds() const {
  return {&TargetSoundOn, &TargetSoundOff, &TargetSound0, &TargetSound1, &TargetHorn};
}

// Any in-range index answers, including header and blank rows, whose targets Build() never fills;
// only indexes outside the catalogue give nullopt.
std::optional<Targets> RowTargets(int index) {
  if (index < 0 || index >= kRowCount) return std::nullopt;
  return CarCatalogue()[static_cast<std::size_t>(index)].targets;
}

// Both sides are trimmed and run through sys::FoldCase before comparing. The first equal row wins,
// and -1 means no row matched.
int RowOfText(const std::vector<std::string>& rows, const std::string& typed) {
  const std::string wanted = sys::FoldCase(sys::TrimBlanks(typed));
  // Blank rows and headers choose no car, so an empty text needs no search.
  if (wanted.empty()) return -1;
  // The search runs over whichever list the caller passes, so the returned index refers to that
  // list's positions.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (sys::FoldCase(sys::TrimBlanks(rows[i])) == wanted) return static_cast<int>(i);
  return -1;
}

// Only the first target model is looked for; the other models and the sounds are not checked here.
bool TargetModelExists(const sys::FileSystem& fs, const std::string& gamePath, const Targets& car) {
  // The path is taken as given: without its closing backslash the name runs
  // into "models" and the file is not found.
  return fs.IsFile(gamePath + "models\\" + car.TargetModel1);
}

}  // namespace catalogue
