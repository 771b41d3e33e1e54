// The game's replaceable cars: 206 rows in car-box order.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "i18n/Texts.h"

namespace sys {
class FileSystem;
}

namespace catalogue {

enum class RowKind { Header, Blank, Car };

// The game files a car row names: three models in models\, five sounds in
// sounds\; an empty name for a slot the row does not have.
struct Targets {
  std::string TargetModel1, TargetModel2, TargetModel3;
  std::string TargetSoundOn, TargetSoundOff, TargetSound0, TargetSound1, TargetHorn;
  // The five sound names: on, off, 0, 1, horn.
  std::array<const std::string*, 5> Sounds() const;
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

// The targets of row `index` (all empty for a header or blank row); none for
// an index outside 0..205, such as -1 when nothing is chosen.
std::optional<Targets> RowTargets(int index);

// The row whose display text in `rows` equals `typed`, ignoring letter case
// and blanks around either; -1 when none does.
int RowOfText(const std::vector<std::string>& rows, const std::string& typed);

// True when gamePath + "models\" + the car's TargetModel1 is an existing file.
bool TargetModelExists(const sys::FileSystem& fs, const std::string& gamePath, const Targets& car);

}  // namespace catalogue
