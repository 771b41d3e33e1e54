// The game's replaceable cars: 206 rows in car-box order.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/WizardState.h"
#include "i18n/Texts.h"

namespace sys {
class FileSystem;
}

namespace catalogue {

enum class RowKind { Header, Blank, Car };

struct Targets {
  std::string model1, model2, model3;
  std::string soundOn, soundOff, sound0, sound1, horn;
};

struct Row {
  RowKind kind = RowKind::Blank;
  std::array<std::string, i18n::kLanguageCount> text;  // by i18n::Language
  Targets targets;
};

constexpr int kRowCount = 206;

// All rows, built once from the table.
const std::vector<Row>& CarCatalogue();

// The 206 display texts of one language, in row order.
std::vector<std::string> DisplayList(i18n::Language language);

// Sets the eight target names from row `index`; an index outside 0..205
// (such as -1 when nothing is chosen) changes nothing.
void ApplyCatalogueRow(WizardState& state, int index);

// Empties the eight target names: no car is chosen.
void ClearTargets(WizardState& state);

// The row whose display text in `rows` equals `typed`, ignoring letter case
// and blanks around either; -1 when none does.
int RowOfText(const std::vector<std::string>& rows, const std::string& typed);

// True when gamePath + "models\" + TargetModel1 is an existing file.
bool TargetModelExists(const WizardState& state, const sys::FileSystem& fs,
                       const std::string& gamePath);

}  // namespace catalogue
