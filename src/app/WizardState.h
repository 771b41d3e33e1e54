// What the wizard has learned during one run; shared by all three windows.
#pragma once

#include <array>
#include <string>

#include "i18n/Texts.h"

struct WizardState {
  std::string PackageDir;  // with its closing backslash
  std::string ModelSource;
  std::string ExtraModelSource;
  std::string TargetModel1, TargetModel2, TargetModel3;
  std::string TargetSoundOn, TargetSoundOff, TargetSound0, TargetSound1, TargetHorn;
  std::string InfoLine;
  std::string LanguageName;
  int SetupLineCount = 0;
  int ColourCount = 0;
  int AdvancedOffered = 0;
  int VehiclesOffered = 0;
  std::array<std::string, 100> TextureNames;
  i18n::Texts Text;  // the current language's texts, indexed by i18n::Slot
};
